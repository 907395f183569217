// The plain and pre-printed slip sheets: their bands, positions and fonts, and how one slip's
// values reach their labels.
#include "printing/slipsheets.h"

#include <QFontMetricsF>
#include <QImage>
#include <stdexcept>

#include "core/displayformats.h"
#include "platform/report/memorydatasource.h"
#include "platform/report/reportcontext.h"
#include "platform/report/reportdocument.h"
#include "platform/text/big5.h"
#include "platform/text/formatfloat.h"

namespace {

// kMing is the face of every label and field; kThinMing is used only for the plain sheet's summary
// labels.
const QString kMing = QStringLiteral("新細明體");
const QString kThinMing = QStringLiteral("細明體");
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

// Item height in millimetres from the point size: 11 pt gives 4.95 mm.
double TextHeight(double points) { return points * 0.45; }

// Item, setText and show find items by the name set here.
ReportItem& Label(ReportBand& band, const char* name, double x, double y, double w,
                  const QString& text, double size, Qt::Alignment align = kLeft,
                  const QString& font = kMing) {
    ReportItem& i = band.addLabel(x, y, w, TextHeight(size), text, ReportFont(font, size), align);
    i.name = QString::fromLatin1(name);
    return i;
}

// A caption grows to its text, as the designed captions do, so that none is cut; a centred one
// keeps its centre.
ReportItem& Caption(ReportBand& band, const char* name, double x, double y, double w,
                    const QString& text, double size) {
    ReportItem& i = Label(band, name, x, y, w, text, size);
    // A 1×1 image at 72 dots per inch makes the font metrics come out in points. ×25.4/72 turns
    // them into millimetres, so an advance of 36 pt needs 12.7 mm.
    QImage points(1, 1, QImage::Format_Mono);
    points.setDotsPerMeterX(int(72 / 0.0254));
    points.setDotsPerMeterY(int(72 / 0.0254));
    const double needed =
        QFontMetricsF(i.font.toQFont(), &points).horizontalAdvance(text) * 25.4 / 72;
    // The caption only grows, to the right; its x is kept, and a text that fits keeps the designed
    // width.
    if (needed > w) i.rect.setWidth(needed);
    return i;
}

// Binds the item to a line-source column by name; the mask formats the value.
ReportItem& Field(ReportBand& band, const char* name, double x, double y, double w,
                  const char* field, const QString& mask, double size, Qt::Alignment align) {
    ReportItem& i = band.addField(x, y, w, TextHeight(size), QString::fromLatin1(field), mask,
                                  ReportFont(kMing, size), align);
    i.name = QString::fromLatin1(name);
    return i;
}

// A vertical rule at x from the band's top down to height.
ReportItem& Rule(ReportBand& band, const char* name, double x, double height) {
    ReportItem& i = band.addLine(x, 0, x, height);
    i.name = QString::fromLatin1(name);
    return i;
}

QString Blanks(int n) { return QString(n, QLatin1Char(' ')); }

// The amount of a line as the sheets' calculated field gives it: unrounded.
void AddLineRows(MemoryDataSource& source, const std::vector<SlipLine>& lines) {
    // The values must follow the column order of setLines, with the unrounded amount last as
    // OUTMONEY.
    for (const SlipLine& l : lines)
        source.addRow({l.goodsNo, l.goodsName, l.format, l.unit, l.qty, l.price, l.discount, l.note,
                       l.amount()});
}

// "A 21 22 23 19 29" of a kind in each way (plain sheet).
struct KindLabels {
    // Each text already carries its caption. The Shown flags decide whether the plain sheet prints
    // the label at all.
    QString related;  // 21; empty: not printed
    bool relatedShown = true;
    QString own;  // 22
    bool ownShown = true;
    QString date, delivery, invoiceNo, partnerCaption, uniform, invoiceAddress;
};

// Starts from the texts that every way shares, then lets the way override some of them. The
// ownership of f.kind stays with the caller.
KindLabels PlainKindLabels(const SlipFill& f, SlipFillWay way) {
    const SlipKind& k = *f.kind;
    const SlipHeader& h = f.header;
    KindLabels l;
    // Built even for orders, where a single preview then hides it.
    l.related = k.relatedLabel + h.text(k.relatedField);
    l.own = k.noLabel + h.text(k.noField);
    l.date = k.shortName + QStringLiteral("日期：") + h.text(k.dateField);
    // A vendor is never called a customer on the sheet.
    l.partnerCaption = k.vendor ? QStringLiteral("廠商編號：") : QStringLiteral("客戶編號：");
    l.uniform = h.text(QStringLiteral("UNIFORM"));
    l.invoiceAddress = h.text(QStringLiteral("BIADDRESS"));
    // Orders have no invoice, so the label's text is empty.
    l.invoiceNo = k.isOrder() ? QString() : QStringLiteral("發票號碼：") + h.text("BILLNO");
    // Receiving and purchase orders print ADDRESS2 as the delivery address, the other kinds
    // TRADDRESS, unless the way overrides it below.
    const bool ownAddress2 = k.id == SlipKind::Receiving || k.id == SlipKind::PurchaseOrder;
    QString delivery =
        h.text(ownAddress2 ? QStringLiteral("ADDRESS2") : QStringLiteral("TRADDRESS"));
    switch (way) {
        case SlipFillWay::SinglePreview:
            if (k.isOrder()) l.relatedShown = false;
            // A sales return's single preview takes the uniform number and invoice address from
            // the partner row, because value() would prefer the header's own fields.
            if (k.id == SlipKind::SalesReturn) {
                l.uniform = h.partner(QStringLiteral("UNIFORM")).toString().trimmed();
                l.invoiceAddress = h.partner(QStringLiteral("BIADDRESS")).toString().trimmed();
            }
            break;
        case SlipFillWay::ContinuousPreview:
            // A continuous preview of a sales return switches to ADDRESS2.
            if (k.id == SlipKind::SalesReturn) delivery = h.text(QStringLiteral("ADDRESS2"));
            if (k.isOrder()) l.ownShown = false;
            break;
        case SlipFillWay::Save:
            // A saved slip always uses TRADDRESS, even for receiving and purchase orders.
            delivery = h.text(QStringLiteral("TRADDRESS"));
            if (k.isOrder()) l.ownShown = false;
            break;
        case SlipFillWay::DirectPrint:
            break;
    }
    // The caption is added only after the way has picked the address.
    l.delivery = QStringLiteral("交貨地址：") + delivery;
    return l;
}

}  // namespace

