// What the slip print dialog reads for one business slip: the six document kinds it serves (known
// by the dialog's caption), the header of a slip with its customer or vendor row, the numbers a
// continuous run selects, the lines, and the texts the sheets print from them (payment way, note,
// salesperson, totals). Every typed number and date reaches SQL bound.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

class TDatabase;

struct SlipKind {
    enum Id { Receiving, PurchaseReturn, SalesSlip, SalesReturn, PurchaseOrder, CustomerOrder };
    Id id;
    QString caption;       // "進貨單列印條件"
    QString header;        // INDATA
    QString lines;         // INDATAS
    QString noField;       // INNO
    QString dateField;     // INDATE
    QString noLabel;       // "進貨單號："
    QString noRange;       // "進貨單號－進貨單號"
    QString dateRange;     // "進貨日期－進貨日期"
    QString partnerDate;   // "客戶編號＋進貨日期"
    QString title;         // "【 進 貨 單 】"
    QString shortName;     // "進貨" (date captions)
    QString relatedField;  // the document it came from (BUYNO); the orders' own number
    QString relatedLabel;  // "採購單號："
    bool vendor;           // a vendor's document: the buyer signs, "廠商編號："
    QString wayField;      // PAYWAY or GETWAY

    bool isOrder() const { return id == PurchaseOrder || id == CustomerOrder; }
};

// The six kinds, in the order of the dialog's kind table.
const std::vector<SlipKind>& SlipKinds();
// The kind whose caption is exactly caption; none for any other text.
const SlipKind* SlipKindByCaption(const QString& caption);

// One slip's header row and its customer or vendor row. value() reads a name the way the joined
// header query of the sheets reads it: the header's field where the header has one, the
// partner's otherwise (TRADDRESS and GETDAY of a receiving are the vendor's); partner() reads the
// partner's own.
struct SlipHeader {
    QVariantMap head;
    QVariantMap partnerRow;
    QVariant value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString().trimmed(); }
    double number(const QString& field) const { return value(field).toDouble(); }
    QVariant partner(const QString& field) const;
};

// The header of a slip by its number; none when the number matches nothing, the slip has no
// lines or its customer or vendor row is gone (the sheets print nothing then).
std::optional<SlipHeader> ReadSlipHeader(TDatabase& db, const SlipKind& kind, const QString& no);

// The selection of a continuous run, as typed; an empty edit (or an empty date mask) adds no
// condition.
struct SlipRunSelection {
    enum Mode { Numbers, Dates, PartnerAndDate } mode = Numbers;
    QString fromNo, toNo;
    QString fromDate, toDate;
    QString partnerNo, date;
};
// The slips of a run that have a customer or vendor row, in number order.
QStringList SlipRunNumbers(TDatabase& db, const SlipKind& kind, const SlipRunSelection& selection);

// One printed line: the line's own copies of goods number, name and format (規格), and its
// amount price × quantity × discount / 100, unrounded.
struct SlipLine {
    QString goodsNo, goodsName, format, unit, note;
    double qty = 0, price = 0, discount = 100;
    double amount() const { return price * qty * discount / 100.0; }
};
// The lines of a slip whose goods still exist, in entry order.
std::vector<SlipLine> ReadSlipLines(TDatabase& db, const SlipKind& kind, const QString& no);

// "現金", "貨到 30日", "月結", "其他", or "Local L/C" for any other way, the empty one too.
QString PayWayText(const QString& way, double days);
// The first two lines of a note joined without a separator.
QString SlipNoteText(const QString& note);
// The salesperson's name; empty when the salesperson is gone.
QString SalespersonName(TDatabase& db, const QVariant& salesId);

// The money a sheet prints under the lines.
struct SlipTotals {
    double beforeTax = 0;  // MONEYA; an order's sum of its rounded line amounts
    double tax = 0;        // RoundDec(0, TAX × MONEYA / 100)
    double withTax = 0;    // TMONEY; an order's tax plus total
};
// The documents' stored amounts; an order, which keeps no total, from its lines.
SlipTotals ComputeSlipTotals(const SlipKind& kind, const SlipHeader& header,
                             const std::vector<SlipLine>& lines);
