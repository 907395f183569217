// The receivables and payables tables: fields in stored order, keys, document-number indexes and
// seed rows. Document headers carry a unique index on their number, which the numbering retry
// relies on.
#include "accounts/accountstables.h"

#include "platform/db/schemaregistry.h"

TableDef GmoneyTableDef() {
    TableDef t;
    t.name = QStringLiteral("GMONEY");
    t.fields = {
        {"SQNO", ftAutoInc},   {"GETMONEYNO", ftString, 10}, {"GETMONEYDATE", ftString, 10},
        {"CUSFACID", ftFloat}, {"GETMONEY", ftFloat},        {"PAYMONEY", ftFloat},
        {"MUSTGET", ftFloat},  {"MUSTPAY", ftFloat},         {"VOUCHERNO", ftString, 9},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_GMONEY"), QStringLiteral("GETMONEYNO"), ixUnique),
                 // The cheque query of a period.
                 IndexDef(QStringLiteral("GMONEY_DATE"), QStringLiteral("GETMONEYDATE")),
                 // A customer's balance sums the lines of its receipts.
                 IndexDef(QStringLiteral("GMONEY_CUSFAC"), QStringLiteral("CUSFACID;GETMONEYNO"))};
    return t;
}

TableDef GmoneygTableDef() {
    TableDef t;
    t.name = QStringLiteral("GMONEYG");
    t.fields = {
        {"SQNO", ftAutoInc},         {"GETMONEYNO", ftString, 10}, {"MONEYTYPE", ftString, 1},
        {"MONEYA", ftFloat},         {"BANK", ftString, 20},       {"CHECKNO", ftString, 10},
        {"CHECKDATE", ftString, 10}, {"PREPAYTNO", ftString, 10},  {"Account", ftString, 10},
        {"PregetNO", ftString, 10},  {"PregettNO", ftString, 10},  {"NOTE", ftString, 50},
    };
    // A deposit or advance is held by one receipt line at a time: looked up by its number.
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("GMONEYG_IDX1"), QStringLiteral("GETMONEYNO")),
                 // The cheques maturing in a period.
                 IndexDef(QStringLiteral("GMONEYG_CHECKDATE"), QStringLiteral("CHECKDATE")),
                 IndexDef(QStringLiteral("GMONEYG_PREGETT"), QStringLiteral("PregettNO")),
                 IndexDef(QStringLiteral("GMONEYG_PREGET"), QStringLiteral("PregetNO"))};
    return t;
}

TableDef GmoneypTableDef() {
    TableDef t;
    t.name = QStringLiteral("GMONEYP");
    t.fields = {
        {"SQNO", ftAutoInc},         {"GETMONEYNO", ftString, 10}, {"MONEYTYPE", ftString, 1},
        {"MONEYA", ftFloat},         {"BANK", ftString, 20},       {"CHECKNO", ftString, 10},
        {"CHECKDATE", ftString, 10}, {"PREPAYTNO", ftString, 10},  {"Account", ftString, 10},
        {"PregetNO", ftString, 10},  {"PregettNO", ftString, 10},  {"NOTE", ftString, 50},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("GMONEYP_IDX1"), QStringLiteral("GETMONEYNO"))};
    return t;
}

TableDef PmoneyTableDef() {
    TableDef t;
    t.name = QStringLiteral("PMONEY");
    t.fields = {
        {"SQNO", ftAutoInc},   {"PAYMONEYNO", ftString, 10}, {"PAYMONEYDATE", ftString, 10},
        {"CUSFACID", ftFloat}, {"PAYMONEY", ftFloat},        {"GETMONEY", ftFloat},
        {"MUSTPAY", ftFloat},  {"MUSTGET", ftFloat},         {"VOUCHERNO", ftString, 9},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_PMONEY"), QStringLiteral("PAYMONEYNO"), ixUnique),
                 // The cheque query of a period.
                 IndexDef(QStringLiteral("PMONEY_DATE"), QStringLiteral("PAYMONEYDATE")),
                 IndexDef(QStringLiteral("PMONEY_CUSFAC"), QStringLiteral("CUSFACID;PAYMONEYNO"))};
    return t;
}