// --- TSlipSheet

TSlipSheet::TSlipSheet() = default;
TSlipSheet::~TSlipSheet() = default;

ReportItem& TSlipSheet::Item(const QString& name) const {
    ReportItem* i = report.item(name);
    // An unknown name throws instead of returning a null item, so a misspelt name fails on its
    // first use.
    if (!i) throw std::logic_error("slip sheet item missing: " + name.toStdString());
    return *i;
}

void TSlipSheet::setLines(const std::vector<SlipLine>& lines) {
    // Drops the last prepared document, so a reference returned by an earlier Prepare is no longer
    // valid after this call.
    document_.reset();
    // These names are what the Field items bind to, and they follow AddLineRows' value order.
    lines_ = std::make_unique<MemoryDataSource>(QStringList{"GOODSNO", "GOODSNAME", "FORMATA",
                                                            "UNIT", "QTYU", "PRICEU", "DISCOUNT_1",
                                                            "NOTE_1", "OUTMONEY"});
    AddLineRows(*lines_, lines);
    // The report reads the rows through a plain pointer, while lines_ owns them.
    report.setSource(lines_.get());
}

int TSlipSheet::LineCount() const { return lines_ ? lines_->rowCount() : 0; }

ReportDocument& TSlipSheet::Prepare() {
    // A sheet that never had lines set gets an empty source, so it prepares a page with its bands
    // but no rows.
    if (!lines_) setLines({});
    // Each call builds a new document and replaces the last one. The reference stays valid until
    // the next Prepare or setLines.
    document_ = std::make_unique<ReportDocument>(report);
    document_->prepare();
    return *document_;
}

// --- TPG4FORM

