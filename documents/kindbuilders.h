// Small builders the members write their query and print kinds with, so that each kind reads as
// a table of captions and columns and the members do not each keep a copy.
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "documents/docprint.h"
#include "documents/docquery.h"

namespace kindbuild {

using Pairs = std::initializer_list<std::pair<const char*, const char*>>;

inline const QString kPayWays = QStringLiteral("SELECT WAYNO, WAYNAME FROM PAYWAYS ORDER BY WAYNO");

inline TSearchField Text(const char* caption, const char* column, TMatch match,
                         bool onLines = false) {
    return {QString::fromUtf8(caption), QString::fromUtf8(column), match, onLines, {}};
}
inline TSearchField Dates(const char* caption, const char* column) {
    return {QString::fromUtf8(caption), QString::fromUtf8(column), TMatch::DateRange, false, {}};
}
inline TSearchField Ways(const char* caption, const char* column) {
    return {QString::fromUtf8(caption), QString::fromUtf8(column), TMatch::Code, false, kPayWays};
}
// Adds the "(明細)" fields on the lines table alias after the header fields.
inline void AddLineFields(std::vector<TSearchField>& fields, const char* alias) {
    for (const auto& [caption, column] :
         {std::pair{"(明細)產品編號", "GOODSNO"}, std::pair{"(明細)產品名稱", "GOODSNAME"},
          std::pair{"(明細)備註", "NOTE"}})
        fields.push_back({QString::fromUtf8(caption),
                          QString::fromUtf8(alias) + QLatin1Char('.') + QLatin1String(column),
                          TMatch::Contains,
                          true,
                          {}});
}

// The sort choices; captions is set to their captions, in order.
inline std::vector<TSortChoice> Sorts(Pairs list, QStringList& captions) {
    std::vector<TSortChoice> out;
    captions.clear();
    for (const auto& [caption, order] : list) {
        out.push_back({QString::fromUtf8(caption), QString::fromUtf8(order)});
        captions << QString::fromUtf8(caption);
    }
    return out;
}

// A kind's search dialog ("進貨單查詢畫面" for "進貨單"): it lists the numbered documents of
// header alias `alias`, by date and number unless the user sorts otherwise.
inline TDocQueryKind QueryKind(const char* formName, const char* doc, const char* alias,
                               const char* noField, const char* dateField) {
    TDocQueryKind k;
    k.formName = QLatin1String(formName);
    k.caption = QString::fromUtf8(doc) + QStringLiteral("查詢畫面");
    k.noField = QLatin1String(noField);
    k.search.where = QStringLiteral("WHERE %1.%2 IS NOT NULL").arg(QLatin1String(alias), k.noField);
    k.search.defaultSort =
        QStringLiteral("ORDER BY %1,%2").arg(QLatin1String(dateField), k.noField);
    return k;
}

// Names a print screen after its document ("進貨單列印畫面", titled "【進貨單】") over the
// numbered documents of header alias `alias`, by date and number unless the user sorts otherwise.
// A kind built from another's screen is renamed with it too.
inline void NamePrint(TDocPrintKind& k, const char* formName, const char* doc, const char* alias,
                      const char* noField, const char* dateField) {
    k.formName = QLatin1String(formName);
    k.caption = QString::fromUtf8(doc) + QStringLiteral("列印畫面");
    k.titleWord = QStringLiteral("【") + QString::fromUtf8(doc) + QStringLiteral("】");
    k.noField = QLatin1String(noField);
    k.search.where = QStringLiteral("WHERE %1.%2 IS NOT NULL").arg(QLatin1String(alias), k.noField);
    k.search.defaultSort =
        QStringLiteral("ORDER BY %1,%2").arg(QLatin1String(dateField), k.noField);
}

// A print screen named by NamePrint; `wayField` and `dayField` name the payment term it shows.
inline TDocPrintKind PrintKind(const char* formName, const char* doc, const char* alias,
                               const char* noField, const char* dateField, const char* wayField,
                               const char* dayField) {
    TDocPrintKind k;
    NamePrint(k, formName, doc, alias, noField, dateField);
    k.wayField = QLatin1String(wayField);
    k.dayField = QLatin1String(dayField);
    return k;
}

inline std::vector<DBGridColumn> Columns(Pairs list) {
    std::vector<DBGridColumn> out;
    for (const auto& [field, title] : list)
        out.emplace_back(QString::fromUtf8(field), QString::fromUtf8(title), 90);
    return out;
}

// The "多功查詢" lines of one document on the lines table alias keyed by key.
inline QString QueryLines(const char* table, const char* alias, const char* key, bool discount) {
    return QStringLiteral(
               "SELECT %2.%3 %3, %2.SUBNO SUBNO, %2.GOODSNO GOODSNO, "
               "%2.GOODSNAME GOODSNAME, %2.QTY QTY, %2.PRICE PRICE, %2.NOTE NOTE%4 "
               "FROM %1 %2 WHERE %2.%3 = :NO ORDER BY %3,SUBNO")
        .arg(QString::fromUtf8(table), QString::fromUtf8(alias), QString::fromUtf8(key),
             discount ? QStringLiteral(", %1.DISCOUNT DISCOUNT").arg(QString::fromUtf8(alias))
                      : QString());
}
// Their grid columns; the line discount shows as a percentage.
inline std::vector<DBGridColumn> QueryLineColumns(bool discount, const char* priceTitle = "單價") {
    std::vector<DBGridColumn> out = Columns({{"GOODSNO", "產品編號"},
                                             {"GOODSNAME", "產品名稱"},
                                             {"QTY", "數量"},
                                             {"PRICE", priceTitle}});
    if (discount) {
        out.emplace_back(QStringLiteral("DISCOUNT"), QStringLiteral("明細折扣(%)"), 90);
        out.back().DisplayFormat = QStringLiteral("###%");
    }
    out.emplace_back(QStringLiteral("NOTE"), QStringLiteral("備註"), 90);
    return out;
}

// The lines statement of a print on the member's lines table; extra adds columns to the select.
inline QString PrintLines(const char* table, const char* alias, const char* key,
                          const QString& extra = {}) {
    return QStringLiteral(
               "SELECT %2.%3 AS %3, %2.STOREID AS STOREID, STORE.STORENAME AS STORENAME, "
               "%2.GOODSID AS GOODSID, %2.SUBNO AS SUBNO, %2.GOODSNO AS GOODSNO, "
               "%2.CFGOODSNO AS CFGOODSNO, %2.GOODSNAME AS GOODSNAME, %2.FORMATA AS FORMATA, "
               "%2.QTY AS QTY, %2.PRICE AS PRICE, %2.DISCOUNT AS DISCOUNT, %2.NOTE AS NOTE, "
               "%2.QTYU AS QTYU, %2.UNIT AS UNIT, %2.PRICEU AS PRICEU, "
               "%2.PRICEU*%2.QTYU*%2.DISCOUNT/100 AS TPRICE%4 "
               "FROM %1 AS %2 INNER JOIN STORE AS STORE ON %2.STOREID=STORE.STOREID "
               "WHERE %2.%3 = :NO ORDER BY %2.%3, %2.SUBNO")
        .arg(QString::fromUtf8(table), QString::fromUtf8(alias), QString::fromUtf8(key), extra);
}

// The plain layouts' header band: the number first, then three rows of three (an empty label
// leaves its cell out); the partner row's third cell is narrowed for the phone at its right end.
inline std::vector<TSheetText> HeaderRows(const char* noLabel, const char* noField, Pairs rest) {
    std::vector<TSheetText> rows{
        {0, 3.2, 70, QString::fromUtf8(noLabel), QString::fromUtf8(noField)}};
    const double ys[] = {8.7, 13.8, 18.8};
    const double xs[] = {0, 70, 128}, ws[] = {68, 56, 68};
    int i = 0;
    for (const auto& [label, field] : rest) {
        if (*label)
            rows.push_back({xs[i % 3], ys[i / 3], ws[i % 3], QString::fromUtf8(label),
                            QString::fromUtf8(field)});
        ++i;
    }
    rows[3].w = 38;
    rows.push_back({168, 8.7, 28, QStringLiteral("電話："), QStringLiteral("TELNUM1")});
    return rows;
}

// The pre-printed form's places. Stand-in names that each kind renames: DOCNO, SECOND (under
// the number), DOCDATE, ADDRESS; the print date and page sit where the member's form has them.
inline std::vector<TSheetPlace> FormPlaces(double dateY, double dateX, const char* person) {
    return {
        {0, 26.7, 60, "DOCNO"},
        {dateY, dateX, 25, "PRINTDATE"},
        {dateY, 187.4, 7.9, "PAGE", true},
        {6.9, 25.7, 46, "CORP"},
        {6.9, 73.6, 48, "CUSFACNO"},
        {6.6, 123.3, 42, "UNIFORM"},
        {6.6, 166.7, 30, "TELNUM1"},
        {11.6, 27.3, 45, "SECOND"},
        {11.9, 73.8, 48, "DOCDATE"},
        {11.9, 124.1, 72, "ADDRESS"},
        {16.4, 27.3, 39, "BILLNO"},
        {16.7, 67.7, 65, "BILLCORP"},
        {16.7, 134.1, 62, "BIADDRESS"},
        {99.5, 24.9, 50, "VOUCHERNO"},
        {99.7, 76.5, 17, "WAYNAME"},
        {99.7, 93.7, 20, "DAYTEXT"},
        {99.7, 116.1, 14.6, "MONEYA", true},
        {104.0, 26.2, 45, "NAME1"},
        {104.2, 60.1, 16.4, "DISCOUNT", true, "#,##0"},
        {104.0, 107.7, 18.8, "TAXMONEY", true, "#,##0"},
        {108.5, 69.9, 6.6, "TAX", true, {}, "%"},
        {108.5, 117.2, 14.0, "TMONEY", true, "#,##0"},
        {108.7, 25.9, 40, QString::fromUtf8(person)},
        {113.8, 25.4, 142.9, "NOTE"},
    };
}

inline TSheetPlace* Place(std::vector<TSheetPlace>& places, const char* field) {
    for (TSheetPlace& p : places)
        if (p.field == QLatin1String(field)) return &p;
    return nullptr;
}
// Renames each listed place, in list order.
inline void Rename(std::vector<TSheetPlace>& places, Pairs fromTo) {
    for (const auto& [from, to] : fromTo)
        if (TSheetPlace* p = Place(places, from)) p->field = QString::fromUtf8(to);
}
inline void Drop(std::vector<TSheetPlace>& places, const char* field) {
    std::erase_if(places, [&](const TSheetPlace& p) { return p.field == QLatin1String(field); });
}

// The header fields "不要印金額" hides, with the discount.
inline const QStringList kAmountFields = {"MONEYA", "TAXMONEY", "TMONEY", "DISCOUNT"};

// The terms of the return slips, bought and sold alike.
inline const QStringList kReturnTerms = {"１‧上列貨品之貨品名稱、規格、", "　　數量經點收無誤。",
                                         "２‧請於一星期內通知驗收結果，", "　　逾期概不退貨。",
                                         "３‧買方未付清貨款前，本單所列", "　　貨品為本公司所有。"};

}  // namespace kindbuild