TableDef PmoneygTableDef() {
    TableDef t;
    t.name = QStringLiteral("PMONEYG");
    t.fields = {
        {"SQNO", ftAutoInc},         {"PAYMONEYNO", ftString, 10}, {"MONEYTYPE", ftString, 1},
        {"MONEYA", ftFloat},         {"BANK", ftString, 20},       {"CHECKNO", ftString, 10},
        {"CHECKDATE", ftString, 10}, {"PREPAYTNO", ftString, 10},  {"Account", ftString, 10},
        {"PrepayNO", ftString, 10},  {"NOTE", ftString, 50},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PMONEYG_IDX1"), QStringLiteral("PAYMONEYNO")),
                 // The cheques maturing in a period.
                 IndexDef(QStringLiteral("PMONEYG_CHECKDATE"), QStringLiteral("CHECKDATE")),
                 IndexDef(QStringLiteral("PMONEYG_PREPAYT"), QStringLiteral("PREPAYTNO")),
                 IndexDef(QStringLiteral("PMONEYG_PREPAY"), QStringLiteral("PrepayNO"))};
    return t;
}

TableDef PmoneypTableDef() {
    TableDef t;
    t.name = QStringLiteral("PMONEYP");
    t.fields = {
        {"SQNO", ftAutoInc},         {"PAYMONEYNO", ftString, 10}, {"MONEYTYPE", ftString, 1},
        {"MONEYA", ftFloat},         {"BANK", ftString, 20},       {"CHECKNO", ftString, 10},
        {"CHECKDATE", ftString, 10}, {"PREPAYTNO", ftString, 10},  {"Account", ftString, 10},
        {"PrepayNO", ftString, 10},  {"NOTE", ftString, 50},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PMONEYP_IDX1"), QStringLiteral("PAYMONEYNO"))};
    return t;
}

// The allocation lines of the settlement vouchers: the money of a voucher set against the slips,
// receivings and returns it settles. A document's OKMONEY is the sum of the lines naming it, so
// the purchasing and sales rules read these tables as well.
TableDef GmoneyoTableDef() {
    TableDef t;
    t.name = QStringLiteral("GMONEYO");
    t.fields = {{"SQNO", ftAutoInc},
                {"GETMONEYNO", ftString, 10},
                {"OUTNO", ftString, 10},
                {"MONEYA", ftFloat}};
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("GMONEYO_IDX1"), QStringLiteral("GETMONEYNO")),
                 // A document's settled amount sums the lines naming it.
                 IndexDef(QStringLiteral("GMONEYO_OUTNO"), QStringLiteral("OUTNO"))};
    return t;
}

TableDef GmoneyobTableDef() {
    TableDef t;
    t.name = QStringLiteral("GMONEYOB");
    t.fields = {{"SQNO", ftAutoInc},
                {"GETMONEYNO", ftString, 10},
                {"OUTBNO", ftString, 10},
                {"MONEYA", ftFloat}};
    // The index name is the one the voucher selects, spelling included.
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("GMONEOB_IDX1"), QStringLiteral("GETMONEYNO")),
                 // A document's settled amount sums the lines naming it.
                 IndexDef(QStringLiteral("GMONEYOB_OUTBNO"), QStringLiteral("OUTBNO"))};
    return t;
}

TableDef PmoneyiTableDef() {
    TableDef t;
    t.name = QStringLiteral("PMONEYI");
    t.fields = {{"SQNO", ftAutoInc},
                {"PAYMONEYNO", ftString, 10},
                {"INNO", ftString, 10},
                {"MONEYA", ftFloat}};
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PMONEYI_IDX1"), QStringLiteral("PAYMONEYNO")),
                 // A document's settled amount sums the lines naming it.
                 IndexDef(QStringLiteral("PMONEYI_INNO"), QStringLiteral("INNO"))};
    return t;
}

TableDef PmoneyibTableDef() {
    TableDef t;
    t.name = QStringLiteral("PMONEYIB");
    t.fields = {{"SQNO", ftAutoInc},
                {"PAYMONEYNO", ftString, 10},
                {"INBNO", ftString, 10},
                {"MONEYA", ftFloat}};
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PMONEYIB_IDX1"), QStringLiteral("PAYMONEYNO")),
                 // A document's settled amount sums the lines naming it.
                 IndexDef(QStringLiteral("PMONEYIB_INBNO"), QStringLiteral("INBNO"))};
    return t;
}

// The returns listed on a voucher for offset against their source documents: at most once per
// voucher (the key), "T" in IsBal once offset.
TableDef GmoneybTableDef() {
    TableDef t;
    t.name = QStringLiteral("GMONEYB");
    t.fields = {{"GETMONEYNO", ftString, 10}, {"OUTBNO", ftString, 10}, {"OUTNO", ftString, 10},
                {"MONEYTYPE", ftString, 1},   {"MONEYA", ftFloat},      {"IsBal", ftString, 1}};
    t.indexes = {IndexDef(QString(), QStringLiteral("GETMONEYNO;OUTBNO"), ixPrimary)};
    return t;
}

