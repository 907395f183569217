// Rights per menu level, the permission list and the POWERA rewrite.
#include "core/permissions.h"

#include "core/boundstatement.h"
#include "platform/db/dataset/query.h"
#include "platform/text/big5.h"

const QStringList& RightNames(int tag) {
    static const QStringList none;
    // Row i of this table serves tag i+2.
    static const QStringList names[4] = {
        {"查看", "新增", "修改", "刪除", "增修細項"},
        {"查看", "新增", "修改", "刪除", "增修細項", "完成及還原"},
        {"查看", "新增", "修改", "刪除", "增修細項", "顯示成本"},
        {"查看", "新增", "修改", "刪除", "增修細項", "完成及還原", "顯示成本"},
    };
    // Tags outside 2..5 get the empty list, so BuildFunctionList adds no entries for them. Tag 4,
    // for example, gives names[2], six rights.
    if (tag < 2 || tag > 5) return none;
    return names[tag - 2];
}

QStringList BuildFunctionList(const std::vector<MenuItemDef>& items) {
    QStringList list;
    for (const MenuItemDef& item : items) {
        if (item.tag == -1) continue;
        // Levels below 2 give one entry per item: code 124 gives "(124)" followed by the caption.
        if (item.tag < 2) {
            list << QStringLiteral("(%1)%2").arg(item.code).arg(item.Caption());
            continue;
        }
        const QStringList& rights = RightNames(item.tag);
        // One entry per right, numbered from 1. Code 167 at level 2 gives five entries,
        // "(167-1)caption--" plus the first right, through "(167-5)".
        for (int i = 0; i < rights.size(); ++i)
            list << QStringLiteral("(%1-%2)%3--%4")
                        .arg(item.code)
                        .arg(i + 1)
                        .arg(item.Caption(), rights[i]);
    }
    return list;
}

PowerRow ParseFunctionEntry(const QString& entry) {
    // Without ")", indexOf gives -1 and mid(0) keeps the whole entry.
    const int close = entry.indexOf(')');
    const QString rest = entry.mid(close + 1);
    const int dashes = rest.indexOf(QStringLiteral("--"));
    // The fields hold Big5 bytes: cut there, never inside a character.
    if (dashes < 0) return {big5::cut(rest, 30), QString()};
    return {rest.left(dashes), big5::cut(rest.mid(dashes + 2), 20)};
}

QString FunctionEntryCode(const QString& entry) {
    const int close = entry.indexOf(')');
    // close must be past the first character. For "(167-1)x", close is 6 and mid(1, 5) gives
    // "167-1"; a leading ")" or no ")" gives an empty code.
    return close > 0 ? entry.mid(1, close - 1) : QString();
}

QStringList GrantedItemNames(const std::vector<MenuItemDef>& items,
                             const std::vector<PowerRow>& rows,
                             const std::function<bool(const MenuItemDef&)>& available) {
    QStringList names;
    for (const PowerRow& row : rows) {
        // ReadPowerRows trims the right, so rows it returns never hold a single blank.
        if (row.right == QStringLiteral(" ")) continue;
        for (const MenuItemDef& item : items) {
            // Every item whose caption matches the row counts, not just the first.
            if (item.tag == -1 || item.Caption() != row.formId) continue;
            if (available && !available(item)) continue;
            // Names appear once each, in the order the rows first enable them.
            if (!names.contains(item.Name())) names << item.Name();
        }
    }
    return names;
}

std::vector<PowerRow> ReadPowerRows(TDatabase& db, const QString& compId, const QString& userId) {
    auto q = OpenBound(db,
                       QStringLiteral("SELECT FORMID, POWERA FROM POWERA WHERE COMPID=:COMPID AND "
                                      "USERID=:USERID ORDER BY SQNO"),
                       {{"COMPID", compId}, {"USERID", userId}});
    std::vector<PowerRow> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back(
            {q->FieldByName("FORMID")->AsString(), q->FieldByName("POWERA")->AsString().trimmed()});
    return rows;
}

void SavePowerRows(TDatabase& db, const QString& compId, const QString& userId,
                   const QStringList& entries,
                   const std::function<void(int written)>& afterEachRow) {
    int written = 0;
    // The delete and every insert run inside one transaction, so an exception from an insert or
    // from afterEachRow leaves through WithTransaction.
    WithTransaction(db, [&] {
        ExecBound(db, QStringLiteral("DELETE FROM POWERA WHERE COMPID=:COMPID AND USERID=:USERID"),
                  {{"COMPID", compId}, {"USERID", userId}});
        for (const QString& entry : entries) {
            const PowerRow row = ParseFunctionEntry(entry);
            ExecBound(db,
                      QStringLiteral("INSERT INTO POWERA (COMPID, USERID, FORMID, POWERA) VALUES "
                                     "(:COMPID, :USERID, :FORMID, :POWERA)"),
                      {{"COMPID", compId},
                       {"USERID", userId},
                       {"FORMID", row.formId},
                       {"POWERA", row.right}});
            // written counts the inserted rows: 1 after the first insert, entries.size() after the
            // last.
            if (afterEachRow) afterEachRow(++written);
        }
    });
}
