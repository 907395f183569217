// Code-table rules: MAX+1 ids, the salesperson's in-use checks in their fixed order, the category
// checks and the empty grade row.
#include "basicdata/codetablerules.h"

#include <QStringList>

#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/query.h"

namespace {

// Shows the refusal through the program context, then ends the current action with the silent
// abort; Abort must not return, since the function is declared noreturn.
[[noreturn]] void refuse(const QString& text) {
    ProgramContext().refuse(text);
    Abort();
}

// The connection of a data set; a data set with no database object throws EDatabaseError rather
// than returning a null reference.
TDatabase& dbOf(TDataSet& ds) {
    TDatabase* db = ds.databaseObject();
    if (!db) throw EDatabaseError(dbeDatabaseNotFound, QStringLiteral("no connection"));
    return *db;
}

}  // namespace

// MAX(field) + 1 cast to int. For example, a highest id of 41 proposes 42. The field and table
// names are put straight into the statement text, so callers pass fixed names only.
int CodeTableRules::ProposedId(TDatabase& db, const QString& table, const QString& field) {
    return static_cast<int>(
               ScalarBound(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(field, table))) +
           1;
}

// The id drawn by idDraw_ goes straight into the row's field. The caller must follow with IdPosted
// after a successful post, or IdPostFailed after a failed one, to end the draw.
void CodeTableRules::DrawId(TDataSet& ds, const QString& table, const QString& field) {
    ds.FieldByName(field)->SetAsInteger(idDraw_.Draw(dbOf(ds), table, field));
}

// Both fields are trimmed first, so a row of only spaces also counts as empty.
bool CodeTableRules::GradeIsEmpty(TDataSet& cfclass) {
    return cfclass.FieldByName("CLASSNO")->AsString().trimmed().isEmpty() &&
           cfclass.FieldByName("CLASSNAME")->AsString().trimmed().isEmpty();
}

// Each entry is a table that can hold the salesperson, the field whose value names the using row,
// and the refusal text with %1 for that value. The array order is the order of the checks.
void CodeTableRules::SalesDeleteCheck(TDatabase& db, int salesId) {
    struct Use {
        const char* table;
        const char* numberField;
        const char* message;
    };
    static const Use uses[] = {
        {"RETAILS", "SALENO", "此業務員在(門市零售單)單號為：%1有使用到,不得刪除！！"},
        {"ORDERA", "ORDERNO", "此業務員在(訂購單)單號為：%1有使用到,不得刪除！！"},
        {"BORROW", "BORROWNO", "此業務員在(借入單)單號為：%1有使用到,不得刪除！！"},
        {"CUSFAC", "CUSFACNO", "此業務員在(客戶檔)客戶編號為：%1有使用到,不得刪除！！"},
        {"LEND", "LENDNO", "此業務員在(借出單)單號為：%1有使用到,不得刪除！！"},
        {"OUTDATA", "OUTNO", "此業務員在(銷貨單)單號為：%1有使用到,不得刪除！！"},
        {"OUTDATB", "OUTBNO", "此業務員在(銷退單)單號為：%1有使用到,不得刪除！！"},
    };
    // Table names are read once and compared without regard to case, so a database lacking any of
    // these tables skips that check instead of failing on the statement.
    const QStringList tables = db.TableNames();
    for (const Use& u : uses) {
        // The retail tables come with the retail store; a database without them has no sales.
        if (!tables.contains(QString::fromLatin1(u.table), Qt::CaseInsensitive)) continue;
        auto q =
            OpenBound(db,
                      QStringLiteral("SELECT %1 FROM %2 WHERE SALESID = :ID")
                          .arg(QString::fromLatin1(u.numberField), QString::fromLatin1(u.table)),
                      {{"ID", salesId}});
        // Only the first row's number goes into the message. The first table in the list with any
        // use refuses, so the later tables are not looked at.
        if (!q->IsEmpty()) refuse(QString::fromUtf8(u.message).arg(q->Fields()[0]->AsString()));
    }
}

int CodeTableRules::NextCategoryId(TDatabase& db) {
    const double highest = ScalarBound(db, QStringLiteral("SELECT MAX(TypeID) FROM PHRASE01"));
    return highest >= 2147483647.0 ? 0 : static_cast<int>(highest) + 1;
}

void CodeTableRules::CategoryBeforePost(TDataSet& phrase01, const QString& idText) {
    const QString text = idText.trimmed();
    // At most ten characters, all digits, so toLongLong cannot overflow. Empty text, a sign or any
    // other character makes the value 0.
    bool digits = !text.isEmpty() && text.size() <= 10;
    for (QChar c : text) digits = digits && c >= u'0' && c <= u'9';
    const qint64 value = digits ? text.toLongLong() : 0;
    // Values outside 1 to 2147483647 are refused. For example, "0012" passes as 12, "12a" becomes
    // 0 and is refused, and "9999999999" has ten digits but is above the limit and is refused.
    if (value < 1 || value > 2147483647) refuse(QStringLiteral("產品類別代號不得為空白"));
    const int typeId = static_cast<int>(value);
    TDatabase& db = dbOf(phrase01);
    // The duplicate-id check runs only for a new row. An edited row keeps its own id.
    if (phrase01.State() == dsInsert) {
        auto q = OpenBound(db, QStringLiteral("SELECT TypeID FROM PHRASE01 WHERE TypeID = :ID"),
                           {{"ID", typeId}});
        if (!q->IsEmpty()) refuse(QStringLiteral("產品類別代號重複!!"));
    }
    // The name check leaves out the row's own id, so saving an unchanged name on an edited row is
    // not a duplicate.
    auto q = OpenBound(
        db, QStringLiteral("SELECT TypeID FROM PHRASE01 WHERE TypeID <> :ID AND TYPEA = :NAME"),
        {{"ID", typeId}, {"NAME", phrase01.FieldByName("TYPEA")->AsString()}});
    if (!q->IsEmpty()) refuse(QStringLiteral("產品類別名稱重複!!"));
    // Written last, after every check has passed, so a refused save leaves TypeID as it was.
    phrase01.FieldByName("TypeID")->SetAsInteger(typeId);
}

void CodeTableRules::CategoryDeleteCheck(TDatabase& db, int typeId) {
    auto q = OpenBound(db, QStringLiteral("SELECT GoodsID FROM GOODS WHERE TYPEID = :ID"),
                       {{"ID", typeId}});
    if (!q->IsEmpty()) refuse(QStringLiteral("這個的類別代號在產品檔己經使用了,不得刪除!!"));
}
