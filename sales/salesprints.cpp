// The sales kinds of the search and print family as data.
#include "sales/salesprints.h"

#include "documents/kindbuilders.h"

using namespace kindbuild;

namespace {

// Names shown, ids kept: the search matches the id.
const QString kSalesPeople = QStringLiteral("SELECT SALESID, NAMEA FROM SALES ORDER BY SALESID");

// Every sales form's salesperson field uses kSalesPeople as its pick list, so the person sees
// SALESID beside NAMEA in id order. TMatch::Id compares the chosen id with the column passed in,
// which is OUT.SALESID, OUTB.SALESID or ORDERA.SALESID depending on the form.
TSearchField SalesPeople(const char* column) {
    return {QStringLiteral("業務人員"), QString::fromUtf8(column), TMatch::Id, false, kSalesPeople};
}

// The sales forms print the goods' cost with the lines.
QString SalesPrintLines(const char* table, const char* alias, const char* key) {
    // The same alias goes to PrintLines and into the added text, so the extra column names the
    // line table as PrintLines names it. For example, OUTDATAS with alias OUTS gets ",
    // OUTS.GOODSCOST AS GOODSCOST".
    return PrintLines(table, alias, key,
                      QStringLiteral(", %1.GOODSCOST AS GOODSCOST").arg(QString::fromUtf8(alias)));
}

// The sales slip's header fields and sorts, alike in its query dialog and its print screen but
// for how the number matches.
std::vector<TSearchField> SlipFields(TMatch numberMatch) {
    // Fields show in this order, eight in all. The query dialog passes TMatch::Prefix for the slip
    // number and the print screen passes TMatch::Equal. OutdataQueryKind then appends the line
    // fields after these eight.
    return {Text("銷貨單號", "OUT.OUTNO", numberMatch),
            Dates("銷貨日期", "OUT.OUTDATE"),
            Text("客戶編號", "OUT.CUSFACNO", TMatch::Prefix),
            Text("客戶名稱", "CUS.CORP", TMatch::Contains),
            Text("發票號碼", "OUT.BILLNO", TMatch::Prefix),
            SalesPeople("OUT.SALESID"),
            Ways("付款方式", "OUT.GETWAY"),
            Text("備註", "OUT.NOTE", TMatch::Contains)};
}
// Sorts fills captions in the same order as the choices it returns. Every key after the first ends
// with OUTDATE,OUTNO, so slips that tie on customer, invoice, salesperson or payment way still
// list by date and then number.
std::vector<TSortChoice> SlipSorts(QStringList& captions) {
    return Sorts({{"銷貨日期", "ORDER BY OUTDATE,OUTNO"},
                  {"銷貨單號", "ORDER BY OUTNO"},
                  {"客戶編號", "ORDER BY CUSFACNO,OUTDATE,OUTNO"},
                  {"發票號碼", "ORDER BY BILLNO,OUTDATE,OUTNO"},
                  {"業務人員", "ORDER BY SALESID,OUTDATE,OUTNO"},
                  {"付款方式", "ORDER BY GETWAY,OUTDATE,OUTNO"}},
                 captions);
}

// The sales return's header fields and sorts; its query dialog alone searches and sorts by the
// slip returned.
std::vector<TSearchField> ReturnFields(bool bySlipNo) {
    // In this base order, index 4 is the invoice number and index 5 is the salesperson; the
    // insertion below relies on those positions.
    std::vector<TSearchField> fields = {Text("銷退單號", "OUTB.OUTBNO", TMatch::Prefix),
                                        Dates("銷退日期", "OUTB.OUTBDATE"),
                                        Text("客戶編號", "OUTB.CUSFACNO", TMatch::Prefix),
                                        Text("客戶名稱", "CUS.CORP", TMatch::Contains),
                                        Text("發票號碼", "OUTB.BILLNO", TMatch::Prefix),
                                        SalesPeople("OUTB.SALESID"),
                                        Ways("付款方式", "OUTB.PAYWAY"),
                                        Text("備註", "OUTB.NOTE", TMatch::Contains)};
    // The slip-number field goes in at index 5, right after the invoice number. That pushes the
    // salesperson to index 6 and the note to index 8, for nine fields in all.
    if (bySlipNo) fields.insert(fields.begin() + 5, Text("銷貨單號", "OUTB.OUTNO", TMatch::Prefix));
    return fields;
}
// Sorts fills captions in step with these six choices, so before any insertion index 3 is the
// invoice sort and index 4 the salesperson sort.
std::vector<TSortChoice> ReturnSorts(bool bySlipNo, QStringList& captions) {
    std::vector<TSortChoice> sorts = Sorts({{"銷退日期", "ORDER BY OUTBDATE,OUTBNO"},
                                            {"銷退單號", "ORDER BY OUTBNO"},
                                            {"客戶編號", "ORDER BY CUSFACNO,OUTBDATE,OUTBNO"},
                                            {"發票號碼", "ORDER BY BILLNO,OUTBDATE,OUTBNO"},
                                            {"業務人員", "ORDER BY SALESID,OUTBDATE,OUTBNO"},
                                            {"付款方式", "ORDER BY PAYWAY,OUTBDATE,OUTBNO"}},
                                           captions);
    if (bySlipNo) {
        // The sort goes in at index 4 in both lists, because captions and choices must share
        // positions or picking a caption would run a different ORDER BY. The salesperson sort
        // moves to index 5, and this slip-number sort is the only one with no date tie-breaker.
        const TSortChoice slip{QStringLiteral("銷貨單號"), QStringLiteral("ORDER BY OUTNO")};
        sorts.insert(sorts.begin() + 4, slip);
        captions.insert(4, slip.caption);
    }
    return sorts;
}

}  // namespace

