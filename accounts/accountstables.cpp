// The receivables and payables tables: fields in stored order, keys, document-number indexes and
// seed rows. Document headers carry a unique index on their number, which the numbering retry
// relies on.
#include "accounts/accountstables.h"

#include <array>

#include "core/tablebuild.h"
#include "platform/db/schema/schemaregistry.h"

using namespace tablebuild;

namespace {

// A settlement voucher's header (GMONEY, PMONEY): the two money columns of its own side first.
TableDef VoucherTable(const char* name, const char* noField, const char* dateField,
                      std::array<const char*, 4> moneys) {
    TableDef t;
    t.name = QLatin1String(name);
    t.fields = {{"SQNO", ftAutoInc},
                {noField, ftString, 10},
                {dateField, ftString, 10},
                {"CUSFACID", ftFloat}};
    for (const char* m : moneys) t.fields.push_back({m, ftFloat});
    t.fields.push_back({"VOUCHERNO", ftString, 9});
    const QString n = t.name;
    t.indexes = {Primary("SQNO"), Index("PK_" + n, noField, ixUnique),
                 // The cheque query of a period.
                 Index(n + "_DATE", dateField),
                 // A partner's balance sums the lines of its vouchers.
                 Index(n + "_CUSFAC", (QByteArray("CUSFACID;") + noField).constData())};
    return t;
}

// The money lines of a voucher (cash, cheque, deposit or advance): `refs` names the deposits and
// advances a line may draw on.
TableDef MoneyLineTable(const char* name, const char* noField, std::vector<const char*> refs) {
    TableDef t;
    t.name = QLatin1String(name);
    t.fields = {
        {"SQNO", ftAutoInc},         {noField, ftString, 10},     {"MONEYTYPE", ftString, 1},
        {"MONEYA", ftFloat},         {"BANK", ftString, 20},      {"CHECKNO", ftString, 10},
        {"CHECKDATE", ftString, 10}, {"PREPAYTNO", ftString, 10}, {"Account", ftString, 10}};
    for (const char* r : refs) t.fields.push_back({r, ftString, 10});
    t.fields.push_back({"NOTE", ftString, 50});
    t.indexes = {Primary("SQNO"), Index(t.name + "_IDX1", noField)};
    return t;
}

// The money lines a voucher is paid with are looked up by their cheque's date and by the deposit
// or advance they draw on: one is held by one line at a time.
TableDef PaidMoneyLineTable(const char* name, const char* noField, std::vector<const char*> refs,
                            const char* deposit, const char* advance) {
    TableDef t = MoneyLineTable(name, noField, std::move(refs));
    const QString n = t.name;
    // The cheques maturing in a period.
    t.indexes.push_back(Index(n + "_CHECKDATE", "CHECKDATE"));
    t.indexes.push_back(
        Index(n + "_" + QString::fromLatin1(deposit).toUpper().remove("NO"), deposit));
    t.indexes.push_back(
        Index(n + "_" + QString::fromLatin1(advance).toUpper().remove("NO"), advance));
    return t;
}

// The allocation lines of the settlement vouchers: the money of a voucher set against the slips,
// receivings and returns it settles. A document's OKMONEY is the sum of the lines naming it, so
// the purchasing and sales rules read these tables as well.
TableDef AllocationTable(const char* name, const char* voucherNo, const char* docNo,
                         const QString& voucherIndex) {
    return Table(QLatin1String(name),
                 {{"SQNO", ftAutoInc},
                  {voucherNo, ftString, 10},
                  {docNo, ftString, 10},
                  {"MONEYA", ftFloat}},
                 {Primary("SQNO"), Index(voucherIndex, voucherNo),
                  // A document's settled amount sums the lines naming it.
                  Index(QLatin1String(name) + "_" + QLatin1String(docNo), docNo)});
}

// The returns listed on a voucher for offset against their source documents: at most once per
// voucher (the key), "T" in IsBal once offset.
TableDef ReturnOffsetTable(const char* name, const char* voucherNo, const char* returnNo,
                           const char* sourceNo) {
    return Table(QLatin1String(name),
                 {{voucherNo, ftString, 10},
                  {returnNo, ftString, 10},
                  {sourceNo, ftString, 10},
                  {"MONEYTYPE", ftString, 1},
                  {"MONEYA", ftFloat},
                  {"IsBal", ftString, 1}},
                 {Primary(QLatin1String(voucherNo) + ";" + returnNo)});
}

// A deposit or advance voucher (PREGETT, PREPAYT): `source` is the order it was taken for.
TableDef AdvanceTable(const char* name, const char* noField, const char* dateField,
                      const char* source) {
    TableDef t;
    t.name = QLatin1String(name);
    t.fields = {{"SQNO", ftAutoInc},    {noField, ftString, 10}, {dateField, ftString, 10},
                {"CUSFACID", ftFloat},  {"MONEYA", ftFloat},     {source, ftString, 10},
                {"FREEMONEY", ftFloat}, {"NOTE", ftMemo}};
    const QString n = t.name;
    t.indexes = {Primary("SQNO"), Index("PK_" + n, noField, ixUnique),
                 // The cheque query of a period.
                 Index(n + "_DATE", dateField),
                 // A partner's balance sums its own rows.
                 Index(n + "_CUSFAC", "CUSFACID")};
    return t;
}

// The money lines of a deposit or advance voucher.
TableDef AdvanceLineTable(const char* name, const char* noField) {
    TableDef t;
    t.name = QLatin1String(name);
    t.fields = {{"SQNO", ftAutoInc},         {noField, ftString, 10},  {"MONEYTYPE", ftString, 1},
                {"MONEYA", ftFloat},         {"BANK", ftString, 20},   {"CHECKNO", ftString, 10},
                {"CHECKDATE", ftString, 10}, {"Account", ftString, 10}};
    const QString n = t.name;
    t.indexes = {Primary("SQNO"), Index(n + "_IDX1", noField),
                 // The cheques maturing in a period.
                 Index(n + "_CHECKDATE", "CHECKDATE")};
    return t;
}

// The lines of a prepayment (PREGETS, PREPAYS). `noIndex` is the name the vouchers select.
TableDef PrepaymentLineTable(const char* name, const char* noField, const char* dateField,
                             const QString& noIndex) {
    return Table(QLatin1String(name),
                 {{"SQNO", ftAutoInc},
                  {"CUSFACID", ftFloat},
                  {noField, ftString, 10},
                  {dateField, ftString, 10},
                  {"MONEYA", ftFloat},
                  {"ACCNO", ftString, 7},
                  {"REMARK", ftString, 30},
                  {"NOTE", ftMemo},
                  {"MoneyType", ftString, 1},
                  {"Bank", ftString, 20},
                  {"Account", ftString, 10},
                  {"CheckNO", ftString, 10},
                  {"CheckDate", ftString, 10}},
                 {Primary("SQNO"), Index(noIndex, noField),
                  // The cheques maturing in a period.
                  Index(QLatin1String(name) + "_CHECKDATE", "CHECKDATE")});
}

}  // namespace