TableDef PmoneybTableDef() {
    TableDef t;
    t.name = QStringLiteral("PMONEYB");
    t.fields = {{"PAYMONEYNO", ftString, 10}, {"INBNO", ftString, 10}, {"INNO", ftString, 10},
                {"MONEYTYPE", ftString, 1},   {"MONEYA", ftFloat},     {"IsBal", ftString, 1}};
    t.indexes = {IndexDef(QString(), QStringLiteral("PAYMONEYNO;INBNO"), ixPrimary)};
    return t;
}

TableDef PregettTableDef() {
    TableDef t;
    t.name = QStringLiteral("PREGETT");
    t.fields = {
        {"SQNO", ftAutoInc},          {"PREGETTNO", ftString, 10},
        {"PREGETDATE", ftString, 10}, {"CUSFACID", ftFloat},
        {"MONEYA", ftFloat},          {"ORDERNO", ftString, 10},
        {"FREEMONEY", ftFloat},       {"NOTE", ftMemo},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_PREGETT"), QStringLiteral("PREGETTNO"), ixUnique),
                 // The cheque query of a period.
                 IndexDef(QStringLiteral("PREGETT_DATE"), QStringLiteral("PREGETDATE")),
                 // A partner's balance sums its own rows.
                 IndexDef(QStringLiteral("PREGETT_CUSFAC"), QStringLiteral("CUSFACID"))};
    return t;
}

TableDef PregettsTableDef() {
    TableDef t;
    t.name = QStringLiteral("PREGETTS");
    t.fields = {
        {"SQNO", ftAutoInc},         {"PREGETTNO", ftString, 10}, {"MONEYTYPE", ftString, 1},
        {"MONEYA", ftFloat},         {"BANK", ftString, 20},      {"CHECKNO", ftString, 10},
        {"CHECKDATE", ftString, 10}, {"Account", ftString, 10},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PREGETTS_IDX1"), QStringLiteral("PREGETTNO")),
                 // The cheques maturing in a period.
                 IndexDef(QStringLiteral("PREGETTS_CHECKDATE"), QStringLiteral("CHECKDATE"))};
    return t;
}

TableDef PrepaytTableDef() {
    TableDef t;
    t.name = QStringLiteral("PREPAYT");
    t.fields = {
        {"SQNO", ftAutoInc},          {"PREPAYTNO", ftString, 10},
        {"PREPAYDATE", ftString, 10}, {"CUSFACID", ftFloat},
        {"MONEYA", ftFloat},          {"BUYNO", ftString, 10},
        {"FREEMONEY", ftFloat},       {"NOTE", ftMemo},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_PREPAYT"), QStringLiteral("PREPAYTNO"), ixUnique),
                 // The cheque query of a period.
                 IndexDef(QStringLiteral("PREPAYT_DATE"), QStringLiteral("PREPAYDATE")),
                 // A partner's balance sums its own rows.
                 IndexDef(QStringLiteral("PREPAYT_CUSFAC"), QStringLiteral("CUSFACID"))};
    return t;
}

TableDef PrepaytsTableDef() {
    TableDef t;
    t.name = QStringLiteral("PREPAYTS");
    t.fields = {
        {"SQNO", ftAutoInc},         {"PREPAYTNO", ftString, 10}, {"MONEYTYPE", ftString, 1},
        {"MONEYA", ftFloat},         {"BANK", ftString, 20},      {"CHECKNO", ftString, 10},
        {"CHECKDATE", ftString, 10}, {"Account", ftString, 10},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PREPAYTS_IDX1"), QStringLiteral("PREPAYTNO")),
                 // The cheques maturing in a period.
                 IndexDef(QStringLiteral("PREPAYTS_CHECKDATE"), QStringLiteral("CHECKDATE"))};
    return t;
}

