// The wide partner list: 350 mm wide, 279.5 mm long by design, margins 10, 10, 5 and 5 mm.
#include "basicdata/tfrmcusprint1.h"

// The base sheet gets ten columns: the plain list's set plus the second and third telephones and
// SALEWHAT, with narrower telephone and fax columns and a wider address. The 350 by 279.5 mm page
// and its margins are only the starting values.
TfrmCusPrint1::TfrmCusPrint1()
    : CusListSheet(PageSetup::custom(350, 279.5).withMargins(10, 10, 5, 5),
                   {
                       {QStringLiteral("編號"), QStringLiteral("CUSFACNO"), 18},
                       {QStringLiteral("名稱"), QStringLiteral("CORP"), 44},
                       {QStringLiteral("統一編號"), QStringLiteral("UNIFORM"), 17},
                       {QStringLiteral("連絡人"), QStringLiteral("NAME1"), 16},
                       {QStringLiteral("電話"), QStringLiteral("TELNUM1"), 24},
                       {QStringLiteral("電話(二)"), QStringLiteral("TELNUM2"), 24},
                       {QStringLiteral("電話(三)"), QStringLiteral("TELNUM3"), 24},
                       {QStringLiteral("營業項目"), QStringLiteral("SALEWHAT"), 52},
                       {QStringLiteral("傳真"), QStringLiteral("FAX1"), 24},
                       {QStringLiteral("住址"), QStringLiteral("ADDRESS"), 97},
                   },
                   QStringLiteral("Count")) {
    // Count is taken in the body, after the base constructor has built the count item named
    // "Count".
    Count = countLabel_;
}