TableDef GmoneyTableDef() {
    return VoucherTable("GMONEY", "GETMONEYNO", "GETMONEYDATE",
                        {"GETMONEY", "PAYMONEY", "MUSTGET", "MUSTPAY"});
}
TableDef GmoneygTableDef() {
    return PaidMoneyLineTable("GMONEYG", "GETMONEYNO", {"PregetNO", "PregettNO"}, "PregettNO",
                              "PregetNO");
}
TableDef GmoneypTableDef() {
    return MoneyLineTable("GMONEYP", "GETMONEYNO", {"PregetNO", "PregettNO"});
}
TableDef PmoneyTableDef() {
    return VoucherTable("PMONEY", "PAYMONEYNO", "PAYMONEYDATE",
                        {"PAYMONEY", "GETMONEY", "MUSTPAY", "MUSTGET"});
}
TableDef PmoneygTableDef() {
    return PaidMoneyLineTable("PMONEYG", "PAYMONEYNO", {"PrepayNO"}, "PREPAYTNO", "PrepayNO");
}
TableDef PmoneypTableDef() { return MoneyLineTable("PMONEYP", "PAYMONEYNO", {"PrepayNO"}); }

TableDef GmoneyoTableDef() {
    return AllocationTable("GMONEYO", "GETMONEYNO", "OUTNO", "GMONEYO_IDX1");
}
TableDef GmoneyobTableDef() {
    // The index name is the one the voucher selects, spelling included.
    return AllocationTable("GMONEYOB", "GETMONEYNO", "OUTBNO", "GMONEOB_IDX1");
}
TableDef PmoneyiTableDef() {
    return AllocationTable("PMONEYI", "PAYMONEYNO", "INNO", "PMONEYI_IDX1");
}
TableDef PmoneyibTableDef() {
    return AllocationTable("PMONEYIB", "PAYMONEYNO", "INBNO", "PMONEYIB_IDX1");
}
TableDef GmoneybTableDef() { return ReturnOffsetTable("GMONEYB", "GETMONEYNO", "OUTBNO", "OUTNO"); }
TableDef PmoneybTableDef() { return ReturnOffsetTable("PMONEYB", "PAYMONEYNO", "INBNO", "INNO"); }

