// The goods line of a trading document: its defaults, its goods, line number and small-unit
// values at its save, and the product the grid shows.
#include "documents/lineentry.h"

#include <cmath>

#include "core/boundstatement.h"
#include "core/rounding.h"
#include "core/systemsettings.h"
#include "documents/returnedqty.h"
#include "platform/db/dataset/abort.h"

QString NextSubNo(const QString& highest) {
    if (highest.isEmpty()) return QStringLiteral("0");
    return QString(QChar(highest.at(0).unicode() + 1));
}

void ConvertToSmallUnit(int unitId, double qtyU, double priceU, double unit12, double unit23,
                        double& qty, double& price) {
    if (unit12 == 0) unit12 = 1;
    if (unit23 == 0) unit23 = 1;
    switch (unitId) {
        case 1:
            qty = qtyU * unit23 * unit12;
            price = priceU / unit23 / unit12;
            break;
        case 2:
            qty = qtyU * unit23;
            price = priceU / unit23;
            break;
        case 3:
            qty = qtyU;
            price = priceU;
            break;
        default:
            break;
    }
}

bool StoppedGoodsRefused(TDatabase& db) {
    return ReadSystemsText(db, QStringLiteral("STOPP")) == QStringLiteral("N");
}

LineEntry::LineEntry(const CoreContext& ctx, TTable& lines, const TDocNames& names)
    : ctx_(ctx), lines_(lines), names_(names) {}

bool LineEntry::CarriesReturns() const {
    return lines_.FindField(QStringLiteral("QTYT3")) != nullptr;
}

void LineEntry::NewLineDefaults() const {
    const QVariant storeId = ReadSystemsValue(*ctx_.database, QStringLiteral("STOREID"));
    if (storeId.isValid() && lines_.FindField(QStringLiteral("STOREID")))
        lines_.SetFieldValue(QStringLiteral("STOREID"), storeId);
    if (lines_.FindField(QStringLiteral("DISCOUNT")))
        lines_.SetFieldValue(QStringLiteral("DISCOUNT"), 100);
    if (CarriesReturns()) lines_.SetFieldValue(QStringLiteral("QTYT3"), 0);
    lines_.SetFieldValue(QStringLiteral("QTYU"), 1);
    lines_.SetFieldValue(QStringLiteral("UNITID"), 1);
}

void LineEntry::RefuseReturnedLine() const {
    if (!CarriesReturns() || lines_.FieldValue(QStringLiteral("QTYT3")).toDouble() <= 0) return;
    ctx_.tell(ReturnedLineRefusal());
    Abort();
}

QVariantList LineEntry::Store(const QString& docNo, const QString& numberFrom,
                              const LineReads& reads) const {
    // The goods, the document's last line number when the line is numbered, and the kind's own
    // reads in one statement: on a server every statement of a typed line is a round trip.
    QStringList columns{QStringLiteral("GOODSID"), QStringLiteral("UNIT12"),
                        QStringLiteral("UNIT23")};
    if (!numberFrom.isEmpty())
        columns << QStringLiteral("(SELECT MAX(SUBNO) FROM %1 WHERE %2 = :DOC)")
                       .arg(numberFrom, names_.noField);
    const qsizetype firstRead = columns.size();
    columns << reads.columns;
    QString sql = QStringLiteral("SELECT %1 FROM GOODS WHERE GOODSNO = :NO")
                      .arg(columns.join(QStringLiteral(", ")));
    if (names_.lineGoodsHonoursStop && StoppedGoodsRefused(*ctx_.database))
        sql += QStringLiteral(" AND STOPMARK = 'False'");
    BoundParams params{{"NO", lines_.FieldValue(QStringLiteral("GOODSNO")).toString()}};
    if (!numberFrom.isEmpty()) params.emplace_back("DOC", docNo);
    params.insert(params.end(), reads.params.begin(), reads.params.end());
    // One-row reads on the path of every typed line go through the light statement.
    const auto goods = RowBound(*ctx_.database, sql, params);
    if (!goods) {
        ctx_.tell(names_.texts.noGoodsRefusal);
        Abort();
    }
    // The line moves the goods its number names: a number typed and left without a choice in the
    // picker kept no goods id, or the id of the goods typed over.
    if (lines_.FieldValue(QStringLiteral("GOODSID")).toLongLong() != goods->at(0).toLongLong())
        lines_.SetFieldValue(QStringLiteral("GOODSID"), goods->at(0));
    if (!numberFrom.isEmpty())
        lines_.SetFieldValue(QStringLiteral("SUBNO"), NextSubNo(goods->at(3).toString()));
    double qty = lines_.FieldValue(QStringLiteral("QTY")).toDouble();
    double price = lines_.FieldValue(QStringLiteral("PRICE")).toDouble();
    ConvertToSmallUnit(lines_.FieldValue(QStringLiteral("UNITID")).toInt(),
                       lines_.FieldValue(QStringLiteral("QTYU")).toDouble(),
                       lines_.FieldValue(QStringLiteral("PRICEU")).toDouble(),
                       goods->at(1).toDouble(), goods->at(2).toDouble(), qty, price);
    const auto kept = [this](double v) { return names_.roundsLineValues ? RoundDec(6, v) : v; };
    for (const char* f : {"PRICEU", "QTYU"})
        lines_.SetFieldValue(QString::fromUtf8(f),
                             kept(lines_.FieldValue(QString::fromUtf8(f)).toDouble()));
    lines_.SetFieldValue(QStringLiteral("QTY"), kept(qty));
    lines_.SetFieldValue(QStringLiteral("PRICE"), kept(price));
    return goods->mid(firstRead);
}

void LineEntry::ShowTotal() const {
    const double d = lines_.FindField(QStringLiteral("DISCOUNT"))
                         ? std::nearbyint(lines_.FieldValue(QStringLiteral("DISCOUNT")).toDouble())
                         : 100;
    lines_.SetFieldValue(
        QStringLiteral("TPRICE"),
        RoundDec(6, lines_.FieldValue(QStringLiteral("QTY")).toDouble() *
                        lines_.FieldValue(QStringLiteral("PRICE")).toDouble() * d / 100));
}