TPG4FORM::TPG4FORM() {
    report.caption = QStringLiteral("TPG4FORM");
    // The paper is 210 × 139.5, with margins in the same top, bottom, left, right order as
    // PG4FormSetup passes them. w is the width inside the margins.
    report.page = PageSetup::custom(210, 139.5).withMargins(5, 10, 5, 3);
    const double w = report.page.contentWidth();

    ReportBand& head = report.pageHeader();
    head.height = 32.0;
    // Empty until Fill puts the print date in.
    Label(head, "PAGEHEAD", 130.5, 1.1, 50, QString(), 11, kRight);
    head.addSystemValue(140, 7.1, 47.4, TextHeight(11), ReportItem::System::PageNumber,
                        QStringLiteral("頁 次："), ReportFont(kMing, 11), kRight)
        .name = QStringLiteral("QRSysData1");
    Label(head, "RPTNM", 0, 1.1, w, QString(), 14, kCentre);
    // The title shown until Fill replaces it with the kind's own title.
    Label(head, "QRLabel15", 1.9, 1.3, 45, QStringLiteral("【 銷 貨 單 】"), 11);
    // The header labels stay empty until Fill sets them. The left column starts near 2 and the
    // right one at 107.7.
    Label(head, "QRLabel22", 2.1, 7.1, 100, QString(), 11);
    Label(head, "QRLabel21", 107.7, 7.1, 90, QString(), 11);
    Label(head, "QRLabel17", 2.1, 12.2, 100, QString(), 11);
    Label(head, "QRLabel16", 107.7, 12.2, 90, QString(), 11);
    Label(head, "QRLabel32", 1.9, 16.9, 100, QString(), 11);
    Label(head, "QRLabel23", 107.7, 16.9, 50, QString(), 11);
    Label(head, "QRLabel31", 159.5, 16.9, 42, QString(), 11);
    Label(head, "QRLabel20", 1.9, 22.0, 100, QString(), 11);
    Label(head, "QRLabel18", 107.7, 22.0, 94, QString(), 11);
    Label(head, "QRLabel19", 1.9, 26.7, 100, QString(), 11);
    Label(head, "QRLabel29", 107.7, 26.7, 94, QString(), 11);

    ReportBand& cols = report.columnHeader();
    cols.height = 8.5;
    cols.addFrame(0, 0, w, 8.5, Qt::DashDotDotLine).name = QStringLiteral("ColumnFrame");
    // The column rules sit at the same x as the detail rules, so the grid lines continue from the
    // header into each row. PG4FormSetup hides them in pairs.
    Rule(cols, "QRShape4", 26.7, 8.5);
    Rule(cols, "QRShape19", 72.0, 8.5);
    Rule(cols, "QRShape5", 99.5, 8.5);
    Rule(cols, "QRShape6", 109.5, 8.5);
    Rule(cols, "QRShape7", 127.5, 8.5);
    Rule(cols, "QRShape8", 151.1, 8.5);
    Rule(cols, "QRShape9", 160.1, 8.5);
    Rule(cols, "QRShape10", 181.8, 8.5);
    // The captions widen to their text, so a long one is not cut.
    Caption(cols, "QRLabel1", 4.5, 1.9, 19.3, QStringLiteral("產 品 編 號"), 11);
    Caption(cols, "QRLabel2", 32.3, 1.9, 28.8, QStringLiteral("產    品    名    稱"), 11);
    Caption(cols, "QRLabel27", 79.4, 1.9, 16.1, QStringLiteral("產品規格"), 11);
    Caption(cols, "QRLabel3", 102.9, 1.9, 8.2, QStringLiteral("單位"), 11);
    Caption(cols, "QRLabel4", 115.4, 1.9, 11.4, QStringLiteral("數   量"), 11);
    Caption(cols, "QRLabel5", 135.5, 1.9, 11.4, QStringLiteral("單   價"), 11);
    Caption(cols, "QRLabel6", 152.9, 1.9, 8.2, QStringLiteral("折扣"), 11);
    Caption(cols, "QRLabel35", 164.8, 1.9, 14.6, QStringLiteral("金      額"), 11);
    Caption(cols, "QRLabel7", 186.0, 1.9, 8.2, QStringLiteral("備註"), 11);

    ReportBand& detail = report.detail();
    detail.height = 6.9;
    ReportItem& sides = detail.addFrame(0, 0, w, 6.9);
    sides.name = QStringLiteral("DetailFrame");
    // Only the side edges are drawn. The bottom rule QRShape2 closes each row, so stacked rows
    // form one grid.
    sides.edges = Qt::LeftEdge | Qt::RightEdge;
    Rule(detail, "QRShape11", 26.7, 6.9);
    Rule(detail, "QRShape18", 72.0, 6.9);
    Rule(detail, "QRShape13", 99.5, 6.9);
    Rule(detail, "QRShape14", 109.5, 6.9);
    Rule(detail, "QRShape15", 127.5, 6.9);
    Rule(detail, "QRShape16", 151.1, 6.9);
    Rule(detail, "QRShape17", 160.1, 6.9);
    Rule(detail, "QRShape3", 181.8, 6.9);
    detail.addLine(0, 6.9, w, 6.9).name = QStringLiteral("QRShape2");
    // Each field sits between two rules. QRDBText2's width is reset by PG4FormSetup.
    Field(detail, "QRDBText1", 1.6, 1.3, 24.3, "GOODSNO", {}, 10, kLeft);
    Field(detail, "QRDBText2", 29.4, 1.3, 42.1, "GOODSNAME", {}, 10, kLeft);
    Field(detail, "QRDBText9", 75.4, 1.3, 23.8, "FORMATA", {}, 10, kLeft);
    Field(detail, "QRDBText3", 103.2, 1.3, 7.9, "UNIT", {}, 10, kCentre);
    Field(detail, "QRDBText4", 113.2, 1.3, 13.2, "QTYU", QtyFmt, 10, kRight);
    Field(detail, "QRDBText5", 132.3, 1.3, 17.5, "PRICEU", MoneyFmt, 10, kRight);
    Field(detail, "QRDBText6", 153.2, 1.3, 6.3, "DISCOUNT_1", {}, 10, kCentre);
    Field(detail, "QRDBText8", 162.2, 1.3, 18.8, "OUTMONEY", MoneyFmt, 10, kRight);
    Field(detail, "QRDBText7", 184.9, 1.3, 15.6, "NOTE_1", {}, 10, kLeft);

    // The company-data line follows the framed summary as the summary's child band.
    ReportBand& sum = report.summary();
    // The frame is 27.2 high, and 8.5 more leaves room below it for the company line at 28.0.
    sum.height = 27.2 + 8.5;
    sum.addFrame(0, 0, w, 27.2).name = QStringLiteral("SummaryFrame");
    // The dotted rule at 18.8 separates the money rows from the signature line at 20.9.
    sum.addLine(0, 18.8, w, 18.8, Qt::DotLine).name = QStringLiteral("QRShape1");
    // Every summary label is 11 pt thin Ming and left-aligned unless align says otherwise.
    auto s = [&](const char* name, double x, double y, double width, const QString& text,
                 Qt::Alignment align = kLeft) {
        return &Label(sum, name, x, y, width, text, 11, align, kThinMing);
    };
    s("QRLabel42", 0.8, 0.8, 21.7, QStringLiteral("傳票號碼："));
    s("QRLabel50", 23.3, 0.8, 30, QString());
    s("QRLabel37", 54.8, 0.8, 21.7, QStringLiteral("付款方式："));
    s("QRLabel51", 77.0, 0.8, 24, QString());
    s("QRLabel25", 101.3, 0.8, 21.4, QStringLiteral("總 金 額："));
    // The right-aligned money labels end at 153.0: 153.0 − 29.4 puts the left edge at 123.6.
    s("QRLabel33", 153.0 - 29.4, 0.8, 29.4, QString(), kRight);
    s("QRLabel38", 4.8, 5.6, 17.7, QStringLiteral("聯絡人："));
    s("QRLabel48", 23.3, 5.3, 30, QString());
    s("QRLabel40", 54.8, 5.6, 21.7, QStringLiteral("折讓金額："));
    s("QRLabel44", 77.0, 5.3, 24, QString());
    s("QRLabel26", 101.3, 5.3, 21.4, QStringLiteral("加 值 稅："));
    s("QRLabel52", 153.0 - 29.4, 5.3, 29.4, QString(), kRight);
    s("QRLabel39", 4.8, 10.1, 17.7, QStringLiteral("業務員："));
    s("QRLabel47", 23.3, 9.8, 30, QString());
    s("QRLabel30", 61.1, 10.1, 15.3, QStringLiteral("稅 率："));
    s("QRLabel45", 77.0, 9.8, 24, QString());
    s("QRLabel34", 101.3, 9.8, 21.4, QStringLiteral("含稅總計："));
    s("QRLabel53", 153.0 - 29.4, 9.8, 29.4, QString(), kRight);
    s("QRLabel24", 4.8, 14.6, 17.7, QStringLiteral("◎備註："));
    s("QRLabel28", 23.5, 14.8, w - 23.5, QString());
    Label(sum, "SIGNTXT", 4.2, 20.9, w - 4.2, QString(), 11);
    Label(sum, "CorpTxt", 5.3, 27.2 + 0.8, w - 5.3, QString(), 11);
    // Gives the sheet an empty source, so it can be prepared before Fill.
    setLines({});
}