TableDef PregettTableDef() { return AdvanceTable("PREGETT", "PREGETTNO", "PREGETDATE", "ORDERNO"); }
TableDef PregettsTableDef() { return AdvanceLineTable("PREGETTS", "PREGETTNO"); }
TableDef PrepaytTableDef() { return AdvanceTable("PREPAYT", "PREPAYTNO", "PREPAYDATE", "BUYNO"); }
TableDef PrepaytsTableDef() { return AdvanceLineTable("PREPAYTS", "PREPAYTNO"); }

TableDef PregetTableDef() {
    return Table(
        "PREGET",
        Columns("SQNO autoinc, CUSFACID float, ACCNO string(7), PREMONEY float, "
                "Pregetno string(10), PregetDate string(10), FreeMoney float, Moneya float, "
                "Remark string(30), NOTE memo"),
        {Primary("SQNO"), Unique("PK_PREGET", "PREGETNO"),
         // The cheque query of a period.
         Index("PREGET_DATE", "PREGETDATE"),
         // A partner's balance sums its own rows.
         Index("PREGET_CUSFAC", "CUSFACID")});
}

TableDef PregetsTableDef() {
    return PrepaymentLineTable("PREGETS", "PREGETNO", "PREGETDATE", QStringLiteral("PREGET_IDX2"));
}

TableDef PrepayTableDef() {
    return Table(
        "PREPAY",
        Columns("SQNO autoinc, PREPAYNO string(10), PREPAYDATE string(10), CUSFACID float, "
                "MONEYA float, FREEMONEY float, ACCNO string(9), REMARK string(30), "
                "NOTE memo"),
        {Primary("SQNO"), Unique("PK_PREPAY", "PREPAYNO"),
         // The cheque query of a period.
         Index("PREPAY_DATE", "PREPAYDATE"),
         // A partner's balance sums its own rows.
         Index("PREPAY_CUSFAC", "CUSFACID")});
}

TableDef PrepaysTableDef() {
    return PrepaymentLineTable("PREPAYS", "PREPAYNO", "PREPAYDATE", QStringLiteral("PREPAYS_IDX2"));
}

void RegisterAccountsTables() {
    Register({GmoneyTableDef(),  GmoneygTableDef(),  GmoneypTableDef(), PmoneyTableDef(),
              PmoneygTableDef(), PmoneypTableDef(),  GmoneyoTableDef(), GmoneyobTableDef(),
              PmoneyiTableDef(), PmoneyibTableDef(), GmoneybTableDef(), PmoneybTableDef(),
              PregettTableDef(), PregettsTableDef(), PrepaytTableDef(), PrepaytsTableDef(),
              PregetTableDef(),  PregetsTableDef(),  PrepayTableDef(),  PrepaysTableDef()});
}
