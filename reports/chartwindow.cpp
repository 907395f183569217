// Charts over Qt Charts from report rows.
#include "reports/chartwindow.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScatterSeries>
#include <QSet>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "core/corecontext.h"
#include "core/sharedroutines.h"
#include "platform/report/reportband.h"
#include "platform/report/reportdocument.h"
#include "platform/text/filenametext.h"
#include "reports/chartoverlay.h"
#include "reports/sheetoutput.h"

namespace {

// The chart's picture on the printed sheet: the width of the page, this high (mm).
constexpr double kPictureHeight = 170;

bool shown(const std::vector<bool>& visible, size_t i) { return i >= visible.size() || visible[i]; }

// A step of 1, 2 or 5 times a power of ten near a quarter of the span.
double niceStep(double span) {
    if (span <= 0) return 1;
    const double raw = span / 4;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

// An axis over the data from low to high, its ticks on round values from 0. Once the chart is
// laid out, inflateMargins widens it by the room its points and marks need.
template <typename Axis>
Axis* dataAxis(const QString& title, double low, double high, double leastStep = 0) {
    auto* axis = new Axis;
    axis->setTitleText(title);
    if (high <= low) high = low + 1;
    axis->setRange(low, high);
    axis->setProperty("dataLow", low);
    axis->setProperty("dataHigh", high);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(std::max(leastStep, niceStep(high - low)));
    axis->setLabelFormat(QStringLiteral("%.0f"));
    return axis;
}

// The widest marker of a point series, in pixels across.
double widestMarker(QXYSeries* s) {
    double widest = s->markerSize();
    const auto config = s->pointsConfiguration();
    for (auto it = config.begin(); it != config.end(); ++it)
        if (const QVariant size = it->value(QXYSeries::PointConfiguration::Size); size.isValid())
            widest = std::max(widest, size.toDouble());
    return widest;
}

// The data axes leave room around the data for the markers and bubbles, as wide as the widest
// of them, and above the top value (below a negative one) for the value marks as they are
// placed, staggered where marks of like values would meet: a bubble at the last X, the top point
// and its mark are drawn whole. Bars still stand on the axis. The room is in pixels, so it
// follows the plot's size; the ticks stay on round values.
void inflateMargins(QChart* chart) {
    const QRectF plot = chart->plotArea();
    if (plot.width() < 20 || plot.height() < 20) return;
    double radius = 0, mark = ValueMarkHeight(chart->font());
    for (QAbstractSeries* s : chart->series()) {
        if (!s->isVisible()) continue;
        if (auto* xy = qobject_cast<QXYSeries*>(s)) {
            const bool markers = qobject_cast<QScatterSeries*>(xy) || xy->pointsVisible();
            radius = std::max(radius, markers ? widestMarker(xy) / 2 : xy->pen().widthF() / 2);
            mark = std::max(mark, ValueMarkHeight(xy->pointLabelsFont()));
        } else if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
            for (QBarSet* set : bars->barSets())
                mark = std::max(mark, ValueMarkHeight(set->labelFont()));
        }
    }
    const double edge = radius > 0 ? radius + 2 : 0;
    // What the placed marks reach beyond the plot is added to the room, until they fit; never
    // more than a third of the plot, which the data keeps.
    double overAbove = 0, overBelow = 0;
    for (int round = 0; round < 4; ++round) {
        for (QAbstractAxis* a : chart->axes()) {
            auto* axis = qobject_cast<QValueAxis*>(a);
            if (!axis || !axis->property("dataLow").isValid()) continue;
            const double low = axis->property("dataLow").toDouble();
            const double high = axis->property("dataHigh").toDouble();
            const bool across = axis->orientation() == Qt::Horizontal;
            const double pixels = across ? plot.width() : plot.height();
            const double before = edge + (across ? 0 : (low < 0 ? mark : 0) + overBelow);
            const double after = edge + (across ? 0 : mark + overAbove);
            if (pixels <= before + after + 10) continue;
            const double span = high > low ? high - low : 1;
            const double unit = span / (pixels - before - after);
            const double min = low - before * unit, max = high + after * unit;
            if (std::abs(axis->min() - min) > unit / 4 || std::abs(axis->max() - max) > unit / 4)
                axis->setRange(min, max);
        }
        const MarkReach reach = ValueMarkReach(chart);
        const double limit = plot.height() / 3;
        const double above = std::min(limit, overAbove + std::max(0.0, reach.above));
        const double below = std::min(limit, overBelow + std::max(0.0, reach.below));
        if (above - overAbove < 0.5 && below - overBelow < 0.5) break;
        overAbove = above;
        overBelow = below;
    }
}

// The names of a category axis stand upright when side by side they would not fit their
// categories (Qt Charts would cut them to "11…").
void fitCategoryLabels(QChart* chart) {
    const QRectF plot = chart->plotArea();
    for (QAbstractAxis* a : chart->axes(Qt::Horizontal)) {
        auto* axis = qobject_cast<QBarCategoryAxis*>(a);
        if (!axis || axis->count() == 0) continue;
        const QFontMetricsF fm(axis->labelsFont());
        double widest = 0;
        for (const QString& name : axis->categories())
            widest = std::max(widest, fm.horizontalAdvance(name));
        const int angle = widest + 8 > plot.width() / axis->count() ? -90 : 0;
        if (axis->labelsAngle() != angle) axis->setLabelsAngle(angle);
        // Upright, a name is as wide as a line is high, which its category holds; Qt Charts
        // would still cut it to the room it measured while the names lay flat.
        axis->setTruncateLabels(angle == 0);
    }
}

// Qt Charts of Debian 12 loses the markers of points whose sizes were set before the chart had
// its size, until it lays the chart out again: once laid out, the points are given their
// settings anew.
void settlePoints(QChart* chart) {
    for (QAbstractSeries* s : chart->series()) {
        auto* xy = qobject_cast<QXYSeries*>(s);
        if (!xy || xy->pointsConfiguration().isEmpty()) continue;
        const auto config = xy->pointsConfiguration();
        xy->clearPointsConfiguration();
        xy->setPointsConfiguration(config);
    }
}

// Lays the chart out at its size as far as it goes: the layout the size asks for, then the one
// the room for the points and marks asks for after it; then its points get their settings anew.
void layOut(QChart* chart) {
    for (int i = 0; i < 3; ++i) {
        if (chart->layout()) chart->layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    settlePoints(chart);
}

// The window's view: each time it has laid its chart out at a new size, the points get their
// settings anew.
class SettledChartView : public QChartView {
  public:
    using QChartView::QChartView;

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QChartView::resizeEvent(event);
        if (QChart* c = chart()) {
            if (c->layout()) c->layout()->activate();
            settlePoints(c);
        }
    }
};

}  // namespace

