// The purchasing kinds of the search and print family as data.
#include "purchasing/purchasingprints.h"

#include "documents/kindbuilders.h"

using namespace kindbuild;

namespace {

// The receiving's header fields, searched alike by its query dialog and its print screen.
std::vector<TSearchField> ReceivingFields() {
    // Used by both IndataQueryKind and IndataPrintKind. Every column is written with an alias, so
    // any select that uses these fields must call INDATA "INN" and CUSFAC "CUS". Numbers match by
    // prefix, while names, people and notes match anywhere in the text.
    return {Text("進貨單號", "INN.INNO", TMatch::Prefix),
            Dates("進貨日期", "INN.INDATE"),
            Text("廠商編號", "INN.CUSFACNO", TMatch::Prefix),
            Text("廠商名稱", "CUS.CORP", TMatch::Contains),
            Text("發票號碼", "INN.BILLNO", TMatch::Prefix),
            Text("採購人員", "INN.BUYNAME1", TMatch::Contains),
            Ways("付款方式", "INN.PAYWAY"),
            Text("備註", "INN.NOTE", TMatch::Contains)};
}

}  // namespace

// The receiving's query dialog: a header search that can also filter on line fields, a sort list,
// and a second grid of lines.
TDocQueryKind IndataQueryKind() {
    TDocQueryKind k = QueryKind("QryInDataForm", "進貨單", "INN", "INNO", "INDATE");
    TDocSearch& s = k.search;
    // DISTINCT keeps one row per receiving when the line join adds a row for each line. NOTE is
    // selected twice: the search field filters on INN.NOTE, while the result grid shows the copy
    // named NOTESTR.
    s.selectFrom = QStringLiteral(
        "SELECT DISTINCT INN.INNO INNO, INN.INDATE INDATE, INN.CUSFACNO CUSFACNO, "
        "CUS.CORP CORP, INN.BILLNO BILLNO, INN.BUYNAME1 BUYNAME1, INN.NAME1 NAME1, "
        "INN.PAYWAY PAYWAY, PAYWAYS.WAYNAME WAYNAME, INN.NOTE NOTE, INN.NOTE NOTESTR "
        "FROM INDATA INN "
        "LEFT JOIN CUSFAC CUS ON INN.CUSFACID=CUS.CUSFACID "
        "LEFT JOIN PAYWAYS PAYWAYS ON INN.PAYWAY=PAYWAYS.WAYNO");
    // The alias INS must match the one passed to AddLineFields below, since the line conditions
    // are written against it.
    s.lineJoin = QStringLiteral("INNER JOIN INDATAS INS ON INN.INNO=INS.INNO");
    s.fields = ReceivingFields();
    AddLineFields(s.fields, "INS");
    // Every sort except the plain number sort ends with date and then number, so rows with the
    // same key keep document order. The ORDER BY texts use the select's output names (INDATE,
    // INNO), not INN.-prefixed columns.
    s.sorts = Sorts({{"進貨日期", "ORDER BY INDATE,INNO"},
                     {"進貨單號", "ORDER BY INNO"},
                     {"廠商編號", "ORDER BY CUSFACNO,INDATE,INNO"},
                     {"發票號碼", "ORDER BY BILLNO,INDATE,INNO"},
                     {"付款方式", "ORDER BY PAYWAY,INDATE,INNO"},
                     {"採購人員", "ORDER BY BUYNAME1,INDATE,INNO"}},
                    k.sortCaptions);
    k.linesSql = QueryLines("INDATAS", "INS", "INNO", true);
    // Each key must be an output name of selectFrom. The note shows through NOTESTR.
    k.docColumns = Columns({{"INNO", "進貨單號"},
                            {"INDATE", "進貨日期"},
                            {"CUSFACNO", "客戶編號"},
                            {"CORP", "客戶名稱"},
                            {"NOTESTR", "備註"},
                            {"BUYNAME1", "採購人員"},
                            {"BILLNO", "發票號碼"},
                            {"NAME1", "負責人"},
                            {"WAYNAME", "付款方式"}});
    k.lineColumns = QueryLineColumns(true);
    return k;
}

