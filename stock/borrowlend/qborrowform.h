// TQBORROWFORM: the return queries of the finished borrow-in slips ("借入還貨查詢",
// QBORROWFORM) and lend-out slips ("借出還貨查詢", QLENDFORM): line by line, what was lent,
// what came back and what is still out. They only read.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/tform.h"

class TDBGRIDW;

class TQBORROWFORM : public TForm {
    Q_OBJECT
  public:
    explicit TQBORROWFORM(bool lend, QWidget* parent = nullptr);

    QLineEdit* NoEdit;         // 借入單號 / 借出單號
    QLineEdit* FromEdit;       // 還貨日期 from
    QLineEdit* ToEdit;         // to
    QCheckBox* OpenOnly;       // 未還數量大於零
    QPushButton* QueryButton;  // 執行查詢
    QPushButton* ExitButton;   // 離開
    TDBGRIDW* DBGrid1;
    TQuery Query1;
    TDataSource DataSource1{&Query1};

    void QueryButtonClick();
    // The borrow form's "還貨查詢": its slip in the number box, listed.
    Q_INVOKABLE void ShowSlip(const QString& no);

  private:
    bool lend_;
};