// With printMoney false the unit price and amount columns and the three totals with their captions
// are hidden; quantity stays visible.
void TPG4FORM::PG4FormCreate(bool printMoney) {
    for (const char* name : {"QRDBText5", "QRDBText8", "QRLabel25", "QRLabel33", "QRLabel26",
                             "QRLabel52", "QRLabel34", "QRLabel53"})
        show(QString::fromLatin1(name), printMoney);
}

// Sets every text from one slip and ends with setLines, which drops any prepared document, so
// Prepare must come after Fill.
void TPG4FORM::Fill(const SlipFill& f, SlipFillWay way) {
    const SlipKind& k = *f.kind;
    const SlipHeader& h = f.header;
    // The date text comes from the caller as it is.
    setText("PAGEHEAD", QStringLiteral("製表日期：") + f.today);
    setText("RPTNM", f.companyName);
    setText("SIGNTXT", f.signature);
    setText("CorpTxt", f.companyLine);
    setText("QRLabel32", QStringLiteral("電        話：") + h.text("TELNUM1"));
    setText("QRLabel17", QStringLiteral("貴  寶  號：") + h.text("CORP"));
    setText("QRLabel18", QStringLiteral("發票抬頭：") + h.text("BILLCORP"));
    setText("QRLabel15", k.title);

    const KindLabels l = PlainKindLabels(f, way);
    setText("QRLabel16", l.partnerCaption + h.text("CUSFACNO"));
    setText("QRLabel31", QStringLiteral("統一編號：") + l.uniform);
    setText("QRLabel20", QStringLiteral("發票地址：") + l.invoiceAddress);
    setText("QRLabel21", l.related);
    // The own number's text is blanked as well as hidden when ownShown is false.
    show("QRLabel21", l.relatedShown);
    setText("QRLabel22", l.ownShown ? l.own : QString());
    show("QRLabel22", l.ownShown);
    setText("QRLabel23", l.date);
    setText("QRLabel19", l.delivery);
    setText("QRLabel29", l.invoiceNo);

    // The saved text puts the invoice title and address where a text line has room for them.
    ReportItem& title = Item("QRLabel18");
    ReportItem& address = Item("QRLabel20");
    // Both positions are reset on every call, so a Save fill leaves no shift behind for a later
    // preview.
    title.rect.moveLeft(107.7);
    address.rect.moveLeft(1.9);
    if (way == SlipFillWay::Save && !k.isOrder()) {
        title.rect.moveLeft(42.1);
        address.rect.moveLeft(110.6);
    }
    // Each label runs up to the other's left edge or to the content width. In a Save of a
    // non-order, the title at 42.1 gets 68.5 and the address runs from 110.6 to the edge.
    // Otherwise the address at 1.9 gets 105.8 and the title runs from 107.7 to the edge.
    title.rect.setWidth(address.rect.left() > title.rect.left()
                            ? address.rect.left() - title.rect.left()
                            : report.page.contentWidth() - title.rect.left());
    address.rect.setWidth(title.rect.left() > address.rect.left()
                              ? title.rect.left() - address.rect.left()
                              : report.page.contentWidth() - address.rect.left());

    setText("QRLabel45", FloatToStr(h.number("TAX")) + QStringLiteral("%"));
    setText("QRLabel44", FloatToStr(h.number("DISCOUNT")));
    setText("QRLabel48", h.text("NAME1"));
    // A vendor's document names the buyer from BUYNAME1; a customer's names the salesperson the
    // caller passed in.
    setText("QRLabel39", k.vendor ? QStringLiteral("採購人：") : QStringLiteral("業務員："));
    setText("QRLabel47", k.vendor ? h.text("BUYNAME1") : f.salesperson);
    setText("QRLabel51", PayWayText(h.text(k.wayField), h.number("GETDAY")));
    // An order has no voucher, so this slot shows its delivery date instead.
    setText("QRLabel42", k.isOrder() ? QStringLiteral("交貨日期：") : QStringLiteral("傳票號碼："));
    setText("QRLabel50",
            h.text(k.isOrder() ? QStringLiteral("GETDATE") : QStringLiteral("VOUCHERNO")));
    setText("QRLabel28", SlipNoteText(h.value("NOTE").toString()));

    const SlipTotals t = ComputeSlipTotals(k, h, f.lines);
    // An order's totals use FloatToStr. The other kinds use masks, and only a single preview keeps
    // up to four decimals of the before-tax total, so 1234.5 shows its fraction there alone.
    if (k.isOrder()) {
        setText("QRLabel33", FloatToStr(t.beforeTax));
        setText("QRLabel52", FloatToStr(t.tax));
        setText("QRLabel53", FloatToStr(t.withTax));
    } else {
        const bool single = way == SlipFillWay::SinglePreview;
        setText("QRLabel33",
                FormatFloat(single ? QStringLiteral("#,##0.####") : QStringLiteral("#,##0"),
                            t.beforeTax));
        setText("QRLabel52", FormatFloat(QStringLiteral("#,##0"), t.tax));
        setText("QRLabel53", FormatFloat(QStringLiteral("#,##0"), t.withTax));
    }
    // The lines go in last; Fill's texts do not depend on the source.
    setLines(f.lines);
}