// Same pattern as the receiving's query, over INDATAB and INDATABS. The return also carries the
// receiving's number INNO, which can be searched, sorted and shown.
TDocQueryKind IndatabQueryKind() {
    TDocQueryKind k = QueryKind("QryInDatabForm", "進退單", "INB", "INBNO", "INBDATE");
    TDocSearch& s = k.search;
    // Here the payment column is GETWAY, not PAYWAY, and PAYWAYS is joined on it.
    s.selectFrom = QStringLiteral(
        "SELECT DISTINCT INB.INBNO INBNO, INB.INNO INNO, INB.INBDATE INBDATE, "
        "INB.CUSFACNO CUSFACNO, CUS.CORP CORP, INB.BILLNO BILLNO, INB.BUYNAME1 BUYNAME1, "
        "INB.NAME1 NAME1, INB.GETWAY GETWAY, PAYWAYS.WAYNAME WAYNAME, INB.NOTE NOTE, "
        "INB.NOTE NOTESTR "
        "FROM INDATAB INB "
        "LEFT JOIN CUSFAC CUS ON INB.CUSFACID=CUS.CUSFACID "
        "LEFT JOIN PAYWAYS PAYWAYS ON INB.GETWAY=PAYWAYS.WAYNO");
    s.lineJoin = QStringLiteral("INNER JOIN INDATABS INBS ON INB.INBNO=INBS.INBNO");
    s.fields = {Text("進退單號", "INB.INBNO", TMatch::Prefix),
                Dates("進退日期", "INB.INBDATE"),
                Text("廠商編號", "INB.CUSFACNO", TMatch::Prefix),
                Text("廠商名稱", "CUS.CORP", TMatch::Contains),
                Text("進貨單號", "INB.INNO", TMatch::Prefix),
                Text("發票號碼", "INB.BILLNO", TMatch::Prefix),
                Text("採購人員", "INB.BUYNAME1", TMatch::Contains),
                Ways("退款方式", "INB.GETWAY"),
                Text("備註", "INB.NOTE", TMatch::Contains)};
    // The line fields use the INBS alias from the line join above.
    AddLineFields(s.fields, "INBS");
    // The 進貨單號 sort orders by INNO alone, with no date or return number after it.
    s.sorts = Sorts({{"進退日期", "ORDER BY INBDATE,INBNO"},
                     {"進退單號", "ORDER BY INBNO"},
                     {"廠商編號", "ORDER BY CUSFACNO,INBDATE,INBNO"},
                     {"發票號碼", "ORDER BY BILLNO,INBDATE,INBNO"},
                     {"進貨單號", "ORDER BY INNO"},
                     {"退款方式", "ORDER BY GETWAY,INBDATE,INBNO"},
                     {"採購人員", "ORDER BY BUYNAME1,INBDATE,INBNO"}},
                    k.sortCaptions);
    k.linesSql = QueryLines("INDATABS", "INBS", "INBNO", false);
    k.docColumns = Columns({{"INBNO", "進退單號"},
                            {"INBDATE", "進退日期"},
                            {"CUSFACNO", "客戶編號"},
                            {"CORP", "客戶名稱"},
                            {"NOTESTR", "備註"},
                            {"INNO", "進貨單號"},
                            {"NAME1", "聯絡人"},
                            {"BILLNO", "發票號碼"},
                            {"BUYNAME1", "採購人員"},
                            {"WAYNAME", "退款方式"}});
    k.lineColumns = QueryLineColumns(false);
    return k;
}