// --- the "多功查詢" dialogs

TDocQueryKind QuoteQueryKind() {
    // QueryKind fixes the dialog's form name, title, header alias, number field and date field.
    // Everything below fills in the search, the line query and the column layouts of the returned
    // value.
    TDocQueryKind k = QueryKind("QryQuoteForm", "報價單", "QUOTE", "QUOTENO", "QUOTEDATE");
    TDocSearch& s = k.search;
    // DISTINCT keeps one row per quote when lineJoin brings the lines in; otherwise a quote with
    // several matching lines would list once per line. The LEFT JOINs keep a quote whose customer
    // or payment way row is missing, with CORP or WAYNAME null.
    s.selectFrom = QStringLiteral(
        "SELECT DISTINCT QUOTE.QUOTENO QUOTENO, QUOTE.QUOTEDATE QUOTEDATE, "
        "QUOTE.VALIDDATE VALIDDATE, QUOTE.CUSFACID CUSFACID, QUOTE.CUSFACNO CUSFACNO, "
        "CUS.CORP CORP, QUOTE.GETWAY GETWAY, PAYWAYS.WAYNAME WAYNAME, QUOTE.NOTE NOTE, "
        "QUOTE.NOTE NOTESTR "
        "FROM QUOTE QUOTE "
        "LEFT JOIN CUSFAC CUS ON QUOTE.CUSFACID=CUS.CUSFACID "
        "LEFT JOIN PAYWAYS PAYWAYS ON QUOTE.GETWAY=PAYWAYS.WAYNO");
    // QUOTES is the alias AddLineFields is given below. Because this is an INNER JOIN, wherever it
    // is applied a quote with no lines drops out.
    s.lineJoin = QStringLiteral("INNER JOIN QUOTES QUOTES ON QUOTE.QUOTENO=QUOTES.QUOTENO");
    s.fields = {Text("報價單號", "QUOTE.QUOTENO", TMatch::Prefix),
                Dates("報價日期", "QUOTE.QUOTEDATE"),
                Dates("有效日期", "QUOTE.VALIDDATE"),
                Text("客戶編號", "QUOTE.CUSFACNO", TMatch::Prefix),
                Text("客戶名稱", "CUS.CORP", TMatch::Contains),
                Ways("付款方式", "QUOTE.GETWAY"),
                Text("備註", "QUOTE.NOTE", TMatch::Contains)};
    // The line-table fields are appended after the seven header fields, so a search can pick
    // quotes by what their lines hold.
    AddLineFields(s.fields, "QUOTES");
    // Every sort except the number sort ends with QUOTEDATE,QUOTENO so that ties keep date order.
    // Sorts fills k.sortCaptions in the same order.
    s.sorts = Sorts({{"報價日期", "ORDER BY QUOTEDATE,QUOTENO"},
                     {"報價單號", "ORDER BY QUOTENO"},
                     {"客戶編號", "ORDER BY CUSFACNO,QUOTEDATE,QUOTENO"},
                     {"付款方式", "ORDER BY GETWAY,QUOTEDATE,QUOTENO"}},
                    k.sortCaptions);
    // The subtotals have no stored value and show empty.
    k.linesSql = QStringLiteral(
        "SELECT QUOTES.QUOTENO QUOTENO, QUOTES.SUBNO SUBNO, QUOTES.GOODSNO GOODSNO, "
        "QUOTES.GOODSNAME GOODSNAME, QUOTES.UNIT UNIT, QUOTES.TMP_QTYU TMP_QTYU, "
        "QUOTES.TMP_PRICEU TMP_PRICEU, QUOTES.PRICE PRICE, QUOTES.QTY QTY, QUOTES.NOTE NOTE, "
        "NULL TMP_TPRICE, NULL TPRICE "
        "FROM QUOTES QUOTES WHERE QUOTES.QUOTENO = :NO ORDER BY QUOTENO,SUBNO");
    // Each pair names an alias from selectFrom and its title. The note shows through NOTESTR, the
    // second alias of QUOTE.NOTE, and the payment way through WAYNAME from the PAYWAYS join.
    k.docColumns = Columns({{"QUOTENO", "報價單號"},
                            {"QUOTEDATE", "報價日期"},
                            {"VALIDDATE", "有效日期"},
                            {"CUSFACNO", "客戶編號"},
                            {"CORP", "客戶名稱"},
                            {"WAYNAME", "付款方式"},
                            {"NOTESTR", "備註"}});
    // These names must match linesSql's aliases. The top grid takes the TMP_ quantity and price
    // columns, and the side grid below takes the plain QTY and PRICE, each with its own subtotal
    // alias.
    k.lineColumns = Columns({{"GOODSNO", "產品編號"},
                             {"GOODSNAME", "產品名稱"},
                             {"TMP_QTYU", "報價數量"},
                             {"UNIT", "單位"},
                             {"TMP_PRICEU", "報價單價"},
                             {"TMP_TPRICE", "報價小計"}});
    k.sideColumns = Columns({{"QTY", "供貨量"},
                             {"UNIT", "單位"},
                             {"PRICE", "單價"},
                             {"TPRICE", "小計"},
                             {"NOTE", "備註"}});
    return k;
}