void TPG4FORM::PG4FormSetup(bool discount, bool format, double length, double top, double bottom,
                            double left, double right) {
    // A header label centred between two rules, as the column it heads.
    auto centre = [this](const char* label, const char* from, const char* to) {
        ReportItem& l = Item(QString::fromLatin1(label));
        const double a = Item(QString::fromLatin1(from)).rect.left();
        const double b = Item(QString::fromLatin1(to)).rect.left();
        l.rect.moveLeft(a + (b - a) / 2 - l.rect.width() / 2);
    };
    // Without discount, the caption, field and both discount rules are hidden, and the amount
    // caption is centred over the merged space.
    for (const char* name : {"QRLabel6", "QRDBText6", "QRShape9", "QRShape17"})
        show(QString::fromLatin1(name), discount);
    if (!discount) centre("QRLabel35", "QRShape8", "QRShape10");
    for (const char* name : {"QRLabel27", "QRDBText9", "QRShape19", "QRShape18"})
        show(QString::fromLatin1(name), format);
    // Without a format column the name field widens from 29.4 to 87.9, still short of the unit
    // rule at 99.5.
    Item("QRDBText2").rect.setWidth(format ? 36.5 : 58.5);
    // The name caption is centred between 26.7 and 99.5, around 63.1.
    if (!format) centre("QRLabel2", "QRShape4", "QRShape5");
    report.page.paperLength = length;
    report.page.withMargins(top, bottom, left, right);
    const double w = report.page.contentWidth();
    // The full-width rules and frames follow the new content width; the column rules keep their x.
    for (const char* name : {"QRShape1", "QRShape2"}) {
        ReportItem& rule = Item(QString::fromLatin1(name));
        rule.rect.setWidth(w);
    }
    for (const char* name : {"ColumnFrame", "DetailFrame", "SummaryFrame"})
        Item(QString::fromLatin1(name)).rect.setWidth(w);
}

