// Preview window.
#include "platform/report/reportpreview.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/report/pdfexporter.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpainter.h"
#include "platform/report/reportprinter.h"
#include "platform/report/textexporter.h"
#include "platform/report/xlsxexporter.h"
#include "platform/text/big5.h"
#include "platform/text/filenametext.h"

namespace {
// Zoom choices; the negative ones fit the page to the window.
constexpr double kFitWidth = -1.0;
constexpr double kFitPage = -2.0;
// The combo box rows are added in this order, so a row's index is also its index here: zoomChosen
// reads kZooms[index] back, and index 2 (1.0) is the starting choice.
const double kZooms[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, kFitWidth, kFitPage};
}  // namespace

ReportPreview::ReportPreview(ReportDocument& document, QWidget* parent)
    : QDialog(parent), document_(document) {
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(document_.report().caption.isEmpty() ? QStringLiteral("預覽列印")
                                                        : document_.report().caption);
    // prepare() has to run before pageCount() is read below for the spin box range and before the
    // first render.
    if (!document_.prepared()) document_.prepare();

    auto* toolbar = new QToolBar(this);
    first_ = toolbar->addAction(QStringLiteral("第一頁"), this, &ReportPreview::firstPage);
    previous_ = toolbar->addAction(QStringLiteral("上一頁"), this, &ReportPreview::previousPage);
    pageBox_ = new QSpinBox(this);
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    toolbar->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(this);
    toolbar->addWidget(pageCountLabel_);
    next_ = toolbar->addAction(QStringLiteral("下一頁"), this, &ReportPreview::nextPage);
    last_ = toolbar->addAction(QStringLiteral("最後頁"), this, &ReportPreview::lastPage);
    toolbar->addSeparator();
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("zoomBox"));
    for (double zoom : kZooms) {
        if (zoom == kFitWidth)
            zoomBox_->addItem(QStringLiteral("頁寬"));
        else if (zoom == kFitPage)
            zoomBox_->addItem(QStringLiteral("整頁"));
        else
            zoomBox_->addItem(QStringLiteral("%1%").arg(int(zoom * 100)));
    }
    // Index 2 is 1.0, which matches zoom_'s starting value. It is set before currentIndexChanged
    // is connected, so it does not trigger a second render.
    zoomBox_->setCurrentIndex(2);
    toolbar->addWidget(zoomBox_);
    toolbar->addSeparator();
    toolbar->addAction(QStringLiteral("列印"), this, &ReportPreview::print);
    toolbar->addAction(QStringLiteral("存成 PDF"), this, &ReportPreview::exportPdf);
    toolbar->addAction(QStringLiteral("存成文字檔"), this, &ReportPreview::exportText);
    toolbar->addAction(QStringLiteral("存成 Excel"), this, &ReportPreview::exportSpreadsheet);
    toolbar->addSeparator();
    toolbar->addAction(QStringLiteral("關閉"), this, &QWidget::close);
    first_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    previous_->setShortcut(QKeySequence(Qt::Key_PageUp));
    next_->setShortcut(QKeySequence(Qt::Key_PageDown));
    last_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));

    view_ = new QLabel(this);
    view_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    scroll_->setWidgetResizable(true);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(scroll_);

    // A document without pages still gets the range 1 to 1, because a spin box needs its minimum
    // to be no greater than its maximum.
    pageBox_->setRange(1, std::max(1, pageCount()));
    // The spin box counts from 1 and pages count from 0. updateControls blocks this signal while
    // it writes the value, so a render does not come back here.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, &ReportPreview::zoomChosen);
    resize(900, 700);
    render();
}

int ReportPreview::pageCount() const { return document_.pageCount(); }

void ReportPreview::showPage(int index) {
    // Out-of-range requests are clamped, not ignored. previousPage on page 0 asks for -1 and stays
    // on 0. With no pages the range is 0 to 0.
    index = std::clamp(index, 0, std::max(0, pageCount() - 1));
    // The same page is not redrawn, but only once an image exists, so a page with a null image is
    // still drawn.
    if (index == page_ && !image_.isNull()) return;
    page_ = index;
    render();
}

void ReportPreview::setZoom(double zoom) {
    // A fit result from a tiny window, or any other odd value, stays between 10% and 800%. That
    // bounds the size of the image render() allocates.
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    render();
}

