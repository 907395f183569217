// TQUERYPFORM: the document-number lookup ("查詢單號"). The caller names the columns and fields,
// puts its base statement (a SELECT of number, date, name and note ending in a WHERE clause) into
// Query1 and shows the dialog modally; a chosen row's number comes back in ResultKey.
#pragma once

#include <memory>

#include "platform/ui/tform.h"

class QLabel;
class QPushButton;
class TDBGRIDW;
class TDataSource;
class TEditW;
class TMaskEditW;
class TQuery;

class TQUERYPFORM : public TForm {
    Q_OBJECT
  public:
    explicit TQUERYPFORM(QWidget* parent = nullptr);
    ~TQUERYPFORM() override;

    // Set by the caller before showing.
    QString NoCaption, DateCaption, NameCaption;
    QString NoteCaption;  // empty: "備    註"
    QString KeyFieldName, DateFieldName, NameFieldName;
    QString NoteFieldName;  // empty: "NOTE"
    QString ResultKey;      // preset with the current number; the chosen one on a choice
    bool Chosen = false;

    // On the company connection; the caller puts the base statement in as its first line.
    TQuery* Query1 = nullptr;

    // The date range offered: from "080/01/01" to the later of "109/12/31" and today.
    static QString DefaultFromDate();
    static QString DefaultToDate(const QDate& today);

    // Controls (public for the caller's and the tests' sake, as the form file names them).
    TEditW* EditW1;
    TEditW* EditW2;
    TMaskEditW* MaskEditW1;
    TMaskEditW* MaskEditW2;
    QPushButton* BitBtn1;
    TDBGRIDW* DBCtrlGrid1;

    // Runs the search with the boxes' conditions.
    void BitBtn1Click();

  private:
    void FormShow();
    void choose();
    QString noteField() const;

    std::unique_ptr<TQuery> query_;
    std::unique_ptr<TDataSource> source_;
    QString baseSQL_;
    QLabel* noLabel_;
    QLabel* dateLabel_;
};