TDocQueryKind OutdataQueryKind() {
    // The header alias OUT is the one that selectFrom, lineJoin and SlipFields all use.
    TDocQueryKind k = QueryKind("QryOutdataForm", "銷貨單", "OUT", "OUTNO", "OUTDATE");
    TDocSearch& s = k.search;
    // DISTINCT gives one row per slip when lineJoin brings in OUTDATAS. The LEFT JOINs keep a slip
    // whose customer, salesperson or payment way row is missing, with the matching name column
    // null.
    s.selectFrom = QStringLiteral(
        "SELECT DISTINCT OUT.OUTNO OUTNO, OUT.OUTDATE OUTDATE, OUT.CUSFACNO CUSFACNO, "
        "CUS.CORP CORP, OUT.BILLNO BILLNO, OUT.NAME1 NAME1, OUT.SALESID SALESID, "
        "SALES.NAMEA SALESNAME, OUT.GETWAY GETWAY, PAYWAYS.WAYNAME WAYNAME, OUT.NOTE NOTE "
        "FROM OUTDATA OUT "
        "LEFT JOIN CUSFAC CUS ON OUT.CUSFACID=CUS.CUSFACID "
        "LEFT JOIN SALES SALES ON OUT.SALESID=SALES.SALESID "
        "LEFT JOIN PAYWAYS PAYWAYS ON OUT.GETWAY=PAYWAYS.WAYNO");
    // OUTS is the alias AddLineFields and QueryLines are given below, so the line fields and the
    // line query name the same table.
    s.lineJoin = QStringLiteral("INNER JOIN OUTDATAS AS OUTS ON OUT.OUTNO=OUTS.OUTNO");
    // Prefix lets a partial slip number find every slip that starts with it; the print screen
    // passes Equal instead.
    s.fields = SlipFields(TMatch::Prefix);
    AddLineFields(s.fields, "OUTS");
    s.sorts = SlipSorts(k.sortCaptions);
    k.linesSql = QueryLines("OUTDATAS", "OUTS", "OUTNO", true);
    // Every name here is an alias from selectFrom. SALESNAME and WAYNAME come from the joined
    // SALES and PAYWAYS rows, not from the stored ids.
    k.docColumns = Columns({{"OUTNO", "銷貨單號"},
                            {"OUTDATE", "銷貨日期"},
                            {"CUSFACNO", "客戶編號"},
                            {"CORP", "客戶名稱"},
                            {"NAME1", "聯絡人"},
                            {"NOTE", "備註"},
                            {"SALESNAME", "業務員"},
                            {"BILLNO", "發票號碼"},
                            {"WAYNAME", "付款方式"}});
    // The sales slip's price title keeps the trailing space its dialog shows.
    k.lineColumns = QueryLineColumns(true, "單價 ");
    return k;
}