// --- TPG44FORM

TPG44FORM::TPG44FORM() {
    report.caption = QStringLiteral("TPG44FORM");
    // The pre-printed paper is 214 × 153.
    report.page = PageSetup::custom(214, 153).withMargins(1, 20, 10, 10);
    // Values only: the paper carries the captions, and a label's blanks move its value past
    // the caption printed before it. A value may run to the paper's edge, as a label grows.
    const double w = report.page.paperWidth - report.page.leftMargin;
    ReportBand& head = report.pageHeader();
    head.height = 26.7;
    // Positions match the boxes printed on the paper; a label's text starts with blanks to clear
    // the caption printed before it.
    Label(head, "PAGEHEAD", 120.7, 0.5, 50, QString(), 11, kRight);
    head.addSystemValue(150.2, 6.1, 19.9, TextHeight(11), ReportItem::System::PageNumber, {},
                        ReportFont(kMing, 11), kRight)
        .name = QStringLiteral("QRSysData1");
    Label(head, "QRLabel22", 2.9, 6.1, w - 2.9, QString(), 11);
    Label(head, "QRLabel17", 2.1, 10.8, w - 2.1, QString(), 11);
    Label(head, "QRLabel16", 49.7, 10.8, w - 49.7, QString(), 11);
    Label(head, "QRLabel31", 99.7, 10.8, w - 99.7, QString(), 11);
    Label(head, "QRLabel32", 150.3, 10.8, w - 150.3, QString(), 11);
    Label(head, "QRLabel21", 2.1, 15.9, w - 2.1, QString(), 11);
    Label(head, "QRLabel23", 49.7, 15.6, w - 49.7, QString(), 11);
    Label(head, "QRLabel19", 99.7, 15.6, w - 99.7, QString(), 11);
    Label(head, "QRLabel29", 1.6, 20.4, w - 1.6, QString(), 11);
    Label(head, "QRLabel18", 42.1, 20.1, w - 42.1, QString(), 11);
    Label(head, "QRLabel20", 110.6, 20.1, w - 110.6, QString(), 11);

    // An empty band whose only job is to leave room for the column titles printed on the paper.
    report.columnHeader().height = 8.5;

    ReportBand& detail = report.detail();
    detail.height = 8.5;
    // 12 pt fields. This paper has no format column, so FORMATA is never placed.
    Field(detail, "QRDBText1", 0, 1.6, 30.9, "GOODSNO", {}, 12, kLeft);
    Field(detail, "QRDBText2", 30.7, 1.6, 41.5, "GOODSNAME", {}, 12, kLeft);
    Field(detail, "QRDBText3", 72.8, 1.6, 11.9, "UNIT", {}, 12, kLeft);
    Field(detail, "QRDBText4", 84.4, 1.6, 16.9, "QTYU", QtyFmt, 12, kRight);
    Field(detail, "QRDBText5", 106.6, 1.6, 14.6, "PRICEU", MoneyFmt, 12, kRight);
    Field(detail, "QRDBText6", 122.2, 1.6, 13.2, "DISCOUNT_1", {}, 12, kRight);
    Field(detail, "QRDBText8", 140.0, 1.6, 25.7, "OUTMONEY", MoneyFmt, 12, kRight);
    Field(detail, "QRDBText7", 171.2, 1.6, 21.4, "NOTE_1", {}, 12, kLeft);

    // The summary never prints: it holds the values the last page's footer shows.
    ReportBand& sum = report.summary();
    sum.height = 25.4;
    // The disabled summary only stores texts: Fill writes here, and the footer copies the texts
    // from here.
    sum.enabled = false;
    for (const char* name : {"QRLabel50", "QRLabel48", "QRLabel47", "QRLabel28", "QRLabel43",
                             "SIGNTXT", "QRLabel51", "QRLabel44", "QRLabel45", "QRLabel54",
                             "QRLabel52", "QRLabel53", "QRLabel25", "QRLabel26", "QRLabel34"})
        Label(sum, name, 0, 0, 20, QString(), 11);
    // A single blank, which the footer copies into QRLabel70.
    setText("QRLabel43", QStringLiteral(" "));
    // The signature is hidden here and in its footer copy QRLabel71, though Fill still sets its
    // text.
    show("SIGNTXT", false);

    ReportBand& foot = report.pageFooter();
    foot.height = 28.6;
    struct Copy {
        const char* footer;
        const char* source;
        double x, y, width;
        Qt::Alignment align;
    };
    // Pairs each footer label with the summary label it copies, together with its place on the
    // paper.
    static const Copy copies[] = {
        {"QRLabel59", "QRLabel50", 20.4, 0.5, 48, kLeft},
        {"QRLabel67", "QRLabel48", 20.1, 5.0, 48, kLeft},
        {"QRLabel68", "QRLabel47", 20.1, 9.5, 48, kLeft},
        {"QRLabel69", "QRLabel28", 19.8, 15.6, 170, kLeft},
        {"QRLabel72", "QRLabel51", 70.6, 0.5, 40, kLeft},
        {"QRLabel73", "QRLabel44", 70.6, 4.8, 40, kLeft},
        {"QRLabel74", "QRLabel45", 70.6, 9.0, 40, kLeft},
        {"QRLabel75", "QRLabel54", 113.2, 0.3, 30, kRight},
        {"QRLabel76", "QRLabel52", 113.2, 5.0, 30, kRight},
        {"QRLabel77", "QRLabel53", 113.2, 10.1, 30, kRight},
        {"QRLabel70", "QRLabel43", 150, 15.6, 10, kLeft},
        {"QRLabel71", "SIGNTXT", 20, 22, 150, kLeft},
    };
    for (const Copy& c : copies) Label(foot, c.footer, c.x, c.y, c.width, QString(), 11, c.align);
    show("QRLabel71", false);
    // The slip's summary values print at the fixed footer place of its last page only; every
    // other page keeps an empty footer.
    foot.beforePrint = [this](const ReportContext& ctx) {
        const bool last = ctx.isLastPage();
        for (const Copy& c : copies)
            setText(QString::fromLatin1(c.footer),
                    last ? Text(QString::fromLatin1(c.source)) : QString());
        return true;
    };
    setLines({});
}

