// CusfacRules: the rules of the partner table as the customer and vendor forms apply them: the
// defaults of a new row, the save checks in their order, the delete with the partner's picture and
// regular goods, and the copy and paste of a partner's texts.
#pragma once

#include <QString>
#include <QStringList>

#include "basicdata/partnerkind.h"

class TDataSet;
class TDatabase;

class CusfacRules {
  public:
    CusfacRules(const PartnerKind& kind, TDatabase& db) : kind_(kind), db_(db) {}

    void Table1NewRecord(TDataSet* ds);
    // The save checks; a refusal shows its message and ends with the silent abort, the row staying
    // in editing.
    void Table1BeforePost(TDataSet* ds);
    // Deletes the partner row with its pictures (and, on the customer side, its regular goods) as
    // one write.
    void DeletePartner(int cusfacId);

    // The fields "複製" copies and "貼上" writes, in order.
    static const QStringList& ClipboardFields();
    // The copied texts of this side; they live until the program ends.
    QStringList& Clipboard() const;
    void Copy(TDataSet* list) const;
    void Paste(TDataSet* table) const;

    const PartnerKind& Kind() const { return kind_; }

  private:
    const PartnerKind& kind_;
    TDatabase& db_;
};