TDocQueryKind OutdatbQueryKind() {
    // The return dialog's search and sorts include the returned slip number, which is why
    // selectFrom also selects OUTB.OUTNO.
    TDocQueryKind k = QueryKind("QryOutDatbForm", "銷退單", "OUTB", "OUTBNO", "OUTBDATE");
    TDocSearch& s = k.search;
    // Returns store the payment way as PAYWAY where the slip uses GETWAY, so the join here and the
    // Ways field use OUTB.PAYWAY.
    s.selectFrom = QStringLiteral(
        "SELECT DISTINCT OUTB.OUTBNO OUTBNO, OUTB.OUTNO OUTNO, OUTB.OUTBDATE OUTBDATE, "
        "OUTB.CUSFACNO CUSFACNO, CUS.CORP CORP, OUTB.BILLNO BILLNO, OUTB.NAME1 NAME1, "
        "OUTB.SALESID SALESID, SALES.NAMEA SALESNAME, OUTB.PAYWAY PAYWAY, "
        "PAYWAYS.WAYNAME WAYNAME, OUTB.NOTE NOTE "
        "FROM OUTDATB OUTB "
        "LEFT JOIN CUSFAC CUS ON OUTB.CUSFACID=CUS.CUSFACID "
        "LEFT JOIN SALES SALES ON OUTB.SALESID=SALES.SALESID "
        "LEFT JOIN PAYWAYS PAYWAYS ON OUTB.PAYWAY=PAYWAYS.WAYNO");
    s.lineJoin = QStringLiteral("INNER JOIN OUTDATBS AS OUTBS ON OUTB.OUTBNO=OUTBS.OUTBNO");
    // Passing true inserts the slip-number field at index 5 here, and ReturnSorts puts its sort at
    // index 4 with the captions kept in step.
    s.fields = ReturnFields(true);
    AddLineFields(s.fields, "OUTBS");
    s.sorts = ReturnSorts(true, k.sortCaptions);
    k.linesSql = QueryLines("OUTDATBS", "OUTBS", "OUTBNO", false);
    // These names are aliases from selectFrom; OUTNO shows the slip the return belongs to.
    k.docColumns = Columns({{"OUTBNO", "銷退單號"},
                            {"OUTBDATE", "銷退日期"},
                            {"CUSFACNO", "客戶編號"},
                            {"CORP", "客戶名稱"},
                            {"NOTE", "備註"},
                            {"NAME1", "聯絡人"},
                            {"OUTNO", "銷貨單號"},
                            {"SALESNAME", "業務人員"},
                            {"BILLNO", "發票號碼"},
                            {"WAYNAME", "付款方式"}});
    k.lineColumns = QueryLineColumns(false);
    return k;
}

// --- the print screens

