// The plain partner list: letter paper, margins 10, 10, 5 and 5 mm.
#include "basicdata/tfrmcusprint.h"

#include "platform/db/aliasconfig.h"

// The base sheet gets letter paper with 10, 10, 5 and 5 mm margins and seven columns, each given
// as heading, field name and width. The last argument names the count item, which the base keeps
// in countLabel_.
TfrmCusPrint::TfrmCusPrint()
    : CusListSheet(PageSetup::letter().withMargins(10, 10, 5, 5),
                   {
                       {QStringLiteral("編號"), QStringLiteral("CUSFACNO"), 18},
                       {QStringLiteral("名稱"), QStringLiteral("CORP"), 44},
                       {QStringLiteral("統一編號"), QStringLiteral("UNIFORM"), 17},
                       {QStringLiteral("連絡人"), QStringLiteral("NAME1"), 16},
                       {QStringLiteral("電話"), QStringLiteral("TELNUM1"), 26},
                       {QStringLiteral("傳真"), QStringLiteral("FAX1"), 26},
                       {QStringLiteral("住址"), QStringLiteral("ADDRESS"), 58.9},
                   },
                   QStringLiteral("qrlblCount")) {
    // This must run in the body, after the base constructor has built countLabel_, so that
    // qrlblCount points at that same count item.
    qrlblCount = countLabel_;
    Query1.SetName(QStringLiteral("Query1"));
    // Query1 is bound to the base alias database. Its statement is not set here.
    Query1.SetDatabaseName(AliasConfig::BaseAlias());
}

TfrmCusPrint::~TfrmCusPrint() {
    // The sheet is detached from its dataset, which may be Query1, before Query1 is closed and
    // destroyed with this object.
    SetDataSet(nullptr);
    Query1.Close();
}