// Base kind for BuyPrintKind and IndatabPrintKind, which copy this result and overwrite parts of
// it. Anything set here that they do not replace carries over to them, such as personCaption and
// personField (BUYNAME1).
TDocPrintKind IndataPrintKind() {
    TDocPrintKind k =
        PrintKind("PrintInForm", "進貨單", "INN", "INNO", "INDATE", "PAYWAY", "PAYDAY");
    TDocSearch& s = k.search;
    // TAXMONEY is worked out in SQL as MONEYA*TAX/100, so TAX is a percentage: MONEYA 1000 with
    // TAX 5 gives 50. TMONEY is read from the stored column. There is no line join, so there is no
    // DISTINCT.
    s.selectFrom = QStringLiteral(
        "SELECT INN.INNO AS INNO, INN.BUYNO AS BUYNO, INN.INDATE AS INDATE, "
        "INN.CUSFACNO AS CUSFACNO, CUS.CORP AS CORP, INN.UNIFORM AS UNIFORM, INN.NAME1 AS NAME1, "
        "CUS.TELNUM1 AS TELNUM1, INN.BILLNO AS BILLNO, INN.BILLCORP AS BILLCORP, "
        "INN.BIADDRESS AS BIADDRESS, INN.ADDRESS2 AS ADDRESS2, INN.BUYNAME1 AS BUYNAME1, "
        "INN.SALETYPE AS SALETYPE, PAYWAYS.WAYNAME AS WAYNAME, INN.VOUCHERNO AS VOUCHERNO, "
        "INN.TAX AS TAX, INN.MONEYA AS MONEYA, INN.OKMONEY AS OKMONEY, "
        "(INN.MONEYA*INN.TAX)/100 AS TAXMONEY, INN.TMONEY AS TMONEY, INN.PAYWAY AS PAYWAY, "
        "INN.PAYDAY AS PAYDAY, INN.DISCOUNT AS DISCOUNT, INN.NOTE AS NOTE "
        "FROM INDATA AS INN "
        "LEFT JOIN CUSFAC AS CUS ON INN.CUSFACID=CUS.CUSFACID "
        "LEFT JOIN PAYWAYS AS PAYWAYS ON INN.PAYWAY=PAYWAYS.WAYNO");
    // Same header fields as the query dialog, but no line fields are added for printing.
    s.fields = ReceivingFields();
    s.sorts = Sorts({{"進貨日期", "ORDER BY INDATE,INNO"},
                     {"進貨單號", "ORDER BY INNO"},
                     {"廠商編號", "ORDER BY CUSFACNO,INDATE,INNO"},
                     {"發票號碼", "ORDER BY BILLNO,INDATE,INNO"},
                     {"採購人員", "ORDER BY BUYNAME1,INDATE,INNO"},
                     {"付款方式", "ORDER BY PAYWAY,INDATE,INNO"}},
                    k.sortCaptions);
    // The lines come from INDATAS under alias INS and are keyed by INNO.
    k.linesSql = PrintLines("INDATAS", "INS", "INNO");
    k.listColumns =
        Columns({{"INNO", "進貨單號"},     {"BUYNO", "採購單號"},     {"INDATE", "進貨日期"},
                 {"CUSFACNO", "廠商編號"}, {"CORP", "廠商名稱"},      {"UNIFORM", "統一編號"},
                 {"NAME1", "連絡人"},      {"TELNUM1", "電話"},       {"BILLNO", "發票號碼"},
                 {"BILLCORP", "發票名稱"}, {"BIADDRESS", "發票地址"}, {"ADDRESS2", "送貨地址"},
                 {"BUYNAME1", "採購人員"}, {"WAYNAME", "付款方式"},   {"VOUCHERNO", "傳票編號"},
                 {"TAX", "稅率"},          {"MONEYA", "未稅金額"},    {"OKMONEY", "已沖金額"},
                 {"TAXMONEY", "稅額"},     {"TMONEY", "單據金額"}});
    // The first caption and field give the document number. The pairs that follow fill the rest of
    // the sheet's header block.
    k.headerRows = HeaderRows("進貨單號：", "INNO",
                              {{"貴寶號：", "CORP"},
                               {"廠商編號：", "CUSFACNO"},
                               {"統一編號：", "UNIFORM"},
                               {"採購單號：", "BUYNO"},
                               {"進貨日期：", "INDATE"},
                               {"交貨地址：", "ADDRESS2"},
                               {"發票號碼：", "BILLNO"},
                               {"發票抬頭：", "BILLCORP"},
                               {"發票住址：", "BIADDRESS"}});
    // Rename points the generic places at this kind's columns: DOCNO shows INNO, SECOND shows the
    // purchase order number BUYNO, DOCDATE shows INDATE and ADDRESS shows ADDRESS2.
    k.places = FormPlaces(0, 169.3, "BUYNAME1");
    Rename(
        k.places,
        {{"DOCNO", "INNO"}, {"SECOND", "BUYNO"}, {"DOCDATE", "INDATE"}, {"ADDRESS", "ADDRESS2"}});
    k.personCaption = QStringLiteral("採購人員：");
    k.personField = QStringLiteral("BUYNAME1");
    // Only the first amount set names the receiving's own fields, TAX included. Sets 1 and 2 share
    // kAmountFields.
    k.amountFields[0] = {"MONEYA", "TAXMONEY", "TMONEY", "TAX"};
    k.amountFields[1] = k.amountFields[2] = kAmountFields;
    return k;
}

