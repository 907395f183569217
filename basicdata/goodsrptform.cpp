// The goods list: goods joined with their stock rows and warehouses, in goods-number order.
#include "basicdata/goodsrptform.h"

#include <QDate>

#include "core/displayformats.h"
#include "platform/report/datasetreportsource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"

// Prints the goods list from a query that joins goods, their stock rows and the warehouses of
// those rows. The constructor builds the SQL and a report layout once, grouped by GOODSID, with a
// page header, a header and stock-sum footer for each goods, and one detail line per warehouse.
// Prepare reruns the query and lays the report out into a new document that replaces the last one.
// Preview then shows that document in a modal preview window.
TGoodsRptForm::TGoodsRptForm(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("GoodsRptForm"));
    SetCaption(QStringLiteral("產品資料報表"));
    Query1.SetName(QStringLiteral("Query1"));
    Query1.SetDatabaseName(QStringLiteral("ZELVAR"));
    // Both joins are inner, so goods without stock rows, and stock rows whose warehouse is
    // missing, do not appear.
    Query1.SQL().Add(QStringLiteral(
        "SELECT Store.STORENO, Store.STORENAME, Stock.STOCKQTY, Stock.GOODSID, Goods.GOODSNO, "
        "Goods.GOODSNAME, Goods.BARCODE, Goods.UNIT3, Goods.PRICE2"));
    Query1.SQL().Add(QStringLiteral("FROM \"Goods.DB\" Goods"));
    Query1.SQL().Add(QStringLiteral("INNER JOIN \"Stock.DB\" Stock"));
    Query1.SQL().Add(QStringLiteral("ON  (Stock.GOODSID = Goods.GOODSID)"));
    Query1.SQL().Add(QStringLiteral("INNER JOIN \"Store.DB\" Store"));
    Query1.SQL().Add(QStringLiteral("ON  (Store.STOREID = Stock.STOREID)"));
    // The group breaks on GOODSID; sorting by GOODSNO keeps one goods' rows together as long as
    // each GOODSID has a single GOODSNO.
    Query1.SQL().Add(QStringLiteral("ORDER BY Goods.GOODSNO, Store.STORENO"));
    source_ = std::make_unique<DataSetReportSource>(Query1);
    buildReport();
}

TGoodsRptForm::~TGoodsRptForm() = default;

void TGoodsRptForm::buildReport() {
    report_ = std::make_unique<Report>();
    Report& r = *report_;
    r.caption = Caption();
    // Items below span 0 to 190, the A4 width of 210 minus the two side margins of 10.
    r.page = PageSetup::a4().withMargins(10, 10, 10, 10);
    r.setSource(source_.get());
    const ReportFont plain(QStringLiteral("新細明體"), 10);
    const ReportFont bold(QStringLiteral("新細明體"), 10, true);

    ReportBand& head = r.pageHeader();
    head.height = 20;
    head.addLabel(0, 2, 190, 8, QStringLiteral("產品資料報表"),
                  ReportFont(QStringLiteral("新細明體"), 16, true), Qt::AlignCenter);
    head.addSystemValue(0, 12, 60, 6, ReportItem::System::PageNumber, QStringLiteral("頁    次:"),
                        plain);
    head.addSystemValue(130, 12, 60, 6, ReportItem::System::Date, QStringLiteral("製表日期:"),
                        plain, Qt::AlignRight | Qt::AlignVCenter);

    ReportGroup& goods = r.addGroup(QStringLiteral("GOODSID"));
    goods.header.height = 21;
    // The grey frame covers the first two header lines (0 to 14), and the column captions sit
    // below it at 15.
    goods.header.addFrame(0, 0, 190, 14).fill = QColor(0xD8, 0xD8, 0xD8);
    goods.header.addLabel(1, 1, 4, 6, QStringLiteral("#"), bold);
    goods.header.addLabel(6, 1, 22, 6, QStringLiteral("產品編號 ："), plain);
    goods.header.addField(28, 1, 40, 6, QStringLiteral("GOODSNO"), {}, bold);
    goods.header.addLabel(70, 1, 22, 6, QStringLiteral("產品名稱 ："), plain);
    goods.header.addField(92, 1, 96, 6, QStringLiteral("GOODSNAME"), {}, plain);
    goods.header.addLabel(6, 7, 22, 6, QStringLiteral("產品條碼 ："), plain);
    goods.header.addField(28, 7, 40, 6, QStringLiteral("BARCODE"), {}, plain);
    goods.header.addLabel(70, 7, 16, 6, QStringLiteral("批發價："), plain);
    goods.header.addField(86, 7, 30, 6, QStringLiteral("PRICE2"), MoneyFmt, plain);
    goods.header.addLabel(10, 15, 30, 6, QStringLiteral("倉庫編號"), bold);
    goods.header.addLabel(45, 15, 50, 6, QStringLiteral("倉庫名稱"), bold);
    goods.header.addLabel(100, 15, 30, 6, QStringLiteral("庫存量"), bold,
                          Qt::AlignRight | Qt::AlignVCenter);
    goods.header.addLabel(140, 15, 20, 6, QStringLiteral("單位"), bold);

    ReportBand& detail = r.detail();
    detail.height = 6;
    detail.addField(10, 0, 30, 6, QStringLiteral("STORENO"), {}, plain);
    detail.addField(45, 0, 50, 6, QStringLiteral("STORENAME"), {}, plain);
    detail.addField(100, 0, 30, 6, QStringLiteral("STOCKQTY"), QtyFmt, plain,
                    Qt::AlignRight | Qt::AlignVCenter);
    detail.addField(140, 0, 20, 6, QStringLiteral("UNIT3"), {}, plain);

    goods.footer.height = 8;
    goods.footer.addLabel(70, 1, 28, 6, QStringLiteral("總庫存量："), bold);
    // Plain number text, without the quantity format.
    goods.footer.addSum(100, 1, 30, 6, detail, QStringLiteral("STOCKQTY"), {}, bold);
    // The rule sits at 7.5, inside the footer's height of 8.
    goods.footer.addLine(0, 7.5, 190, 7.5);
}

ReportDocument& TGoodsRptForm::Prepare() {
    // Closing and reopening reruns the SQL, so each preview shows current stock.
    Query1.Close();
    Query1.Open();
    report_->printDate = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    // Replaces the previous document, so a reference returned by an earlier Prepare no longer
    // holds.
    document_ = std::make_unique<ReportDocument>(*report_);
    document_->prepare();
    return *document_;
}

void TGoodsRptForm::Preview() {
    ReportPreview preview(Prepare());
    preview.setWindowTitle(Caption());
    // Runs modally; preview refers to the document, which the form keeps until the next Prepare.
    preview.exec();
}