void ReportPreview::zoomChosen(int index) {
    if (index < 0 || index >= int(std::size(kZooms))) return;
    const double choice = kZooms[index];
    if (choice > 0) {
        setZoom(choice);
        return;
    }
    // Fitting measures the page at 100% against the visible part of the window.
    const QSizeF mm = document_.pageSize();
    const double dpi = logicalDpiX();
    // For example, a 210 mm wide page at 96 dpi is about 793.7 px. A 900 px viewport less 16
    // leaves 884, so fit width gives a zoom of about 1.11.
    const QSizeF px(mm.width() * dpi / 25.4, mm.height() * dpi / 25.4);
    const QSize room = scroll_->viewport()->size() - QSize(16, 16);
    double zoom = room.width() / px.width();
    // Fit page also limits by height, so the whole sheet shows. Fit width lets the height scroll.
    if (choice == kFitPage) zoom = std::min(zoom, room.height() / px.height());
    setZoom(zoom);
}

void ReportPreview::render() {
    // The page is drawn at the screen's dpi times the zoom. For example, 96 dpi at 150% gives 144
    // dpi, and a 210 mm width becomes int(210*144/25.4) = 1190 px.
    const double dpi = logicalDpiX() * zoom_;
    const QSizeF mm = document_.pageSize();
    // The floor of 1 px keeps the image non-null even for a zero page size, which also stops
    // showPage from treating it as never drawn.
    image_ = QImage(std::max(1, int(mm.width() * dpi / 25.4)),
                    std::max(1, int(mm.height() * dpi / 25.4)), QImage::Format_RGB32);
    // Dots per metre are dpi / 0.0254, so pageImage() carries the resolution it was drawn at.
    image_.setDotsPerMeterX(int(dpi / 0.0254));
    image_.setDotsPerMeterY(int(dpi / 0.0254));
    image_.fill(Qt::white);
    // With no pages the preview is a blank white sheet, and renderPage is not called.
    if (pageCount() > 0) {
        QPainter painter(&image_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // No paged device is passed, since a single image never needs newPage(). Only the page on
        // screen is drawn.
        ReportPainter sink(painter, document_.report(), dpi);
        document_.renderPage(page_, sink);
    }
    view_->setPixmap(QPixmap::fromImage(image_));
    updateControls();
}

void ReportPreview::updateControls() {
    const int count = pageCount();
    // Without the blocker, writing page_ + 1 would fire valueChanged and call showPage again.
    const QSignalBlocker block(pageBox_);
    pageBox_->setValue(page_ + 1);
    pageCountLabel_->setText(QStringLiteral(" / %1 ").arg(count));
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    // With no pages, page_ is 0 and 1 < 0 is false, so all four paging actions are disabled.
    next_->setEnabled(page_ + 1 < count);
    last_->setEnabled(page_ + 1 < count);
}

QString ReportPreview::askFileName(const QString& filter, const QString& suffix,
                                   const QString& proposed) {
    QString name = QFileDialog::getSaveFileName(this, QStringLiteral("存檔"), proposed, filter);
    // The suffix is added only when the chosen name has none. A name like "report.old" keeps its
    // own extension.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) name += suffix;
    return name;
}

void ReportPreview::reportResult(bool ok, const QString& error) {
    // A success shows nothing. Only a failure raises a warning with the exporter's message.
    if (!ok) QMessageBox::warning(this, windowTitle(), error);
}

void ReportPreview::print() {
    QString error;
    // printWithDialog also returns false when the user cancels, and then the error stays empty.
    // The check on the error keeps a cancel silent.
    if (!ReportPrinter::printWithDialog(document_, this, &error) && !error.isEmpty())
        reportResult(false, error);
}

void ReportPreview::exportPdf() {
    // The report's title, made a name a file can have (a chart's title holds its dates' slashes).
    const QString title = TitleAsFileName(document_.report().documentTitle());
    const QString name = askFileName(QStringLiteral("PDF檔 (*.pdf)"), QStringLiteral(".pdf"),
                                     title.isEmpty() ? QString() : title + QStringLiteral(".pdf"));
    if (name.isEmpty()) return;
    QString error;
    reportResult(PdfExporter::write(document_, name, &error), error);
}

void ReportPreview::exportText() {
    const QString name =
        askFileName(QStringLiteral("文字檔 (*.txt);;所有檔案 (*)"), QStringLiteral(".txt"));
    if (name.isEmpty()) return;
    QString error;
    int replaced = 0;
    reportResult(TextExporter::write(document_, name, &error, &replaced), error);
    // The writer fills replaced only when the write succeeded, so after a failure only the warning
    // shows.
    if (replaced > 0) QMessageBox::information(this, windowTitle(), big5::replacedNotice(replaced));
}

void ReportPreview::exportSpreadsheet() {
    const QString name = askFileName(QStringLiteral("EXCEL檔 (*.xlsx)"), QStringLiteral(".xlsx"));
    if (name.isEmpty()) return;
    QString error;
    reportResult(XlsxExporter::write(document_, name, &error), error);
}