// Copies the receiving's kind and replaces its search, columns and places. The PAYWAY and PAYDAY
// passed to PrintKind, and the BUYNAME1 person fields, stay as they were set for the receiving.
TDocPrintKind BuyPrintKind() {
    TDocPrintKind k = IndataPrintKind();
    // Renames the kind, caption, alias, number and date field before the search text below is
    // replaced.
    NamePrint(k, "PrintBuyForm", "採購單", "BUY", "BUYNO", "BUYDATE");
    TDocSearch& s = k.search;
    // BUY stores no TMONEY, OKMONEY, BILLNO or VOUCHERNO, so the total is worked out here as
    // MONEYA plus tax minus DISCOUNT. For example, 1000 at a TAX of 5 with a discount of 20 gives
    // 1000 + 50 − 20 = 1030.
    s.selectFrom = QStringLiteral(
        "SELECT BUY.BUYNO AS BUYNO, BUY.BUYDATE AS BUYDATE, BUY.GETDATE AS GETDATE, "
        "BUY.CUSFACNO AS CUSFACNO, CUS.CORP AS CORP, BUY.UNIFORM AS UNIFORM, "
        "BUY.NAME1 AS NAME1, CUS.TELNUM1 AS TELNUM1, BUY.BILLCORP AS BILLCORP, "
        "BUY.BIADDRESS AS BIADDRESS, BUY.ADDRESS2 AS ADDRESS2, BUY.BUYNAME1 AS BUYNAME1, "
        "BUY.GETNAME1 AS GETNAME1, PAYWAYS.WAYNAME AS WAYNAME, BUY.TAX AS TAX, "
        "BUY.MONEYA AS MONEYA, (BUY.MONEYA*BUY.TAX)/100 AS TAXMONEY, "
        "BUY.MONEYA+(BUY.MONEYA*BUY.TAX)/100-BUY.DISCOUNT AS TMONEY, BUY.PAYWAY AS PAYWAY, "
        "BUY.PAYDAY AS PAYDAY, BUY.DISCOUNT AS DISCOUNT, BUY.NOTE AS NOTE "
        "FROM BUY AS BUY "
        "LEFT JOIN CUSFAC AS CUS ON BUY.CUSFACID=CUS.CUSFACID "
        "LEFT JOIN PAYWAYS AS PAYWAYS ON BUY.PAYWAY=PAYWAYS.WAYNO");
    // The order is searched by both its order date and its delivery date (GETDATE), and also by
    // the receiving person GETNAME1.
    s.fields = {Text("採購單號", "BUY.BUYNO", TMatch::Prefix),
                Dates("採購日期", "BUY.BUYDATE"),
                Dates("交貨日期", "BUY.GETDATE"),
                Text("廠商編號", "BUY.CUSFACNO", TMatch::Prefix),
                Text("廠商名稱", "CUS.CORP", TMatch::Contains),
                Text("收料人員", "BUY.GETNAME1", TMatch::Contains),
                Text("採購人員", "BUY.BUYNAME1", TMatch::Contains),
                Ways("付款方式", "BUY.PAYWAY"),
                Text("備註", "BUY.NOTE", TMatch::Contains)};
    // The delivery-date sort breaks ties by order date and then order number.
    s.sorts = Sorts({{"採購日期", "ORDER BY BUYDATE,BUYNO"},
                     {"採購單號", "ORDER BY BUYNO"},
                     {"交貨日期", "ORDER BY GETDATE,BUYDATE,BUYNO"},
                     {"廠商編號", "ORDER BY CUSFACNO,BUYDATE,BUYNO"},
                     {"收料人員", "ORDER BY GETNAME1,BUYDATE,BUYNO"},
                     {"採購人員", "ORDER BY BUYNAME1,BUYDATE,BUYNO"},
                     {"付款方式", "ORDER BY PAYWAY,BUYDATE,BUYNO"}},
                    k.sortCaptions);
    // In BUYS the table name and the alias are the same.
    k.linesSql = PrintLines("BUYS", "BUYS", "BUYNO");
    k.listColumns = Columns({{"BUYNO", "採購單號"},
                             {"BUYDATE", "採購日期"},
                             {"CUSFACNO", "客戶編號"},
                             {"CORP", "客戶名稱"},
                             {"UNIFORM", "統一編號"},
                             {"NAME1", "連絡人"},
                             {"TELNUM1", "電話"},
                             {"BILLCORP", "發票名稱"},
                             {"BIADDRESS", "發票地址"},
                             {"ADDRESS2", "交貨地址"},
                             {"BUYNAME1", "採購人員"},
                             {"GETNAME1", "收料人"},
                             {"GETDATE", "交貨日期"},
                             {"WAYNAME", "付款方式"},
                             {"MONEYA", "未稅金額"},
                             {"TAXMONEY", "稅額"},
                             {"TMONEY", "單據總額"}});
    k.headerRows = HeaderRows("採購單號：", "BUYNO",
                              {{"貴寶號：", "CORP"},
                               {"廠商編號：", "CUSFACNO"},
                               {"統一編號：", "UNIFORM"},
                               {"交貨日期：", "GETDATE"},
                               {"採購日期：", "BUYDATE"},
                               {"交貨地址：", "ADDRESS2"},
                               {"收料人員：", "GETNAME1"},
                               {"發票抬頭：", "BILLCORP"},
                               {"發票住址：", "BIADDRESS"}});
    k.places = FormPlaces(0, 169.3, "BUYNAME1");
    // Because the order has no invoice number, the BILLNO place shows the receiving person
    // GETNAME1, and SECOND shows the delivery date.
    Rename(k.places, {{"DOCNO", "BUYNO"},
                      {"SECOND", "GETDATE"},
                      {"DOCDATE", "BUYDATE"},
                      {"ADDRESS", "ADDRESS2"},
                      {"BILLNO", "GETNAME1"}});
    // BUY has no voucher number, so the VOUCHERNO place is removed and voucherValue is turned off.
    Drop(k.places, "VOUCHERNO");
    k.voucherValue = false;
    // The order's own terms replace the receiving's. Each numbered item runs over several strings,
    // and its continuation strings start with blanks.
    k.terms = {"１‧請隨貨附上發票、出貨單及", "    回郵信封，否則拖延帳款，", "    恕不負責。",
               "２‧收到採購單如有問題，請速", "　  確認。"};
    k.pagingRule = false;
    // All three amount sets become kAmountFields. This replaces the receiving's set 0, which named
    // TAX.
    for (auto& f : k.amountFields) f = kAmountFields;
    k.discountOffOnPrePrinted = false;
    // The first two discount masks get "##0" and the third is cleared.
    k.discountMask[0] = k.discountMask[1] = QStringLiteral("##0");
    k.discountMask[2] = QString();
    return k;
}