TDocPrintKind OutdataPrintKind() {
    // The slip print kind is the base that the order and return kinds copy and then change. GETWAY
    // and GETDAY name the payment way and day columns; the return replaces them with PAYWAY and
    // PAYDAY.
    TDocPrintKind k =
        PrintKind("PrintOutForm", "銷貨單", "OUT", "OUTNO", "OUTDATE", "GETWAY", "GETDAY");
    TDocSearch& s = k.search;
    // There is no line join here, so no DISTINCT is needed: one row per slip. TAXMONEY is worked
    // out, not stored; with MONEYA 1000 and TAX 5 it is (1000*5)/100 = 50.
    s.selectFrom = QStringLiteral(
        "SELECT OUT.OUTNO AS OUTNO, OUT.ORDERNO AS ORDERNO, OUT.OUTDATE AS OUTDATE, "
        "OUT.CUSFACNO AS CUSFACNO, CUS.CORP AS CORP, OUT.UNIFORM AS UNIFORM, OUT.NAME1 AS NAME1, "
        "CUS.TELNUM1 AS TELNUM1, OUT.BILLNO AS BILLNO, OUT.BILLCORP AS BILLCORP, "
        "OUT.BIADDRESS AS BIADDRESS, OUT.TRADDRESS AS TRADDRESS, OUT.SALESID AS SALESID, "
        "SALES.NAMEA AS SALESNAME, OUT.SALETYPE AS SALETYPE, PAYWAYS.WAYNAME AS WAYNAME, "
        "OUT.VOUCHERNO AS VOUCHERNO, OUT.TAX AS TAX, OUT.MONEYA AS MONEYA, "
        "OUT.OKMONEY AS OKMONEY, (OUT.MONEYA*OUT.TAX)/100 AS TAXMONEY, OUT.TMONEY AS TMONEY, "
        "OUT.GETWAY AS GETWAY, OUT.GETDAY AS GETDAY, OUT.DISCOUNT AS DISCOUNT, OUT.NOTE AS NOTE "
        "FROM OUTDATA AS OUT "
        "LEFT JOIN CUSFAC AS CUS ON OUT.CUSFACID=CUS.CUSFACID "
        "LEFT JOIN SALES AS SALES ON OUT.SALESID=SALES.SALESID "
        "LEFT JOIN PAYWAYS AS PAYWAYS ON OUT.GETWAY=PAYWAYS.WAYNO");
    // The slip number matches with Equal instead of the dialog's Prefix; the other fields and the
    // sorts are the same as the dialog's.
    s.fields = SlipFields(TMatch::Equal);
    s.sorts = SlipSorts(k.sortCaptions);
    k.linesSql = SalesPrintLines("OUTDATAS", "OUTS", "OUTNO");
    k.listColumns = Columns({{"OUTNO", "銷貨單號"},
                             {"ORDERNO", "訂購單號"},
                             {"OUTDATE", "銷貨日期"},
                             {"CUSFACNO", "客戶編號"},
                             {"CORP", "客戶名稱"},
                             {"UNIFORM", "統一編號"},
                             {"NAME1", "負責人"},
                             {"TELNUM1", "電話"},
                             {"BILLNO", "發票號碼"},
                             {"BILLCORP", "發票抬頭"},
                             {"BIADDRESS", "發票住址"},
                             {"TRADDRESS", "交貨住址"},
                             {"SALESNAME", "業務員"},
                             {"TAX", "稅率"},
                             {"MONEYA", "未稅金額"},
                             {"OKMONEY", "已沖金額"},
                             {"TMONEY", "單據金額"},
                             {"DISCOUNT", "折讓金額"},
                             {"WAYNAME", "付款方式"}});
    // The first caption and field give the document number. Each pair after that adds a caption
    // and the selectFrom alias printed beside it, so every field named here must be selected
    // above.
    k.headerRows = HeaderRows("銷貨單號：", "OUTNO",
                              {{"貴寶號：", "CORP"},
                               {"客戶編號：", "CUSFACNO"},
                               {"統一編號：", "UNIFORM"},
                               {"訂購單號：", "ORDERNO"},
                               {"銷貨日期：", "OUTDATE"},
                               {"交貨地址：", "TRADDRESS"},
                               {"發票號碼：", "BILLNO"},
                               {"發票抬頭：", "BILLCORP"},
                               {"發票住址：", "BIADDRESS"}});
    // FormPlaces lays out the sheet under generic names with SALESNAME as the person field. Rename
    // then points DOCNO, SECOND, DOCDATE and ADDRESS at this form's columns, with the order number
    // as SECOND.
    std::vector<TSheetPlace> places = FormPlaces(0.3, 163.5, "SALESNAME");
    Rename(places, {{"DOCNO", "OUTNO"},
                    {"SECOND", "ORDERNO"},
                    {"DOCDATE", "OUTDATE"},
                    {"ADDRESS", "TRADDRESS"}});
    k.places = places;
    k.personCaption = QStringLiteral("業務人員：");
    k.personField = QStringLiteral("SALESNAME");
    // Each term is split over two entries, the second indented with full-width spaces, so a
    // numbered item and its continuation print as separate lines.
    k.terms = {"１‧上列貨品之貨品名稱、規格、", "　　數量經點收無誤。",
               "２‧貨品退換貨方式，皆依本公司", "　　之貨品退換辦法處理。",
               "３‧買方未付清貨款前，本單所列", "　　貨品為本公司所有。"};
    // The order print copies these three flags unchanged; the return print also sets index 2 to
    // true.
    k.noteGated[0] = k.noteGated[2] = false;
    k.noteGated[1] = true;
    // Every slot of amountFields gets the same kAmountFields list.
    for (auto& f : k.amountFields) f = kAmountFields;
    // The order and return kinds copy this kind and then set 152.33 instead.
    k.prePrintedLength = 153;
    return k;
}