QColor PointColour(int n) {
    static const QRgb colours[] = {0x209fdf, 0x99ca53, 0xf6a625, 0x6d5fd5, 0xbf593e, 0xe0428f,
                                   0x2ec4b6, 0x8d6e63, 0xffd23f, 0x5c7cfa, 0x3a9d23, 0xd7263d};
    const int count = int(std::size(colours));
    QColor c(colours[n % count]);
    for (int round = n / count; round > 0; --round) c = c.darker(130);
    return c;
}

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
                const QString category = slice->label();
                const auto [it, first] = colours.emplace(category, slice->color());
                if (!first) slice->setColor(it->second);
                // A slice's mark is its name and its share of the pie.
                slice->setLabel(category +
                                QStringLiteral(" %1%").arg(slice->percentage() * 100, 0, 'f', 1));
                // One legend serves every pie: with several it names the categories by their
                // colours, and each pie's shares stand on its own slices.
                if (k < markers.size()) {
                    markers[k]->setVisible(first);
                    if (pies.size() > 1) markers[k]->setLabel(category);
                }
            }
            pies[i]->setLabelsVisible(spec.marks);
        }
        return chart;
    }

    if (spec.kind == ChartKind::Bar) {
        QAbstractBarSeries* bars;
        const auto only = std::find_if(spec.series.begin(), spec.series.end(), [&](auto& s) {
            return shown(visible, size_t(&s - spec.series.data()));
        });
        if (spec.colourEach && only != spec.series.end()) {
            // A bar of its own colour per row, named in the legend: a set per row, each with
            // its value in its own category only, stacked so that each bar stands whole.
            bars = new QStackedBarSeries;
            for (int r = 0; r < rows.size(); ++r) {
                auto* set = new QBarSet(categories[r]);
                set->setColor(PointColour(r));
                set->setBorderColor(PointColour(r).darker(120));
                for (int c = 0; c < rows.size(); ++c)
                    *set << (c == r ? rows.number(r, only->field) : 0);
                seen(rows.number(r, only->field));
                bars->append(set);
            }
        } else {
            bars = new QBarSeries;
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
        }
        chart->addSeries(bars);
        auto* x = new QBarCategoryAxis;
        x->append(categories);
        x->setTitleText(spec.xTitle);
        chart->addAxis(x, Qt::AlignBottom);
        bars->attachAxis(x);
        QValueAxis* y = dataAxis<QValueAxis>(spec.yTitle, low, high);
        chart->addAxis(y, Qt::AlignLeft);
        bars->attachAxis(y);
        bars->setLabelsVisible(spec.marks);
        QObject::connect(chart, &QChart::plotAreaChanged, chart, [chart] {
            fitCategoryLabels(chart);
            inflateMargins(chart);
        });
        return chart;
    }

    // Line and scatter: one series per figure; a line's x is the row's place on the category
    // axis, a scatter's the row's category field as a number.
    std::vector<QXYSeries*> made;
    double xLow = 0, xHigh = 0;
    bool anyX = false;
    for (size_t s = 0; s < spec.series.size(); ++s) {
        if (!shown(visible, s)) continue;
        QXYSeries* series = spec.kind == ChartKind::Line ? static_cast<QXYSeries*>(new QLineSeries)
                                                         : new QScatterSeries;
        series->setName(spec.series[s].name);
        if (auto* scatter = qobject_cast<QScatterSeries*>(series))
            scatter->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        for (int r = 0; r < rows.size(); ++r) {
            const double x = spec.kind == ChartKind::Line ? r : rows.number(r, spec.categoryField);
            const double v = rows.number(r, spec.series[s].field);
            series->append(x, v);
            seen(v);
            xLow = anyX ? std::min(xLow, x) : x;
            xHigh = anyX ? std::max(xHigh, x) : x;
            anyX = true;
        }
        chart->addSeries(series);
        made.push_back(series);
    }
    const bool ownColours = spec.colourEach && made.size() == 1;
    for (QXYSeries* s : made) {
        // A line's points are marked when each has its own colour, and a line of one point,
        // which has no stroke to draw, by its point.
        if (spec.kind == ChartKind::Line && (ownColours || s->count() == 1)) {
            s->setPointsVisible(true);
            s->setMarkerSize(11);
        }
    }
    if (ownColours) {
        // The line keeps its one colour; each of its points is marked in its own.
        QXYSeries* only = made.front();
        for (int r = 0; r < only->count(); ++r)
            only->setPointConfiguration(r, QXYSeries::PointConfiguration::Color, PointColour(r));
    }
    QAbstractAxis* x;
    QValueAxis* y = dataAxis<QValueAxis>(spec.yTitle, low, high);
    if (spec.kind == ChartKind::Line) {
        auto* c = new QBarCategoryAxis;
        c->append(categories);
        x = c;
    } else if (spec.labelField.isEmpty()) {
        x = dataAxis<QValueAxis>(QString(), xLow, xHigh, 1);
    } else {
        // Each X named as the line chart names it, under its own value.
        auto* named = dataAxis<QCategoryAxis>(QString(), xLow, xHigh, 1);
        named->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        std::map<double, QString> names;
        for (int r = 0; r < rows.size(); ++r)
            names.emplace(rows.number(r, spec.categoryField), rows.text(r, spec.labelField));
        QSet<QString> used;
        for (const auto& [value, name] : names) {
            // The axis tells its labels apart by their text: a name met again gets a space.
            QString label = name;
            while (used.contains(label)) label += QLatin1Char(' ');
            used.insert(label);
            named->append(label, value);
        }
        x = named;
    }
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [chart] {
        fitCategoryLabels(chart);
        inflateMargins(chart);
    });
    x->setTitleText(spec.xTitle);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QXYSeries* s : made) {
        s->attachAxis(x);
        s->attachAxis(y);
        s->setPointLabelsFormat(QStringLiteral("@yPoint"));
        s->setPointLabelsVisible(spec.marks);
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
    View = new SettledChartView(this);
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
    QChart* chart = makeChart();
    View->setChart(chart);
    // A view on screen lays the new chart out at its size at once, the room for its points
    // included, so that nothing is drawn at the axes of a layout half done.
    if (View->isVisible()) layOut(chart);
    delete old;
}