// Copies the receiving's kind. The return's payment way and day live in GETWAY and GETDAY, so
// those replace PAYWAY and PAYDAY.
TDocPrintKind IndatabPrintKind() {
    TDocPrintKind k = IndataPrintKind();
    NamePrint(k, "PrintInBForm", "進退單", "INB", "INBNO", "INBDATE");
    k.wayField = QStringLiteral("GETWAY");
    k.dayField = QStringLiteral("GETDAY");
    TDocSearch& s = k.search;
    // The return stores TMONEY itself, as the receiving does. Its delivery address column is
    // TRADDRESS.
    s.selectFrom = QStringLiteral(
        "SELECT INB.INBNO AS INBNO, INB.INNO AS INNO, INB.INBDATE AS INBDATE, "
        "INB.CUSFACNO AS CUSFACNO, CUS.CORP AS CORP, INB.UNIFORM AS UNIFORM, "
        "INB.NAME1 AS NAME1, CUS.TELNUM1 AS TELNUM1, INB.BILLNO AS BILLNO, "
        "INB.BILLCORP AS BILLCORP, INB.BIADDRESS AS BIADDRESS, INB.TRADDRESS AS TRADDRESS, "
        "INB.BUYNAME1 AS BUYNAME1, PAYWAYS.WAYNAME AS WAYNAME, INB.VOUCHERNO AS VOUCHERNO, "
        "INB.TAX AS TAX, INB.MONEYA AS MONEYA, INB.OKMONEY AS OKMONEY, "
        "(INB.MONEYA*INB.TAX)/100 AS TAXMONEY, INB.TMONEY AS TMONEY, INB.GETWAY AS GETWAY, "
        "INB.GETDAY AS GETDAY, INB.DISCOUNT AS DISCOUNT, INB.NOTE AS NOTE "
        "FROM INDATAB AS INB "
        "LEFT JOIN CUSFAC AS CUS ON INB.CUSFACID=CUS.CUSFACID "
        "LEFT JOIN PAYWAYS AS PAYWAYS ON INB.GETWAY=PAYWAYS.WAYNO");
    // Unlike the return's query dialog, the print search has no field for the receiving number
    // INNO.
    s.fields = {Text("進退單號", "INB.INBNO", TMatch::Prefix),
                Dates("進退日期", "INB.INBDATE"),
                Text("廠商編號", "INB.CUSFACNO", TMatch::Prefix),
                Text("廠商名稱", "CUS.CORP", TMatch::Contains),
                Text("發票號碼", "INB.BILLNO", TMatch::Prefix),
                Text("採購人員", "INB.BUYNAME1", TMatch::Contains),
                Ways("付款方式", "INB.GETWAY"),
                Text("備註", "INB.NOTE", TMatch::Contains)};
    s.sorts = Sorts({{"進退日期", "ORDER BY INBDATE,INBNO"},
                     {"進退單號", "ORDER BY INBNO"},
                     {"廠商編號", "ORDER BY CUSFACNO,INBDATE,INBNO"},
                     {"發票號碼", "ORDER BY BILLNO,INBDATE,INBNO"},
                     {"採購人員", "ORDER BY BUYNAME1,INBDATE,INBNO"},
                     {"付款方式", "ORDER BY GETWAY,INBDATE,INBNO"}},
                    k.sortCaptions);
    // Lines come from INDATABS under alias INBS, keyed by INBNO.
    k.linesSql = PrintLines("INDATABS", "INBS", "INBNO");
    k.listColumns = Columns({{"INBNO", "進退單號"},
                             {"INNO", "進貨單號"},
                             {"INBDATE", "進退日期"},
                             {"CUSFACNO", "廠商編號"},
                             {"CORP", "廠商名稱"},
                             {"UNIFORM", "統一編號"},
                             {"NAME1", "連絡人"},
                             {"TELNUM1", "電話"},
                             {"BILLNO", "發票號碼"},
                             {"BILLCORP", "發票名稱"},
                             {"BIADDRESS", "發票地址"},
                             {"TRADDRESS", "交貨地址"},
                             {"BUYNAME1", "採購人員"},
                             {"WAYNAME", "付款方式"},
                             {"TAX", "稅率"},
                             {"MONEYA", "未稅金額"},
                             {"OKMONEY", "已沖金額"},
                             {"TAXMONEY", "稅額"},
                             {"TMONEY", "單據金額"}});
    // The address row reads TRADDRESS, because INDATAB has no ADDRESS2.
    k.headerRows = HeaderRows("進退單號：", "INBNO",
                              {{"貴寶號：", "CORP"},
                               {"廠商編號：", "CUSFACNO"},
                               {"統一編號：", "UNIFORM"},
                               {"進貨單號：", "INNO"},
                               {"進退日期：", "INBDATE"},
                               {"交貨地址：", "TRADDRESS"},
                               {"發票號碼：", "BILLNO"},
                               {"發票抬頭：", "BILLCORP"},
                               {"發票住址：", "BIADDRESS"}});
    k.places = FormPlaces(0, 169.3, "BUYNAME1");
    // SECOND shows the receiving number INNO that the return refers to.
    Rename(
        k.places,
        {{"DOCNO", "INBNO"}, {"SECOND", "INNO"}, {"DOCDATE", "INBDATE"}, {"ADDRESS", "TRADDRESS"}});
    // The return prints kReturnTerms in place of the receiving's terms.
    k.terms = kReturnTerms;
    // As for the order, all three amount sets become kAmountFields.
    for (auto& f : k.amountFields) f = kAmountFields;
    k.discountOffOnPrePrinted = false;
    // Besides discountOffOnPrePrinted, the return also turns off refusesFormatOnPrePrinted, which
    // the order leaves as inherited.
    k.refusesFormatOnPrePrinted = false;
    return k;
}
