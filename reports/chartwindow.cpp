// Charts over Qt Charts from report rows.
#include "reports/chartwindow.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <map>

#include "core/corecontext.h"
#include "core/sharedroutines.h"
#include "platform/report/reportband.h"
#include "platform/report/reportdocument.h"
#include "reports/chartoverlay.h"
#include "reports/sheetoutput.h"

namespace {

bool shown(const std::vector<bool>& visible, size_t i) { return i >= visible.size() || visible[i]; }

// A value axis from the smallest to the largest value, with 0 always in sight.
QValueAxis* valueAxis(const QString& title, double low, double high) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setRange(std::min(0.0, low), std::max(high, low + 1));
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.0f"));
    return axis;
}

}  // namespace

QChart* BuildChart(const ChartSpec& spec, const ReportRows& rows,
                   const std::vector<bool>& visible) {
    auto* chart = new QChart;
    chart->setTitle(spec.title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(true);
    QStringList categories;
    for (int r = 0; r < rows.size(); ++r) categories << rows.text(r, spec.categoryField);
    double low = 0, high = 0;
    auto seen = [&](double v) {
        low = std::min(low, v);
        high = std::max(high, v);
    };

    if (spec.kind == ChartKind::Pie) {
        // A pie per visible series, side by side, each category in one colour throughout and
        // named once in the legend.
        std::vector<QPieSeries*> pies;
        for (size_t s = 0; s < spec.series.size(); ++s) {
            if (!shown(visible, s)) continue;
            auto* pie = new QPieSeries;
            pie->setName(spec.series[s].name);
            for (int r = 0; r < rows.size(); ++r) {
                const double v = rows.number(r, spec.series[s].field);
                if (v > 0) pie->append(categories[r], v);  // a slice has no negative size
            }
            pie->setLabelsVisible(true);
            pies.push_back(pie);
        }
        const double n = double(pies.size());
        std::map<QString, QColor> colours;
        for (size_t i = 0; i < pies.size(); ++i) {
            pies[i]->setHorizontalPosition((double(i) + 0.5) / n);
            pies[i]->setPieSize(std::min(0.7, 0.9 / n));
            chart->addSeries(pies[i]);
            const auto markers = chart->legend()->markers(pies[i]);
            for (int k = 0; k < pies[i]->count(); ++k) {
                QPieSlice* slice = pies[i]->slices()[k];
                const auto [it, first] = colours.emplace(slice->label(), slice->color());
                if (!first) slice->setColor(it->second);
                if (k < markers.size()) markers[k]->setVisible(first);
            }
        }
        return chart;
    }

    if (spec.kind == ChartKind::Bar) {
        auto* bars = new QBarSeries;
        for (size_t s = 0; s < spec.series.size(); ++s) {
            if (!shown(visible, s)) continue;
            auto* set = new QBarSet(spec.series[s].name);
            for (int r = 0; r < rows.size(); ++r) {
                const double v = rows.number(r, spec.series[s].field);
                *set << v;
                seen(v);
            }
            bars->append(set);
        }
        chart->addSeries(bars);
        auto* x = new QBarCategoryAxis;
        x->append(categories);
        x->setTitleText(spec.xTitle);
        chart->addAxis(x, Qt::AlignBottom);
        bars->attachAxis(x);
        QValueAxis* y = valueAxis(spec.yTitle, low, high);
        chart->addAxis(y, Qt::AlignLeft);
        bars->attachAxis(y);
        return chart;
    }

    // Line and scatter: one series per figure; a line's x is the row's place on the category
    // axis, a scatter's the row's category field as a number.
    std::vector<QXYSeries*> made;
    double xLow = 0, xHigh = 0;
    for (size_t s = 0; s < spec.series.size(); ++s) {
        if (!shown(visible, s)) continue;
        QXYSeries* series = spec.kind == ChartKind::Line ? static_cast<QXYSeries*>(new QLineSeries)
                                                         : new QScatterSeries;
        series->setName(spec.series[s].name);
        for (int r = 0; r < rows.size(); ++r) {
            const double x = spec.kind == ChartKind::Line ? r : rows.number(r, spec.categoryField);
            const double v = rows.number(r, spec.series[s].field);
            series->append(x, v);
            seen(v);
            xLow = std::min(xLow, x);
            xHigh = std::max(xHigh, x);
        }
        chart->addSeries(series);
        made.push_back(series);
    }
    QAbstractAxis* x;
    if (spec.kind == ChartKind::Line) {
        auto* c = new QBarCategoryAxis;
        c->append(categories);
        x = c;
    } else {
        x = valueAxis(QString(), xLow, xHigh);
    }
    x->setTitleText(spec.xTitle);
    chart->addAxis(x, Qt::AlignBottom);
    QValueAxis* y = valueAxis(spec.yTitle, low, high);
    chart->addAxis(y, Qt::AlignLeft);
    for (QXYSeries* s : made) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    return chart;
}

ChartWindow::ChartWindow(ChartSpec spec, ReportRows rows, QWidget* parent)
    : TForm(parent), spec_(std::move(spec)), rows_(std::move(rows)) {
    SetName(QStringLiteral("ChartWindow"));
    SetCaption(spec_.title);
    resize(1000, 700);
    visible_.assign(spec_.series.size(), true);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    for (size_t i = 0; i < spec_.series.size(); ++i) {
        auto* box = new QCheckBox(spec_.series[i].name, this);
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this,
                [this, i](bool on) { SetSeriesVisible(int(i), on); });
        SeriesBoxes.push_back(box);
        bar->addWidget(box);
    }
    bar->addStretch();
    PrintButton = new QPushButton(QStringLiteral("列印"), this);
    PngButton = new QPushButton(QStringLiteral("存圖檔"), this);
    ExitButton = new QPushButton(QStringLiteral("離開"), this);
    for (QPushButton* b : {PrintButton, PngButton, ExitButton}) bar->addWidget(b);
    connect(PrintButton, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(PngButton, &QPushButton::clicked, this, [this] { PngClick(); });
    connect(ExitButton, &QPushButton::clicked, this, [this] { Close(); });
    View = new QChartView(this);
    View->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(View, 1);
    rebuild();
}

QChart* ChartWindow::makeChart() const {
    QChart* chart = BuildChart(spec_, rows_, visible_);
    if (decorate_) decorate_(chart);
    AddChartOverlay(chart, depth_);
    return chart;
}

void ChartWindow::rebuild() {
    QChart* old = View->chart();
    View->setChart(makeChart());
    delete old;
}

void ChartWindow::SetDepth(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == depth_) return;
    depth_ = percent;
    rebuild();
}

