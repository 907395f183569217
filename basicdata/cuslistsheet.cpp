// The partner list sheet's bands: page header with name, title, date and count; the ruled
// column titles; one ruled detail line per partner.
#include "basicdata/cuslistsheet.h"

#include <QLocale>

#include "core/mainglobals.h"
#include "platform/db/dataset/dataset.h"
#include "platform/report/datasetreportsource.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"

namespace {
constexpr double kHeaderHeight = 26.0;
constexpr double kColumnHeaderHeight = 7.0;
// Two lines of the detail font, so that a long name or address wraps inside its column.
constexpr double kDetailHeight = 8.5;
}  // namespace

CusListSheet::CusListSheet(const PageSetup& page, const std::vector<Column>& columns,
                           const QString& countName) {
    report_.caption = QStringLiteral("客戶∕廠商名單");
    report_.page = page;
    // An empty list still prints a page with its header and column titles.
    report_.printWhenEmpty = true;
    report_.pageHeaderOnFirstPage = true;
    report_.pageFooterOnLastPage = true;
    // Every band spans this width, and the date and count labels are placed from its right edge.
    const double width = page.contentWidth();

    ReportBand& header = report_.pageHeader();
    header.height = kHeaderHeight;
    // RPTNM and qrlblType keep the items so that callers can set their texts after construction,
    // before Prepare.
    RPTNM = &header.addLabel(0, 0, width, 8, QString(),
                             ReportFont(QStringLiteral("新細明體"), 16, true), Qt::AlignCenter);
    RPTNM->name = QStringLiteral("RPTNM");
    qrlblType = &header.addLabel(0, 8, width, 7, QStringLiteral("【  客  戶∕廠  商  名  單 】"),
                                 ReportFont(QStringLiteral("新細明體"), 13), Qt::AlignCenter);
    qrlblType->name = QStringLiteral("qrlblType");
    // The system's short date, not a Minguo date.
    // The short date of a Taiwanese desktop (2026/12/12), whatever locale the machine runs in.
    const QString today = QLocale(QLocale::Chinese, QLocale::Taiwan)
                              .toString(ProgramContext().today(), QLocale::ShortFormat);
    ReportItem& date = header.addLabel(width - 70, 15, 70, 5, QStringLiteral("製表日期：") + today,
                                       ReportFont(), Qt::AlignRight | Qt::AlignVCenter);
    date.name = QStringLiteral("DATE");
    countLabel_ = &header.addLabel(width - 70, 20.5, 70, 5, QStringLiteral("筆數："), ReportFont(),
                                   Qt::AlignRight | Qt::AlignVCenter);
    // Each derived sheet gives its count label its own name.
    countLabel_->name = countName;

    ReportBand& titles = report_.columnHeader();
    titles.height = kColumnHeaderHeight;
    // A thicker rule (0.7) runs above the column titles and a thin one below; the detail band adds
    // its own thin rule under each row.
    titles.addLine(0, 0, width, 0, Qt::SolidLine, 0.7);  // 2 points
    titles.addLine(0, kColumnHeaderHeight, width, kColumnHeaderHeight);
    ReportBand& detail = report_.detail();
    detail.height = kDetailHeight;
    detail.addLine(0, kDetailHeight, width, kDetailHeight);
    const ReportFont detailFont(QStringLiteral("新細明體"), 9);
    // Columns are laid out left to right, and each cell is 1 mm narrower than its column to leave
    // a gap. Example: widths 20 and 50 place the second column at x 20, 49 wide.
    double x = 0;
    for (const Column& c : columns) {
        titles.addLabel(x, 0.5, c.width - 1, kColumnHeaderHeight - 1, c.title);
        ReportItem& value = detail.addField(x, 0.2, c.width - 1, kDetailHeight - 0.4, c.field, {},
                                            detailFont, Qt::AlignLeft | Qt::AlignVCenter);
        value.name = c.field;
        value.wordWrap = true;
        x += c.width;
    }
}

CusListSheet::~CusListSheet() = default;

void CusListSheet::SetCount(int rows) { countLabel_->text = QStringLiteral("筆數：%1").arg(rows); }

void CusListSheet::SetDataSet(TDataSet* dataSet) {
    dataSet_ = dataSet;
    // Any prepared document is dropped, so no document laid out from the previous dataset remains.
    document_.reset();
    // A null dataset leaves the report without a source.
    source_ = dataSet ? std::make_unique<DataSetReportSource>(*dataSet) : nullptr;
    report_.setSource(source_.get());
}

ReportDocument& CusListSheet::Prepare() {
    // Each call builds a new document from report_ as it stands now, so label texts and page
    // changes made since the last call show up.
    document_ = std::make_unique<ReportDocument>(report_);
    document_->prepare();
    return *document_;
}

void CusListSheet::Preview() {
    // The report walks the list; the partner form's current row comes back afterwards.
    TBookmark mark;
    if (dataSet_ && dataSet_->Active()) {
        mark = dataSet_->GetBookmark();
        // The bookmark is taken before the walk, and the bound controls are disabled so that
        // moving through the list does not repaint them.
        dataSet_->DisableControls();
    }
    auto restore = [&] {
        // The state is checked again because the dataset may have closed meanwhile. If the
        // bookmark's row is gone, the cursor stays where the report left it, but the controls are
        // re-enabled either way.
        if (!dataSet_ || !dataSet_->Active()) return;
        if (dataSet_->BookmarkValid(mark)) dataSet_->GotoBookmark(mark);
        dataSet_->EnableControls();
    };
    try {
        ReportDocument& document = Prepare();
        if (PreviewHook) {
            PreviewHook(document);
        } else {
            ReportPreview preview(document);
            preview.exec();
        }
    } catch (...) {
        // The current row and the controls are restored on failure too, before the exception is
        // passed on.
        restore();
        throw;
    }
    restore();
}