void TPG44FORM::PG44FormCreate(bool printMoney) {
    // Kept so that Fill can blank the money texts. The footer copies take text only, not
    // visibility.
    printMoney_ = printMoney;
    // Hides the price and amount columns, the summary money labels and their footer copies
    // QRLabel75 to QRLabel77.
    for (const char* name :
         {"QRDBText5", "QRDBText8", "QRLabel25", "QRLabel54", "QRLabel26", "QRLabel52", "QRLabel34",
          "QRLabel53", "QRLabel75", "QRLabel76", "QRLabel77"})
        show(QString::fromLatin1(name), printMoney);
}

void TPG44FORM::Fill(const SlipFill& f) {
    const SlipKind& k = *f.kind;
    const SlipHeader& h = f.header;
    // Twenty blanks push a value past the caption printed on the paper before it.
    const QString pad = Blanks(20);
    setText("PAGEHEAD", Blanks(10) + f.today);
    setText("QRLabel16", pad + h.text("CUSFACNO"));
    setText("QRLabel31", pad + h.text("UNIFORM"));
    setText("QRLabel18", pad + h.text("BILLCORP"));
    setText("QRLabel20", pad + h.text("BIADDRESS"));
    setText("QRLabel32", Blanks(16) + h.text("TELNUM1"));
    // The name box of the paper holds 14 Big5 bytes; a character is never split.
    setText("QRLabel17", Blanks(18) + big5::cut(h.text("CORP"), 14));

    setText("QRLabel21", pad + h.text(k.relatedField));
    // Orders print neither their own number nor an invoice number on this paper; both are blanked
    // and hidden.
    setText("QRLabel22", k.isOrder() ? QString() : pad + h.text(k.noField));
    setText("QRLabel23", pad + h.text(k.dateField));
    setText("QRLabel19", pad + h.text("TRADDRESS"));
    setText("QRLabel29", k.isOrder() ? QString() : pad + h.text("BILLNO"));
    show("QRLabel22", !k.isOrder());
    show("QRLabel29", !k.isOrder());
    ReportItem& title = Item("QRLabel18");
    ReportItem& address = Item("QRLabel20");
    const double w = report.page.paperWidth - report.page.leftMargin;
    // An order's title and address take the x of QRLabel17 and QRLabel19. Other kinds use 42.1 and
    // 110.6. Either way each label runs to w.
    title.rect.moveLeft(k.isOrder() ? Item("QRLabel17").rect.left() : 42.1);
    address.rect.moveLeft(k.isOrder() ? Item("QRLabel19").rect.left() : 110.6);
    title.rect.setWidth(w - title.rect.left());
    address.rect.setWidth(w - address.rect.left());

    // The same sources as the plain sheet, without the captions, which the paper carries.
    setText("QRLabel45", FloatToStr(h.number("TAX")) + QStringLiteral("%"));
    setText("QRLabel44", FloatToStr(h.number("DISCOUNT")));
    setText("QRLabel48", h.text("NAME1"));
    setText("QRLabel47", k.vendor ? h.text("BUYNAME1") : f.salesperson);
    setText("QRLabel51", PayWayText(h.text(k.wayField), h.number("GETDAY")));
    setText("QRLabel50",
            h.text(k.isOrder() ? QStringLiteral("GETDATE") : QStringLiteral("VOUCHERNO")));
    setText("QRLabel28", SlipNoteText(h.value("NOTE").toString()));
    setText("SIGNTXT", f.signature);

    // Unlike the plain sheet, a non-order's before-tax total keeps up to four decimals on every
    // fill. With printMoney_ false all three totals are empty.
    const SlipTotals t = ComputeSlipTotals(k, h, f.lines);
    // Hidden money stays hidden in the footer too.
    setText("QRLabel54", !printMoney_  ? QString()
                         : k.isOrder() ? FloatToStr(t.beforeTax)
                                       : FormatFloat(QStringLiteral("#,##0.####"), t.beforeTax));
    setText("QRLabel52", !printMoney_  ? QString()
                         : k.isOrder() ? FloatToStr(t.tax)
                                       : FormatFloat(QStringLiteral("#,##0"), t.tax));
    setText("QRLabel53", !printMoney_  ? QString()
                         : k.isOrder() ? FloatToStr(t.withTax)
                                       : FormatFloat(QStringLiteral("#,##0"), t.withTax));
    // The lines go in last, after all texts, and drop any earlier prepared document.
    setLines(f.lines);
}