TDocPrintKind OrderaPrintKind() {
    // This copies the whole slip kind, so any member not reset below keeps the slip's value. That
    // includes personCaption, personField, noteGated, amountFields and the GETWAY and GETDAY
    // fields. NamePrint then renames the form, title, table, number and date.
    TDocPrintKind k = OutdataPrintKind();
    NamePrint(k, "PrintOrderaForm", "訂購單", "ORDERA", "ORDERNO", "ORDERDATE");
    TDocSearch& s = k.search;
    // The order stores no total: it is worked out here.
    s.selectFrom = QStringLiteral(
        "SELECT ORDERA.ORDERNO AS ORDERNO, ORDERA.ORDERDATE AS ORDERDATE, "
        "ORDERA.GETDATE AS GETDATE, ORDERA.CUSFACNO AS CUSFACNO, CUS.CORP AS CORP, "
        "ORDERA.UNIFORM AS UNIFORM, ORDERA.NAME1 AS NAME1, CUS.TELNUM1 AS TELNUM1, "
        "ORDERA.BILLCORP AS BILLCORP, ORDERA.BIADDRESS AS BIADDRESS, "
        "ORDERA.TRADDRESS AS TRADDRESS, ORDERA.SALESID AS SALESID, SALES.NAMEA AS SALESNAME, "
        "PAYWAYS.WAYNAME AS WAYNAME, ORDERA.TAX AS TAX, ORDERA.MONEYA AS MONEYA, "
        "(ORDERA.MONEYA*ORDERA.TAX)/100 AS TAXMONEY, "
        "ORDERA.MONEYA+(ORDERA.MONEYA*ORDERA.TAX)/100-ORDERA.DISCOUNT AS TMONEY, "
        "ORDERA.GETWAY AS GETWAY, ORDERA.GETDAY AS GETDAY, ORDERA.DISCOUNT AS DISCOUNT, "
        "ORDERA.NOTE AS NOTE "
        "FROM ORDERA AS ORDERA "
        "LEFT JOIN CUSFAC AS CUS ON ORDERA.CUSFACID=CUS.CUSFACID "
        "LEFT JOIN SALES AS SALES ON ORDERA.SALESID=SALES.SALESID "
        "LEFT JOIN PAYWAYS AS PAYWAYS ON ORDERA.GETWAY=PAYWAYS.WAYNO");
    // There is no invoice-number field because ORDERA has no BILLNO column.
    s.fields = {Text("訂購單號", "ORDERA.ORDERNO", TMatch::Prefix),
                Dates("訂購日期", "ORDERA.ORDERDATE"),
                Text("客戶編號", "ORDERA.CUSFACNO", TMatch::Prefix),
                Text("客戶名稱", "CUS.CORP", TMatch::Contains),
                SalesPeople("ORDERA.SALESID"),
                Ways("付款方式", "ORDERA.GETWAY"),
                Text("備註", "ORDERA.NOTE", TMatch::Contains)};
    s.sorts = Sorts({{"訂購日期", "ORDER BY ORDERDATE,ORDERNO"},
                     {"訂購單號", "ORDER BY ORDERNO"},
                     {"客戶編號", "ORDER BY CUSFACNO,ORDERDATE,ORDERNO"},
                     {"業務人員", "ORDER BY SALESID,ORDERDATE,ORDERNO"},
                     {"付款方式", "ORDER BY GETWAY,ORDERDATE,ORDERNO"}},
                    k.sortCaptions);
    // The order's line table and its alias share the name ORDERS, so the added cost column reads
    // ORDERS.GOODSCOST.
    k.linesSql = SalesPrintLines("ORDERS", "ORDERS", "ORDERNO");
    k.listColumns = Columns({{"ORDERNO", "訂購單號"},
                             {"ORDERDATE", "訂購日期"},
                             {"CUSFACNO", "客戶編號"},
                             {"CORP", "客戶名稱"},
                             {"UNIFORM", "統一編號"},
                             {"NAME1", "連絡人"},
                             {"TELNUM1", "電話"},
                             {"BILLCORP", "發票抬頭"},
                             {"BIADDRESS", "發票住址"},
                             {"TRADDRESS", "送貨地址"},
                             {"SALESNAME", "業務人員"},
                             {"WAYNAME", "付款方式"},
                             {"TAX", "稅率"},
                             {"MONEYA", "未稅金額"},
                             {"TAXMONEY", "稅額"},
                             {"TMONEY", "單據金額"}});
    // HeaderRows gets three fewer pairs than the slip: no order number, invoice number, invoice
    // title or invoice address, but the delivery date added. The two rows pushed below add the
    // invoice title and address by hand.
    k.headerRows = HeaderRows("訂購單號：", "ORDERNO",
                              {{"貴寶號：", "CORP"},
                               {"客戶編號：", "CUSFACNO"},
                               {"統一編號：", "UNIFORM"},
                               {"交貨日期：", "GETDATE"},
                               {"訂購日期：", "ORDERDATE"},
                               {"交貨地址：", "TRADDRESS"}});
    // No invoice number: the invoice title starts the row, its address at 84.7.
    k.headerRows.push_back({0, 18.8, 82, QStringLiteral("發票抬頭："), QStringLiteral("BILLCORP")});
    k.headerRows.push_back(
        {84.7, 18.8, 111, QStringLiteral("發票住址："), QStringLiteral("BIADDRESS")});
    // Here SECOND holds the delivery date GETDATE, where the slip kind put the order number.
    std::vector<TSheetPlace> places = FormPlaces(0.3, 163.5, "SALESNAME");
    Rename(places, {{"DOCNO", "ORDERNO"},
                    {"SECOND", "GETDATE"},
                    {"DOCDATE", "ORDERDATE"},
                    {"ADDRESS", "TRADDRESS"}});
    // ORDERA stores neither VOUCHERNO nor BILLNO, and selectFrom does not select them, so their
    // places are dropped. The two Place lines after this dereference the returned pointer, so
    // FormPlaces must have created BILLCORP and BIADDRESS.
    Drop(places, "VOUCHERNO");
    Drop(places, "BILLNO");
    *Place(places, "BILLCORP") = {16.7, 27.0, 16.1, "BILLCORP"};
    *Place(places, "BIADDRESS") = {16.7, 124.4, 62, "BIADDRESS"};
    // The places are copied in only after the renames, drops and moves above, so any further
    // change must come before this line.
    k.places = places;
    k.voucherValue = false;
    k.terms = {"１‧上述訂購物品， 請確定。", "２‧收到訂購單如有問題，請速", "　  確認。"};
    k.pagingRule = false;
    k.discountOffOnPrePrinted = false;
    k.discountMask[0] = k.discountMask[1] = QStringLiteral("##0");
    k.discountMask[2] = QString();
    k.refusesFormatOnPrePrinted = false;
    k.prePrintedLength = 152.33;
    return k;
}