void ChartWindow::SetDecorator(std::function<void(QChart*)> decorate) {
    decorate_ = std::move(decorate);
    rebuild();
}

void ChartWindow::SetSeriesVisible(int series, bool visible) {
    if (series < 0 || series >= int(visible_.size()) || visible_[size_t(series)] == visible) return;
    visible_[size_t(series)] = visible;
    if (SeriesBoxes[size_t(series)]->isChecked() != visible)
        SeriesBoxes[size_t(series)]->setChecked(visible);
    rebuild();
}

QImage ChartWindow::Render(const QSize& size, qreal scale) const {
    // Drawn from a chart of its own, so that the size on screen does not matter.
    QChartView view;
    view.setRenderHint(QPainter::Antialiasing);
    view.setChart(makeChart());
    view.resize(size);
    view.chart()->resize(size);
    // Drawn at scale times the pixels with the same layout, so that print stays sharp.
    QImage image(size * scale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    view.render(&painter, QRectF(QPointF(0, 0), size), view.rect());
    return image;
}

std::unique_ptr<ReportSheet> ChartWindow::Sheet() const {
    auto s = std::make_unique<ReportSheet>();
    s->report.caption = spec_.title;
    s->report.page = PageSetup::a4(true).withMargins(10, 10, 10, 10);
    s->report.printWhenEmpty = true;
    const double width = s->report.page.contentWidth();
    ReportBand& title = s->report.title();
    title.height = 185;
    ReportFont big;
    big.pointSize = 16;
    big.bold = true;
    title.addLabel(0, 0, width, 10, spec_.title, big, Qt::AlignCenter).name =
        QStringLiteral("TITLE");
    title.addImage(0, 12, width, 170, Render(QSize(1400, 860), 3));
    s->bind();
    return s;
}

bool ChartWindow::SavePng(const QString& fileName) const { return Render().save(fileName, "PNG"); }

void ChartWindow::PrintClick() {
    auto s = Sheet();
    ShowSheet(s->report, SheetTarget::Preview, this);
}

void ChartWindow::PngClick() {
    const QString name = SheetOutput::AskSaveName(this, spec_.title + QStringLiteral(".png"),
                                                  QStringLiteral("PNG (*.png)"));
    if (name.isEmpty()) return;
    if (!SavePng(name)) ShowMsg(QStringLiteral("無法寫入檔案") + name, kProductName, 1);
}
