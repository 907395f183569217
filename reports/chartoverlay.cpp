// The depth of 3D charts and the names of side-by-side pies, painted over Qt Charts.
#include "reports/chartoverlay.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsObject>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QtMath>
#include <algorithm>
#include <vector>

#include "platform/text/formatfloat.h"

namespace {

// The floor and the walls of a 3D chart, in the colour the statistics charts always had.
const QColor kFloor(128, 255, 255);

// A value mark stands this far from what it marks.
constexpr double kMarkGap = 3;

// A value mark: its text in a box, the box's middle over (or under) the anchor.
struct Mark {
    QString text;
    QFont font;
    QPointF anchor;
    bool below = false;
};

QString markText(double v) { return FormatFloat(QStringLiteral("#,##0.##"), v); }

QRectF markBox(const Mark& m) {
    const QFontMetricsF fm(m.font);
    const QSizeF size(fm.horizontalAdvance(m.text) + 6, fm.height() + 2);
    const double top = m.below ? m.anchor.y() + kMarkGap : m.anchor.y() - kMarkGap - size.height();
    return QRectF(QPointF(m.anchor.x() - size.width() / 2, top), size);
}

// The radius of the marker a line or point series draws at point i; a line without markers
// only its pen.
double markerRadius(QXYSeries* s, int i) {
    const bool markers = qobject_cast<QScatterSeries*>(s) || s->pointsVisible();
    if (!markers) return s->pen().widthF() / 2;
    const QVariant size =
        s->pointsConfiguration().value(i).value(QXYSeries::PointConfiguration::Size);
    return (size.isValid() ? size.toDouble() : s->markerSize()) / 2;
}

// One layer of the overlay. The back layer lies under the series (Qt Charts gives its grid and
// axes lower z values and its series 4), so every front face the chart draws covers the sides
// that go back from it; the front layer, over the series, only writes the pies' names.
class OverlayLayer : public QGraphicsObject {
  public:
    OverlayLayer(QChart* chart, int percent, bool front)
        : QGraphicsObject(chart), chart_(chart), percent_(percent), front_(front) {
        setZValue(front ? 5.5 : 3.5);
        connect(chart, &QChart::plotAreaChanged, this, [this] {
            prepareGeometryChange();
            update();
        });
        if (front) hideOwnLabels();
        if (!front && percent > 0) {
            base_ = chart->margins();
            connect(chart, &QGraphicsWidget::geometryChanged, this, [this] { makeRoom(); });
            makeRoom();
        }
    }

    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), chart_->size()); }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        p->setRenderHint(QPainter::Antialiasing);
        if (front_) {
            paintPieNames(p);
            paintMarks(p);
            return;
        }
        if (percent_ <= 0) return;
        const QPointF off = offset();
        bool axes = false;
        for (QAbstractSeries* s : chart_->series()) {
            if (!s->isVisible()) continue;
            if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
                axes = true;
                paintBars(p, bars, off);
            } else if (auto* scatter = qobject_cast<QScatterSeries*>(s)) {
                axes = true;
                paintPoints(p, scatter, off);
            } else if (auto* line = qobject_cast<QLineSeries*>(s)) {
                axes = true;
                paintLine(p, line, off);
            } else if (auto* pie = qobject_cast<QPieSeries*>(s)) {
                paintPie(p, pie, off);
            }
        }
        if (axes) paintWalls(p, off);
    }

  private:
    // Back and up to the right, as deep as the percent asks.
    QPointF offset() const {
        const QSizeF size = chart_->size();
        const double d = std::min(size.width(), size.height()) / 3 * percent_ / 100;
        return {d * 0.8, -d * 0.6};
    }

    // The plot gives up room at the top and the right for the depth it draws there.
    void makeRoom() {
        const QPointF off = offset();
        const QMargins room = base_ + QMargins(0, int(-off.y()), int(off.x()), 0);
        if (chart_->margins() != room) chart_->setMargins(room);
    }

    QPointF at(QAbstractSeries* s, double x, double y) const {
        return chart_->mapToPosition(QPointF(x, y), s);
    }

    static void face(QPainter* p, const QColor& c, std::initializer_list<QPointF> points) {
        p->setPen(QPen(c.darker(150), 0.8));
        p->setBrush(c);
        p->drawPolygon(QPolygonF(QList<QPointF>(points)));
    }

    // The floor under the plot and the frame of its back wall, drawn over the grid and under
    // the series.
    void paintWalls(QPainter* p, const QPointF& off) const {
        const QRectF plot = chart_->plotArea();
        QColor floor = kFloor;
        floor.setAlpha(160);
        face(p, floor,
             {plot.bottomLeft(), plot.bottomRight(), plot.bottomRight() + off,
              plot.bottomLeft() + off});
        p->setPen(QPen(QColor(150, 150, 150), 0.8));
        p->setBrush(Qt::NoBrush);
        p->drawRect(plot.translated(off));
        p->drawLine(plot.topLeft(), plot.topLeft() + off);
        p->drawLine(plot.topRight(), plot.topRight() + off);
    }

    // Each bar gets its top and its right side; a bar of the category on its right covers the
    // side it hides. Stacked sets stand on one another, each the whole width.
    void paintBars(QPainter* p, QAbstractBarSeries* bars, const QPointF& off) const {
        const auto sets = bars->barSets();
        const double n = double(sets.size());
        if (n == 0) return;
        const bool stacked = qobject_cast<QStackedBarSeries*>(bars);
        const double width = stacked ? bars->barWidth() : bars->barWidth() / n;
        std::vector<double> above, below;  // the stacks' tops so far, per category
        for (int s = 0; s < sets.size(); ++s) {
            const QColor c = sets[s]->color();
            for (int i = 0; i < sets[s]->count(); ++i) {
                const double left = i - bars->barWidth() / 2 + (stacked ? 0 : s * width);
                const double v = sets[s]->at(i);
                double base = 0;
                if (stacked) {
                    if (v == 0) continue;
                    above.resize(std::max(above.size(), size_t(i) + 1));
                    below.resize(std::max(below.size(), size_t(i) + 1));
                    double& top = v > 0 ? above[size_t(i)] : below[size_t(i)];
                    base = top;
                    top += v;
                }
                const QRectF bar =
                    QRectF(at(bars, left, base), at(bars, left + width, base + v)).normalized();
                face(p, c.darker(125),
                     {bar.topRight(), bar.topRight() + off, bar.bottomRight() + off,
                      bar.bottomRight()});
                face(p, c.lighter(115),
                     {bar.topLeft(), bar.topRight(), bar.topRight() + off, bar.topLeft() + off});
            }
        }
    }

    // A line becomes a ribbon going back from it.
    void paintLine(QPainter* p, QLineSeries* line, const QPointF& off) const {
        const QColor c = line->color();
        const auto points = line->points();
        for (int i = 0; i + 1 < points.size(); ++i) {
            const QPointF a = at(line, points[i].x(), points[i].y());
            const QPointF b = at(line, points[i + 1].x(), points[i + 1].y());
            face(p, c.lighter(140), {a, b, b + off, a + off});
        }
    }

    // A point becomes a short cylinder lying back from it, in the point's colour.
    void paintPoints(QPainter* p, QScatterSeries* scatter, const QPointF& off) const {
        const auto points = scatter->points();
        const auto config = scatter->pointsConfiguration();
        const double length = std::hypot(off.x(), off.y());
        for (int i = 0; i < points.size(); ++i) {
            const QVariant colour = config.value(i).value(QXYSeries::PointConfiguration::Color);
            const QColor c = colour.isValid() ? colour.value<QColor>() : scatter->color();
            const QVariant size = config.value(i).value(QXYSeries::PointConfiguration::Size);
            const double r = (size.isValid() ? size.toDouble() : scatter->markerSize()) / 2;
            const QPointF centre = at(scatter, points[i].x(), points[i].y());
            const QPointF side = QPointF(-off.y(), off.x()) / length * r;
            face(p, c.darker(130),
                 {centre + side, centre + side + off, centre - side + off, centre - side});
            p->drawEllipse(centre + off, r, r);
        }
    }

    QPointF pieCentre(QPieSeries* pie, double* radius) const {
        const QRectF plot = chart_->plotArea();
        *radius = std::min(plot.width(), plot.height()) / 2 * pie->pieSize();
        return plot.topLeft() + QPointF(plot.width() * pie->horizontalPosition(),
                                        plot.height() * pie->verticalPosition());
    }

    // The rim of the pie, slice by slice, from the one furthest back to the nearest.
    void paintPie(QPainter* p, QPieSeries* pie, const QPointF& off) const {
        double r = 0;
        const QPointF c = pieCentre(pie, &r);
        // Qt's angles run clockwise from twelve o'clock.
        auto rim = [&](double degrees) {
            const double a = qDegreesToRadians(degrees);
            return c + QPointF(std::sin(a), -std::cos(a)) * r;
        };
        auto facing = [&](QPieSlice* s) {
            const QPointF mid = rim(s->startAngle() + s->angleSpan() / 2) - c;
            return mid.x() * off.x() + mid.y() * off.y();
        };
        auto slices = pie->slices();
        std::sort(slices.begin(), slices.end(),
                  [&](QPieSlice* a, QPieSlice* b) { return facing(a) < facing(b); });
        for (QPieSlice* s : slices) {
            QPolygonF wall;
            const int steps = std::max(2, int(s->angleSpan() / 4));
            for (int k = 0; k <= steps; ++k)
                wall << rim(s->startAngle() + s->angleSpan() * k / steps);
            for (int k = steps; k >= 0; --k)
                wall << rim(s->startAngle() + s->angleSpan() * k / steps) + off;
            p->setPen(QPen(s->color().darker(170), 0.8));
            p->setBrush(s->color().darker(135));
            p->drawPolygon(wall, Qt::WindingFill);
        }
    }

    // Qt's own labels of bars and lines give way to the marks drawn here.
    void hideOwnLabels() {
        for (QAbstractSeries* s : chart_->series()) {
            if (auto* bars = qobject_cast<QAbstractBarSeries*>(s))
                for (QBarSet* set : bars->barSets()) set->setLabelColor(Qt::transparent);
            if (auto* xy = qobject_cast<QXYSeries*>(s)) xy->setPointLabelsColor(Qt::transparent);
        }
    }

    // The marks of the visible series whose labels are on, in the chart's coordinates. In 3D a
    // bar's mark stands over its top going back.
    std::vector<Mark> marks() const {
        std::vector<Mark> out;
        const QPointF off = percent_ > 0 ? offset() : QPointF();
        for (QAbstractSeries* s : chart_->series()) {
            if (!s->isVisible()) continue;
            if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
                if (!bars->isLabelsVisible()) continue;
                const auto sets = bars->barSets();
                const bool stacked = qobject_cast<QStackedBarSeries*>(bars);
                const double width = stacked
                                         ? bars->barWidth()
                                         : bars->barWidth() / std::max<qsizetype>(1, sets.size());
                for (int k = 0; k < sets.size(); ++k)
                    for (int i = 0; i < sets[k]->count(); ++i) {
                        const double v = sets[k]->at(i);
                        if (stacked && v == 0) continue;  // a bar of another category
                        const double left = i - bars->barWidth() / 2 + (stacked ? 0 : k * width);
                        const QPointF end = at(bars, left + width / 2, v);
                        const bool below = v < 0;
                        out.push_back({markText(v), sets[k]->labelFont(),
                                       below ? end : end + QPointF(off.x() / 2, off.y()), below});
                    }
            } else if (auto* xy = qobject_cast<QXYSeries*>(s)) {
                if (!xy->pointLabelsVisible()) continue;
                for (int i = 0; i < xy->count(); ++i) {
                    const QPointF p = at(xy, xy->at(i).x(), xy->at(i).y());
                    out.push_back({markText(xy->at(i).y()), xy->pointLabelsFont(),
                                   p - QPointF(0, markerRadius(xy, i)), false});
                }
            }
        }
        return out;
    }

    // Each mark in a pale box with a thin frame, over whatever lies behind it, kept inside the
    // chart.
    void paintMarks(QPainter* p) const {
        const QRectF bounds(QPointF(0, 0), chart_->size());
        for (const Mark& m : marks()) {
            QRectF box = markBox(m);
            box.moveLeft(std::clamp(box.left(), bounds.left(), bounds.right() - box.width()));
            box.moveTop(std::clamp(box.top(), bounds.top(), bounds.bottom() - box.height()));
            p->setPen(QPen(QColor(128, 128, 128), 0.8));
            p->setBrush(QColor(255, 255, 225));
            p->drawRect(box);
            p->setPen(Qt::black);
            p->setFont(m.font);
            p->drawText(box, Qt::AlignCenter, m.text);
        }
    }

    void paintPieNames(QPainter* p) const {
        std::vector<QPieSeries*> pies;
        for (QAbstractSeries* s : chart_->series())
            if (auto* pie = qobject_cast<QPieSeries*>(s); pie && pie->isVisible())
                pies.push_back(pie);
        if (pies.size() < 2) return;
        p->setPen(chart_->titleBrush().color());
        p->setFont(chart_->legend()->font());
        for (QPieSeries* pie : pies) {
            double r = 0;
            const QPointF c = pieCentre(pie, &r);
            const QRectF box(c.x() - r - 40, c.y() + r + 6, 2 * r + 80, 20);
            p->drawText(box, Qt::AlignHCenter | Qt::AlignTop, pie->name());
        }
    }

    QChart* chart_;
    int percent_;
    bool front_;
    QMargins base_;
};

}  // namespace

void AddChartOverlay(QChart* chart, int depthPercent) {
    if (!chart) return;
    new OverlayLayer(chart, std::clamp(depthPercent, 0, 100), false);
    new OverlayLayer(chart, std::clamp(depthPercent, 0, 100), true);
}

double ValueMarkHeight(const QFont& font) { return QFontMetricsF(font).height() + 2 + kMarkGap; }
