// Save checks, defaults, delete and copy-paste of partner rows.
#include "basicdata/cusfacrules.h"

#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "core/rounding.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/query.h"

namespace {

// Marked noreturn: each refusal in Table1BeforePost ends the save at that check, so the checks
// after it do not run.
[[noreturn]] void refuse(const QString& text) {
    ProgramContext().tell(text);
    Abort();
}

// True when the statement, which must name its parameter :V, returns at least one row for value.
bool exists(TDatabase& db, const QString& sql, const QString& value) {
    return !OpenBound(db, sql, {{QStringLiteral("V"), value}})->IsEmpty();
}

}  // namespace

// The number starts as the side's letter alone, for the user to type after. CUSFACID 0 holds the
// place until BeforePost assigns the real id on insert.
void CusfacRules::Table1NewRecord(TDataSet* ds) {
    ds->FieldByName("CUSFACNO")->SetAsString(QString(kind_.letter));
    ds->FieldByName("MARKSTOP")->SetAsString(QStringLiteral("False"));
    ds->FieldByName("MARKBAD")->SetAsString(QStringLiteral("False"));
    ds->FieldByName("CUSFACID")->SetValue(0);
}

void CusfacRules::Table1BeforePost(TDataSet* ds) {
    const QString number = ds->FieldByName("CUSFACNO")->AsString();
    // An empty number yields a null QChar, which fails the C/F test, so an empty number is refused
    // before any lookup. This test runs on edits as well as inserts.
    const QChar first = number.isEmpty() ? QChar() : number.at(0);
    if (first != QChar('C') && first != QChar('F')) refuse(QStringLiteral("編號錯誤！"));
    if (ds->State() == dsInsert) {
        // The duplicate check comes before the side-letter check, so a duplicate number typed on
        // the wrong side is reported as a duplicate.
        if (!number.isEmpty() &&
            exists(db_, QStringLiteral("SELECT CUSFACNO FROM CUSFAC WHERE CUSFACNO=:V"), number))
            refuse(kind_.numberCaption + " " + number + " " + QStringLiteral("資料已經重複!"));
        if (first != kind_.letter)
            refuse(kind_.numberCaption + " " + number + " " +
                   QStringLiteral("第一個字元不為%1!!").arg(kind_.letter));
        const QString corp = ds->FieldByName("CORP")->AsString();
        // A company name already on file only warns; the save goes on.
        if (!corp.isEmpty() &&
            exists(db_, QStringLiteral("SELECT CORP FROM CUSFAC WHERE CORP=:V"), corp))
            ProgramContext().tell(QStringLiteral("沒事!!只是提醒你,此公司名稱 ") + corp + " " +
                                  QStringLiteral("在檔案內己經存在,請按任一鍵後繼續!"));
        if (kind_.needsSalesperson) {
            TField* sales = ds->FieldByName("SALESID");
            // A null SALESID and an id with no SALES row both count as no salesperson.
            const bool known =
                !sales->IsNull() &&
                !OpenBound(db_, QStringLiteral("SELECT NAMEA FROM SALES WHERE SALESID=:ID"),
                           {{QStringLiteral("ID"), sales->AsFloat()}})
                     ->IsEmpty();
            if (!known) refuse(QStringLiteral("負責業務未輸入, 請點選一個負責業務!!!"));
        }
        // The new id is the highest on file plus one; for example, a highest of 41 gives 42.
        const double maxNo =
            ScalarBound(db_, QStringLiteral("Select Max(CusfacID) As Maxno From Cusfac"));
        ds->FieldByName("CUSFACID")->SetValue(static_cast<int>(maxNo) + 1);
        ds->FieldByName("UpdateMark")->SetValue(false);
    }
    // GETDAY is rounded to whole days before the check, so for example 0.4 becomes 0 and is
    // refused for way A or M. Other ways need no day.
    const QString way = ds->FieldByName("GETWAY")->AsString();
    const double day = RoundDec(0, ds->FieldByName("GETDAY")->AsFloat());
    if (way == QStringLiteral("A") && day <= 0) refuse(QStringLiteral("請輸入貨到後日數!"));
    if (way == QStringLiteral("M") && day <= 0) refuse(QStringLiteral("請輸入月結日!"));
}

// The child rows (pictures and, on the customer side, regular goods) are deleted before the
// partner row, all inside one WithTransaction call.
void CusfacRules::DeletePartner(int cusfacId) {
    const BoundParams id = {{QStringLiteral("ID"), cusfacId}};
    WithTransaction(db_, [&] {
        ExecBound(db_, QStringLiteral("DELETE FROM PIC2 WHERE PICID=:ID"), id);
        if (kind_.hasCustomerGoods)
            ExecBound(db_, QStringLiteral("DELETE FROM CusGoods WHERE CusfacID=:ID"), id);
        ExecBound(db_, QStringLiteral("DELETE FROM CUSFAC WHERE CUSFACID=:ID"), id);
    });
}

const QStringList& CusfacRules::ClipboardFields() {
    // Paste pairs the copied texts with these fields by position. Adding or removing a field
    // therefore makes texts copied earlier the wrong size, and they are not pasted.
    static const QStringList fields = {
        "CUSFACNO", "CORP",      "NAMEA",   "BIRTHDAY", "NAME1",     "TITLE1",  "TELNUM1",
        "NAME2",    "TITLE2",    "TELNUM2", "NAME3",    "TITLE3",    "TELNUM3", "CLASSNO",
        "SALEWHAT", "PROFESS",   "AREA",    "FAX1",     "FAX2",      "EMAIL",   "EMAIL2",
        "ADDRESS",  "TRADDRESS", "UNIFORM", "BILLCORP", "BIADDRESS", "PICTURE",
    };
    return fields;
}

QStringList& CusfacRules::Clipboard() const {
    // Function-local statics hold one list per side, shared by every CusfacRules of that side. Any
    // letter other than C uses the vendor list.
    static QStringList customer;
    static QStringList vendor;
    return kind_.letter == QChar('C') ? customer : vendor;
}

void CusfacRules::Copy(TDataSet* list) const {
    QStringList texts;
    // Every field is copied as its text, PICTURE included.
    for (const QString& f : ClipboardFields()) texts << list->FieldByName(f)->AsString();
    Clipboard() = texts;
}

void CusfacRules::Paste(TDataSet* table) const {
    const QStringList& texts = Clipboard();
    // When nothing has been copied yet the list is empty, the sizes differ and the table is left
    // untouched.
    if (texts.size() != ClipboardFields().size()) return;
    for (int i = 0; i < texts.size(); ++i)
        table->FieldByName(ClipboardFields()[i])->SetAsString(texts[i]);
}