TDocPrintKind OutdatbPrintKind() {
    // The way and day fields are reset because OUTDATB stores them as PAYWAY and PAYDAY, the names
    // selectFrom below gives them.
    TDocPrintKind k = OutdataPrintKind();
    NamePrint(k, "PrintOutBForm", "銷退單", "OUTB", "OUTBNO", "OUTBDATE");
    k.wayField = QStringLiteral("PAYWAY");
    k.dayField = QStringLiteral("PAYDAY");
    TDocSearch& s = k.search;
    // The return form never writes the delivery address, the uniform number or the invoice
    // address: the customer's own values print, as the form shows them.
    s.selectFrom = QStringLiteral(
        "SELECT OUTB.OUTBNO AS OUTBNO, OUTB.OUTNO AS OUTNO, OUTB.OUTBDATE AS OUTBDATE, "
        "OUTB.CUSFACNO AS CUSFACNO, CUS.CORP AS CORP, CUS.UNIFORM AS UNIFORM, "
        "OUTB.NAME1 AS NAME1, CUS.TELNUM1 AS TELNUM1, OUTB.BILLNO AS BILLNO, "
        "OUTB.BILLCORP AS BILLCORP, CUS.BIADDRESS AS BIADDRESS, CUS.TRADDRESS AS ADDRESS2, "
        "OUTB.SALESID AS SALESID, SALES.NAMEA AS SALESNAME, OUTB.PAYWAY AS PAYWAY, "
        "PAYWAYS.WAYNAME AS WAYNAME, OUTB.PAYDAY AS PAYDAY, OUTB.TAX AS TAX, "
        "OUTB.MONEYA AS MONEYA, OUTB.OKMONEY AS OKMONEY, (OUTB.MONEYA*OUTB.TAX)/100 AS TAXMONEY, "
        "OUTB.TMONEY AS TMONEY, OUTB.VOUCHERNO AS VOUCHERNO, OUTB.DISCOUNT AS DISCOUNT, "
        "OUTB.NOTE AS NOTE "
        "FROM OUTDATB AS OUTB "
        "LEFT JOIN CUSFAC AS CUS ON OUTB.CUSFACID=CUS.CUSFACID "
        "LEFT JOIN SALES AS SALES ON OUTB.SALESID=SALES.SALESID "
        "LEFT JOIN PAYWAYS AS PAYWAYS ON OUTB.PAYWAY=PAYWAYS.WAYNO");
    // With false, the print screen neither searches nor sorts by the returned slip number, unlike
    // the return's query dialog.
    s.fields = ReturnFields(false);
    s.sorts = ReturnSorts(false, k.sortCaptions);
    k.linesSql = SalesPrintLines("OUTDATBS", "OUTBS", "OUTBNO");
    k.listColumns = Columns({{"OUTBNO", "銷退單號"},
                             {"OUTNO", "銷貨單號"},
                             {"OUTBDATE", "銷退日期"},
                             {"CUSFACNO", "客戶編號"},
                             {"CORP", "客戶名稱"},
                             {"UNIFORM", "統一編號"},
                             {"NAME1", "負責人"},
                             {"TELNUM1", "電話"},
                             {"BILLNO", "發票號碼"},
                             {"BILLCORP", "發票名稱"},
                             {"BIADDRESS", "發票住址"},
                             {"ADDRESS2", "送貨地址"},
                             {"SALESNAME", "業務人員"},
                             {"WAYNAME", "付款方式"},
                             {"TAX", "稅率"},
                             {"MONEYA", "未稅金額"},
                             {"OKMONEY", "已沖金額"},
                             {"TAXMONEY", "稅額"},
                             {"TMONEY", "單據金額"}});
    // The delivery-address row reads ADDRESS2, the alias selectFrom gives the customer's
    // TRADDRESS. The number row after the customer fields shows the returned slip OUTNO.
    k.headerRows = HeaderRows("銷退單號：", "OUTBNO",
                              {{"貴寶號：", "CORP"},
                               {"客戶編號：", "CUSFACNO"},
                               {"統一編號：", "UNIFORM"},
                               {"銷貨單號：", "OUTNO"},
                               {"銷退日期：", "OUTBDATE"},
                               {"交貨地址：", "ADDRESS2"},
                               {"發票號碼：", "BILLNO"},
                               {"發票抬頭：", "BILLCORP"},
                               {"發票住址：", "BIADDRESS"}});
    // SECOND holds the returned slip OUTNO and ADDRESS holds the ADDRESS2 alias. The WAYNAME and
    // DAYTEXT places are then moved to new positions.
    std::vector<TSheetPlace> places = FormPlaces(0.3, 163.5, "SALESNAME");
    Rename(places, {{"DOCNO", "OUTBNO"},
                    {"SECOND", "OUTNO"},
                    {"DOCDATE", "OUTBDATE"},
                    {"ADDRESS", "ADDRESS2"}});
    *Place(places, "WAYNAME") = {99.5, 76.5, 17, "WAYNAME"};
    *Place(places, "DAYTEXT") = {99.5, 94.5, 20, "DAYTEXT"};
    k.places = places;
    k.terms = kReturnTerms;
    // Index 0 stays false as on the slip; indexes 1 and 2 are true here, where the slip left index
    // 2 false.
    k.noteGated[0] = false;
    k.noteGated[1] = k.noteGated[2] = true;
    k.discountOffOnPrePrinted = false;
    k.refusesFormatOnPrePrinted = false;
    k.prePrintedLength = 152.33;
    return k;
}