void ChartWindow::SetDepth(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == depth_) return;
    depth_ = percent;
    rebuild();
}

void ChartWindow::SetMarks(bool shown) {
    if (spec_.marks == shown) return;
    spec_.marks = shown;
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

QChart* ChartWindow::PictureChart(const QSize& size) const {
    // A chart of its own, so that the size on screen does not matter.
    QChart* chart = makeChart();
    chart->resize(size);
    layOut(chart);
    return chart;
}

QImage ChartWindow::Render(const QSize& size, qreal scale) const {
    QGraphicsScene scene;
    QChart* chart = PictureChart(size);
    scene.addItem(chart);
    // Drawn at scale times the pixels with the same layout, so that print stays sharp.
    QImage image(size * scale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(QPointF(0, 0), size);
    scene.render(&painter, area, area);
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
    title.addImage(0, 12, width, kPictureHeight, Render(PrintedSize(), 3));
    s->bind();
    return s;
}

QSize ChartWindow::PrintedSize() {
    const double width = PageSetup::a4(true).withMargins(10, 10, 10, 10).contentWidth();
    return QSize(qRound(width / 25.4 * 96), qRound(kPictureHeight / 25.4 * 96));
}

QString ChartWindow::PictureFileName() const {
    const QString name = TitleAsFileName(spec_.title);
    return (name.isEmpty() ? QStringLiteral("chart") : name) + QStringLiteral(".png");
}

bool ChartWindow::SavePng(const QString& fileName) const { return Render().save(fileName, "PNG"); }

void ChartWindow::PrintClick() {
    auto s = Sheet();
    ShowSheet(s->report, SheetTarget::Preview, this);
}

void ChartWindow::PngClick() {
    const QString name =
        SheetOutput::AskSaveName(this, PictureFileName(), QStringLiteral("PNG (*.png)"));
    if (name.isEmpty()) return;
    if (!SavePng(name)) ShowMsg(QStringLiteral("無法寫入檔案") + name, kProductName, 1);
}
