// The goods picker's statement: one line per condition that is set, in the picker's order.
#include "basicdata/goodssearch.h"

#include "platform/db/dataset/query.h"

// Puts a backslash before each backslash, percent and underscore, so "10%_a" becomes "10\%\_a".
// Each LIKE line in Apply declares backslash as its escape character.
QString LikeLiteral(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
        out += c;
    }
    return out;
}

// Lines are added in the picker's order. The parameter values are collected and set only after the
// last line is added, once every named parameter appears in the statement.
void GoodsSearch::Apply(TQuery& query) const {
    query.Close();
    query.SQL().Clear();
    query.SQL().Add(QStringLiteral("SELECT * FROM GOODS WHERE GOODSNO LIKE :GOODSNO ESCAPE '\\'"));
    QList<QPair<QString, QString>> params;
    // The number condition is always present; an empty prefix becomes "%", which matches every
    // number.
    params << qMakePair(QStringLiteral("GOODSNO"), LikeLiteral(numberPrefix) + u'%');
    if (!nameContains.isEmpty()) {
        query.SQL().Add(QStringLiteral(" AND GOODSNAME LIKE :GOODSNAME ESCAPE '\\'"));
        params << qMakePair(QStringLiteral("GOODSNAME"), u'%' + LikeLiteral(nameContains) + u'%');
    }
    // With both types set, either one matches; with only one set, that one alone matches.
    if (!type1.isEmpty() && !type2.isEmpty()) {
        query.SQL().Add(QStringLiteral(" AND (GOODSTYPE=:GOODSTYPE1 OR GOODSTYPE=:GOODSTYPE2)"));
        params << qMakePair(QStringLiteral("GOODSTYPE1"), type1)
               << qMakePair(QStringLiteral("GOODSTYPE2"), type2);
    } else if (!type1.isEmpty() || !type2.isEmpty()) {
        query.SQL().Add(QStringLiteral(" AND GOODSTYPE=:GOODSTYPE"));
        params << qMakePair(QStringLiteral("GOODSTYPE"), type1.isEmpty() ? type2 : type1);
    }
    if (!specContains.isEmpty()) {
        query.SQL().Add(QStringLiteral(" AND FORMATA LIKE :FORMATA ESCAPE '\\'"));
        params << qMakePair(QStringLiteral("FORMATA"), u'%' + LikeLiteral(specContains) + u'%');
    }
    if (!validOn.isEmpty()) {
        query.SQL().Add(
            QStringLiteral(" AND ((STARTDATE IS NULL)OR(STARTDATE<=:NOWDATE)) AND ((OVERDATE IS "
                           "NULL)OR(OVERDATE>=:NOWDATE))"));
        params << qMakePair(QStringLiteral("NOWDATE"), validOn);
    }
    if (!includeStopped) query.SQL().Add(QStringLiteral(" AND STOPMARK= 'False'"));
    // Any value other than -1 and 0 filters by warehouse. The store number is written into the
    // text with arg rather than bound as a parameter.
    if (storeFilter != -1 && storeFilter != 0) {
        // Goods stocked in the warehouse, and packages valid today, which keep no stock.
        query.SQL().Add(
            QStringLiteral(" AND ((GOODSID IN (SELECT GOODSID FROM STOCK WHERE STOREID=%1))"
                           " OR (GOODSID IN (Select GOODSID From GOODS WHERE GOODSTYPE IN "
                           "('S','G') AND STARTDATE <=:TODAY AND OVERDATE >=:TODAY)))")
                .arg(storeFilter));
        params << qMakePair(QStringLiteral("TODAY"), today);
    }
    query.SQL().Add(QStringLiteral(" ORDER BY GOODSNO"));
    // Every value, the dates included, is bound as a string.
    for (const auto& [name, value] : params) query.ParamByName(name)->SetAsString(value);
}
