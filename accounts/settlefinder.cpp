// The finders' fields and statements.
#include "accounts/settlefinder.h"

namespace {

// The seven fields of a group of money lines.
void moneyGroup(std::vector<TFinderField>& f, const QString& group, const QString& word,
                const QString& alias) {
    // The caption of every field in a group starts with the group name in 【】 brackets, so the same
    // column name (such as NOTE) under two aliases still gives two distinct items in the finder's
    // list.
    const QString g = QStringLiteral("【%1】").arg(group);
    f.push_back({g + word + QStringLiteral("方式"), TFinderField::MoneyKind, alias, "MONEYTYPE"});
    f.push_back({g + word + QStringLiteral("金額"), TFinderField::AmountRange, alias, "MONEYA"});
    f.push_back({g + QStringLiteral("銀行"), TFinderField::Text, alias, "BANK"});
    f.push_back({g + QStringLiteral("支票號碼"), TFinderField::Text, alias, "CHECKNO"});
    f.push_back({g + QStringLiteral("兌現日期"), TFinderField::DateRange, alias, "CHECKDATE"});
    f.push_back({g + QStringLiteral("帳號"), TFinderField::Text, alias, "ACCOUNT"});
    f.push_back({g + QStringLiteral("備註"), TFinderField::Text, alias, "NOTE"});
}

// Builds one finder kind: 25 fields, one join per detail alias and three order choices. The
// receivable and payable kinds differ only in table names, captions and their detail groups. The
// returned value is copied once into the function-local statics below.
TFinderKind build(bool receivable) {
    TFinderKind k;
    k.receivable = receivable;
    // The voucher header's alias in the statement. BuildFinderSearch derives the same letter from
    // kind.receivable, so the two must agree.
    const QString h = receivable ? QStringLiteral("G") : QStringLiteral("P");
    k.header = receivable ? QStringLiteral("GMONEY") : QStringLiteral("PMONEY");
    k.noField = receivable ? QStringLiteral("GETMONEYNO") : QStringLiteral("PAYMONEYNO");
    k.dateField = receivable ? QStringLiteral("GETMONEYDATE") : QStringLiteral("PAYMONEYDATE");
    k.caption =
        receivable ? QStringLiteral("應收帳款查詢畫面") : QStringLiteral("應付帳款查詢畫面");
    k.emptyQuestion =
        QStringLiteral("你未輸入查詢條件,這樣會查到全部%1資料,時間會粉久粉久喔,確定繼續？")
            .arg(receivable ? QStringLiteral("應收") : QStringLiteral("應付"));
    k.kindTable = receivable ? QStringLiteral("PaywayS2") : QStringLiteral("PaywayS1");
    const QString main = QStringLiteral("【沖帳單主檔】");
    auto& f = k.fields;
    f.push_back({main + QStringLiteral("沖帳單號"), TFinderField::Text, h, k.noField, true});
    f.push_back({main + QStringLiteral("沖帳日期"), TFinderField::DateRange, h, k.dateField});
    // The CUS alias is the partner table that every search already joins. It has no entry in
    // joins, so a CUS field adds no detail join.
    f.push_back({main + QStringLiteral("客戶編號"), TFinderField::Text, "CUS", "CUSFACNO", true});
    f.push_back({main + QStringLiteral("客戶名稱"), TFinderField::Text, "CUS", "CORP"});
    // Each join ties a detail table to the header on the voucher number. For example, join("GG",
    // "GMONEYG") gives "INNER JOIN GMONEYG GG ON G.GETMONEYNO=GG.GETMONEYNO ". The trailing space
    // lets the WHERE clause be appended directly after it.
    auto join = [&](const QString& alias, const QString& table) {
        k.joins.push_back(
            {alias,
             QStringLiteral("INNER JOIN %1 %2 ON %3.%4=%2.%4 ").arg(table, alias, h, k.noField)});
    };
    // Each field's alias must match one joins entry, or be the header's alias or CUS. Otherwise a
    // search by that field would name an alias the statement never declares.
    if (receivable) {
        moneyGroup(f, QStringLiteral("收款明細"), QStringLiteral("收款"), "GG");
        f.push_back({"【已沖銷貨單】銷貨單號", TFinderField::Text, "GO", "OUTNO"});
        f.push_back({"【已沖銷貨單】沖銷單金額", TFinderField::AmountRange, "GO", "MONEYA"});
        moneyGroup(f, QStringLiteral("付款明細"), QStringLiteral("付款"), "GP");
        f.push_back({"【已沖銷退單】銷退單號", TFinderField::Text, "GOB", "OUTBNO"});
        f.push_back({"【已沖銷退單】沖銷退金額", TFinderField::AmountRange, "GOB", "MONEYA"});
        f.push_back({"【銷退沖銷貨】銷退單號", TFinderField::Text, "GB", "OUTBNO"});
        f.push_back({"【銷退沖銷貨】銷貨單號", TFinderField::Text, "GB", "OUTNO"});
        f.push_back({"【銷退沖銷貨】銷退沖銷貨金額", TFinderField::AmountRange, "GB", "MONEYA"});
        join("GG", "GMONEYG");
        join("GO", "GMONEYO");
        join("GP", "GMONEYP");
        join("GOB", "GMONEYOB");
        join("GB", "GMONEYB");
    } else {
        moneyGroup(f, QStringLiteral("付款明細"), QStringLiteral("付款"), "PG");
        f.push_back({"【已沖進貨單】進貨單號", TFinderField::Text, "PI", "INNO"});
        f.push_back({"【已沖進貨單】沖進單金額", TFinderField::AmountRange, "PI", "MONEYA"});
        moneyGroup(f, QStringLiteral("收款明細"), QStringLiteral("收款"), "PP");
        f.push_back({"【已沖進退單】進退單號", TFinderField::Text, "PIB", "INBNO"});
        f.push_back({"【已沖進退單】沖進退金額", TFinderField::AmountRange, "PIB", "MONEYA"});
        f.push_back({"【進貨沖進退】進貨單號", TFinderField::Text, "PB", "INNO"});
        f.push_back({"【進貨沖進退】進退單號", TFinderField::Text, "PB", "INBNO"});
        f.push_back({"【進貨沖進退】進貨沖進退金額", TFinderField::AmountRange, "PB", "MONEYA"});
        join("PG", "PMONEYG");
        join("PI", "PMONEYI");
        join("PP", "PMONEYP");
        join("PIB", "PMONEYIB");
        join("PB", "PMONEYB");
    }
    // The order of this list gives the indices BuildFinderSearch reads: 0 is by date, 1 is by
    // number and 2 is by partner number.
    k.orders = {main + QStringLiteral("沖帳日期"), main + QStringLiteral("沖帳單號"),
                main + QStringLiteral("客戶編號")};
    return k;
}

}  // namespace