TableDef PregetTableDef() {
    TableDef t;
    t.name = QStringLiteral("PREGET");
    t.fields = {
        {"SQNO", ftAutoInc},    {"CUSFACID", ftFloat},      {"ACCNO", ftString, 7},
        {"PREMONEY", ftFloat},  {"Pregetno", ftString, 10}, {"PregetDate", ftString, 10},
        {"FreeMoney", ftFloat}, {"Moneya", ftFloat},        {"Remark", ftString, 30},
        {"NOTE", ftMemo},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_PREGET"), QStringLiteral("PREGETNO"), ixUnique),
                 // The cheque query of a period.
                 IndexDef(QStringLiteral("PREGET_DATE"), QStringLiteral("PREGETDATE")),
                 // A partner's balance sums its own rows.
                 IndexDef(QStringLiteral("PREGET_CUSFAC"), QStringLiteral("CUSFACID"))};
    return t;
}

TableDef PregetsTableDef() {
    TableDef t;
    t.name = QStringLiteral("PREGETS");
    t.fields = {
        {"SQNO", ftAutoInc},          {"CUSFACID", ftFloat},     {"PREGETNO", ftString, 10},
        {"PREGETDATE", ftString, 10}, {"MONEYA", ftFloat},       {"ACCNO", ftString, 7},
        {"REMARK", ftString, 30},     {"NOTE", ftMemo},          {"MoneyType", ftString, 1},
        {"Bank", ftString, 20},       {"Account", ftString, 10}, {"CheckNO", ftString, 10},
        {"CheckDate", ftString, 10},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PREGET_IDX2"), QStringLiteral("PREGETNO")),
                 // The cheques maturing in a period.
                 IndexDef(QStringLiteral("PREGETS_CHECKDATE"), QStringLiteral("CHECKDATE"))};
    return t;
}

TableDef PrepayTableDef() {
    TableDef t;
    t.name = QStringLiteral("PREPAY");
    t.fields = {
        {"SQNO", ftAutoInc},    {"PREPAYNO", ftString, 10}, {"PREPAYDATE", ftString, 10},
        {"CUSFACID", ftFloat},  {"MONEYA", ftFloat},        {"FREEMONEY", ftFloat},
        {"ACCNO", ftString, 9}, {"REMARK", ftString, 30},   {"NOTE", ftMemo},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_PREPAY"), QStringLiteral("PREPAYNO"), ixUnique),
                 // The cheque query of a period.
                 IndexDef(QStringLiteral("PREPAY_DATE"), QStringLiteral("PREPAYDATE")),
                 // A partner's balance sums its own rows.
                 IndexDef(QStringLiteral("PREPAY_CUSFAC"), QStringLiteral("CUSFACID"))};
    return t;
}

TableDef PrepaysTableDef() {
    TableDef t;
    t.name = QStringLiteral("PREPAYS");
    t.fields = {
        {"SQNO", ftAutoInc},          {"CUSFACID", ftFloat},     {"PREPAYNO", ftString, 10},
        {"PREPAYDATE", ftString, 10}, {"MONEYA", ftFloat},       {"ACCNO", ftString, 7},
        {"REMARK", ftString, 30},     {"NOTE", ftMemo},          {"MoneyType", ftString, 1},
        {"Bank", ftString, 20},       {"Account", ftString, 10}, {"CheckNO", ftString, 10},
        {"CheckDate", ftString, 10},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PREPAYS_IDX2"), QStringLiteral("PREPAYNO")),
                 // The cheques maturing in a period.
                 IndexDef(QStringLiteral("PREPAYS_CHECKDATE"), QStringLiteral("CHECKDATE"))};
    return t;
}

void RegisterAccountsTables() {
    SchemaRegistry::Register(GmoneyTableDef());
    SchemaRegistry::Register(GmoneygTableDef());
    SchemaRegistry::Register(GmoneypTableDef());
    SchemaRegistry::Register(PmoneyTableDef());
    SchemaRegistry::Register(PmoneygTableDef());
    SchemaRegistry::Register(PmoneypTableDef());
    SchemaRegistry::Register(GmoneyoTableDef());
    SchemaRegistry::Register(GmoneyobTableDef());
    SchemaRegistry::Register(PmoneyiTableDef());
    SchemaRegistry::Register(PmoneyibTableDef());
    SchemaRegistry::Register(GmoneybTableDef());
    SchemaRegistry::Register(PmoneybTableDef());
    SchemaRegistry::Register(PregettTableDef());
    SchemaRegistry::Register(PregettsTableDef());
    SchemaRegistry::Register(PrepaytTableDef());
    SchemaRegistry::Register(PrepaytsTableDef());
    SchemaRegistry::Register(PregetTableDef());
    SchemaRegistry::Register(PregetsTableDef());
    SchemaRegistry::Register(PrepayTableDef());
    SchemaRegistry::Register(PrepaysTableDef());
}