const TFinderKind& TFinderKind::Receivable() {
    // The kind is built on the first call only, and C++ makes that initialisation thread-safe. The
    // returned reference stays valid for the whole run.
    static const TFinderKind k = build(true);
    return k;
}

const TFinderKind& TFinderKind::Payable() {
    static const TFinderKind k = build(false);
    return k;
}

TFinderSearch BuildFinderSearch(const TFinderKind& kind, int field, const QString& from,
                                const QString& to, const QString& moneyKind, int order) {
    // at() throws std::out_of_range for an index outside the 25 fields, rather than reading past
    // the vector.
    const TFinderField& f = kind.fields.at(field);
    const QString h = kind.receivable ? QStringLiteral("G") : QStringLiteral("P");
    TFinderSearch s;
    // DISTINCT is needed because a detail join yields one row per matching detail line, and a
    // voucher should be listed once.
    s.sql = QStringLiteral(
                "SELECT DISTINCT %1.%2 %2, %1.%3 %3, %1.CUSFACID CUSFACID, "
                "CUS.CUSFACNO CUSFACNO, CUS.CORP CORP, CUS.NAME1 NAME1 "
                "FROM %4 %1 INNER JOIN CUSFAC CUS ON %1.CUSFACID=CUS.CUSFACID ")
                .arg(h, kind.noField, kind.dateField, kind.header);
    // Only the join of the chosen field's alias is added. A header or partner field adds none, so
    // the statement touches just the tables that one search needs.
    for (const auto& [alias, join] : kind.joins)
        if (alias == f.alias) s.sql += join;
    // This condition gives the statement its WHERE, so every field's condition below can begin
    // with AND.
    s.sql += QStringLiteral("WHERE %1.%2 IS NOT NULL ").arg(h, kind.noField);
    const QString column = f.alias + QLatin1Char('.') + f.column;
    switch (f.entry) {
        case TFinderField::Text: {
            // The typed text matches as text: its % and _ are no patterns.
            QString literal = from;
            // The backslash is doubled first so that the escapes added next are not themselves
            // escaped again. For example, 50%_a becomes 50\%\_a.
            literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('%'), QStringLiteral("\\%"))
                .replace(QLatin1Char('_'), QStringLiteral("\\_"));
            // The wildcard is joined to the bound value inside SQL, so the typed text is never
            // pasted into the statement. With prefix, "A1" finds "A100" but not "BA1".
            s.sql += QStringLiteral(" AND %1 LIKE %2 ESCAPE '\\' ")
                         .arg(column, f.prefix ? QStringLiteral(":V || '%'")
                                               : QStringLiteral("'%' || :V || '%'"));
            s.params.push_back({"V", literal});
            break;
        }
        case TFinderField::DateRange:
            // BETWEEN includes both ends, and the dates are bound as the text typed.
            s.sql += QStringLiteral(" AND %1 BETWEEN :F AND :T ").arg(column);
            s.params.push_back({"F", from});
            s.params.push_back({"T", to});
            break;
        case TFinderField::AmountRange:
            s.sql += QStringLiteral(" AND %1 BETWEEN :F AND :T ").arg(column);
            s.params.push_back({"F", from.trimmed().toDouble()});
            s.params.push_back({"T", to.trimmed().toDouble()});
            break;
        case TFinderField::MoneyKind:
            s.sql += QStringLiteral(" AND %1 = :K ").arg(column);
            s.params.push_back({"K", moneyKind});
            break;
    }
    // An order of 1 is by number and 2 is by partner number, then date. Any other value, including
    // 0, falls back to date then number.
    if (order == 1)
        s.sql += QStringLiteral(" ORDER BY %1 ").arg(kind.noField);
    else if (order == 2)
        s.sql += QStringLiteral(" ORDER BY CUSFACNO,%1,%2 ").arg(kind.dateField, kind.noField);
    else
        s.sql += QStringLiteral(" ORDER BY %1,%2 ").arg(kind.dateField, kind.noField);
    return s;
}
