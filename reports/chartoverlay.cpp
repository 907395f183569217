// The depth of 3D charts, the names of side-by-side pies and the value marks, painted over Qt
// Charts.
#include "reports/chartoverlay.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsObject>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QtMath>
#include <algorithm>
#include <limits>
#include <vector>

#include "platform/text/formatfloat.h"

namespace {

// The floor and the walls of a 3D chart, in the colour the statistics charts always had.
const QColor kFloor(128, 255, 255);

// A value mark stands this far from what it marks.
constexpr double kMarkGap = 3;
// Marks keep this much room between them, so that each box's frame stands free.
constexpr double kMarkSpacing = 2;
// A slice's mark stands this far outside the rim, with a line back to it.
constexpr double kSliceReach = 12;
// A 3D pie is seen from above at this slant: its top face is an ellipse this much as high as
// wide.
constexpr double kPieTilt = 0.6;

// A value mark to place: its text and what it marks.
struct Mark {
    enum Kind { Point, Bar, Slice };
    QString text;
    QFont font;
    Kind kind = Point;
    QPointF anchor;        // the point, the bar's end, the slice's rim at its middle
    double clearance = 0;  // the radius of the point's marker or bubble
    bool below = false;    // a negative bar's mark goes under its end
    QPointF outward;       // a slice's direction from the pie's centre
    QRectF pie;            // a slice's: the whole pie, rim included
};

struct PlacedMark {
    const Mark* mark;
    QRectF box;
    bool leader = false;  // drawn with a line back to what it marks
};

// What a mark must not cover: a rectangle, or the ellipse inside it.
struct Shape {
    QRectF rect;
    bool round = false;
};

bool covers(const QRectF& box, const Shape& s) {
    if (!box.intersects(s.rect)) return false;
    if (!s.round) return true;
    const QPointF c = s.rect.center();
    const double rx = s.rect.width() / 2, ry = s.rect.height() / 2;
    if (rx <= 0 || ry <= 0) return false;
    const double dx = (std::clamp(c.x(), box.left(), box.right()) - c.x()) / rx;
    const double dy = (std::clamp(c.y(), box.top(), box.bottom()) - c.y()) / ry;
    return dx * dx + dy * dy < 1;
}

QString markText(double v) { return FormatFloat(QStringLiteral("#,##0.##"), v); }

QSizeF markSize(const Mark& m) {
    const QFontMetricsF fm(m.font);
    return {fm.horizontalAdvance(m.text) + 6, fm.height() + 2};
}

// The places a mark may take, the best first; the second of each pair says whether the place
// stands off what it marks (a line leads back to it).
std::vector<std::pair<QRectF, bool>> candidates(const Mark& m) {
    const QSizeF size = markSize(m);
    const double w = size.width(), h = size.height(), step = h + kMarkSpacing;
    const QPointF a = m.anchor;
    std::vector<std::pair<QRectF, bool>> out;
    auto add = [&](double left, double top, bool leader) {
        out.push_back({QRectF(left, top, w, h), leader});
    };
    switch (m.kind) {
        case Mark::Bar:
            // Over the bar's end, or higher up, straight above it or half a mark to a side, so
            // that the marks of narrow bars of like heights stand staggered.
            for (int k = 0; k <= 14; ++k) {
                const double top =
                    m.below ? a.y() + kMarkGap + k * step : a.y() - kMarkGap - h - k * step;
                add(a.x() - w / 2, top, k > 0);
                for (double shift : {w / 2 + kMarkSpacing, -(w / 2 + kMarkSpacing)})
                    add(a.x() - w / 2 + shift, top, true);
            }
            break;
        case Mark::Point: {
            // Above the marker, then to its right, left, below and corners; then the same
            // farther out.
            for (int k = 0; k <= 10; ++k) {
                const double r = m.clearance + kMarkGap + k * step;
                const double d = r * M_SQRT1_2;
                const bool leader = k > 0;
                add(a.x() - w / 2, a.y() - r - h, leader);
                add(a.x() + r, a.y() - h / 2, leader);
                add(a.x() - r - w, a.y() - h / 2, leader);
                add(a.x() - w / 2, a.y() + r, leader);
                add(a.x() + d, a.y() - d - h, leader);
                add(a.x() - d - w, a.y() - d - h, leader);
                add(a.x() + d, a.y() + d, leader);
                add(a.x() - d - w, a.y() + d, leader);
            }
            break;
        }
        case Mark::Slice: {
            // Outside the rim where the slice points; else moved up or down from there (first
            // away from the middle), or in a column beside the pie on the slice's side, then on
            // the other side: small slices side by side get marks one under the other.
            const QPointF u = m.outward;
            const double first = u.y() < 0 ? -1 : 1;
            const double side = u.x() < 0 ? -1 : 1;
            auto radial = [&](double reach, double shift) {
                const QPointF p = a + u * reach + QPointF(0, shift);
                if (u.x() > 0.3)
                    add(p.x(), p.y() - h / 2, true);
                else if (u.x() < -0.3)
                    add(p.x() - w, p.y() - h / 2, true);
                else
                    add(p.x() - w / 2, u.y() < 0 ? p.y() - h : p.y(), true);
            };
            auto column = [&](double towards, double shift) {
                const double x =
                    towards > 0 ? m.pie.right() + kSliceReach : m.pie.left() - kSliceReach - w;
                add(x, std::clamp(a.y(), m.pie.top(), m.pie.bottom()) - h / 2 + shift, true);
            };
            radial(kSliceReach, 0);
            for (int k = 0; k <= 20; ++k)
                for (double sign : {first, -first}) {
                    if (k == 0 && sign != first) continue;
                    const double shift = sign * k * step;
                    if (k > 0) radial(kSliceReach, shift);
                    radial(2 * kSliceReach, shift);
                    column(side, shift);
                }
            for (int k = 0; k <= 20; ++k)
                for (double sign : {first, -first})
                    if (k > 0 || sign == first) column(-side, sign * k * step);
            break;
        }
    }
    return out;
}

// Places the marks one after the other, each in its first place that lies within its area (the
// plot for bars and points, the chart for slices) and covers neither a placed mark nor an
// obstacle; failing that, the first such place anywhere in bounds; failing that, the place in
// bounds that covers least.
std::vector<PlacedMark> placeMarks(const std::vector<Mark>& marks,
                                   const std::vector<Shape>& obstacles, const QRectF& plot,
                                   const QRectF& bounds) {
    std::vector<PlacedMark> placed;
    placed.reserve(marks.size());
    auto overlap = [](const QRectF& a, const QRectF& b) {
        const QRectF i = a.intersected(b);
        return i.isEmpty() ? 0.0 : i.width() * i.height();
    };
    for (const Mark& m : marks) {
        const auto places = candidates(m);
        auto clear = [&](const QRectF& box) {
            const QRectF spaced =
                box.adjusted(-kMarkSpacing, -kMarkSpacing, kMarkSpacing, kMarkSpacing);
            for (const PlacedMark& p : placed)
                if (p.box.intersects(spaced)) return false;
            for (const Shape& s : obstacles)
                if (covers(box, s)) return false;
            return true;
        };
        const std::pair<QRectF, bool>* chosen = nullptr;
        for (const QRectF& area : {m.kind == Mark::Slice ? bounds : plot, bounds}) {
            for (const auto& place : places)
                if (area.contains(place.first) && clear(place.first)) {
                    chosen = &place;
                    break;
                }
            if (chosen) break;
        }
        if (chosen) {
            placed.push_back({&m, chosen->first, chosen->second});
            continue;
        }
        double least = std::numeric_limits<double>::max();
        PlacedMark best{&m, places.front().first, places.front().second};
        for (const auto& [box, leader] : places) {
            QRectF in = box;
            in.moveLeft(std::clamp(in.left(), bounds.left(), bounds.right() - in.width()));
            in.moveTop(std::clamp(in.top(), bounds.top(), bounds.bottom() - in.height()));
            double covered = 0;
            for (const PlacedMark& p : placed) covered += overlap(p.box, in);
            for (const Shape& s : obstacles)
                if (covers(in, s)) covered += overlap(s.rect, in);
            if (covered < least) {
                least = covered;
                best = {&m, in, leader || in != box};
            }
        }
        placed.push_back(best);
    }
    return placed;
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

// Back and up to the right, as deep as the percent asks.
QPointF depthOffset(QChart* chart, int percent) {
    if (percent <= 0) return {};
    const QSizeF size = chart->size();
    const double d = std::min(size.width(), size.height()) / 3 * percent / 100;
    return {d * 0.8, -d * 0.6};
}

PieShape pieShape(QChart* chart, QPieSeries* pie, int percent) {
    const QRectF plot = chart->plotArea();
    const double r = std::min(plot.width(), plot.height()) / 2 * pie->pieSize();
    const QPointF c = plot.topLeft() + QPointF(plot.width() * pie->horizontalPosition(),
                                               plot.height() * pie->verticalPosition());
    if (percent <= 0) return {c, r, r, 0};
    // As high as the flat pie at the deepest: the top face and the rim together.
    const double thickness = 2 * r * (1 - kPieTilt) * percent / 100;
    return {c - QPointF(0, thickness / 2), r, r * kPieTilt, thickness};
}

// The shapes a pie covers: its top face, and in 3D its rim and the bottom it stands on.
void pieShapes(const PieShape& p, std::vector<Shape>* out) {
    const QRectF top(p.centre - QPointF(p.rx, p.ry), p.centre + QPointF(p.rx, p.ry));
    out->push_back({top, true});
    if (p.thickness <= 0) return;
    out->push_back({top.translated(0, p.thickness), true});
    out->push_back({QRectF(top.left(), p.centre.y(), 2 * p.rx, p.thickness), false});
}

// The marks of the visible series whose labels are on, in the chart's coordinates, and what
// they must keep clear of. In 3D a bar's mark stands over its top going back.
void collectMarks(QChart* chart, int percent, std::vector<Mark>* marks,
                  std::vector<Shape>* obstacles) {
    const QPointF off = depthOffset(chart, percent);
    auto at = [chart](QAbstractSeries* s, double x, double y) {
        return chart->mapToPosition(QPointF(x, y), s);
    };
    for (QAbstractSeries* s : chart->series()) {
        if (!s->isVisible()) continue;
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
            const auto sets = bars->barSets();
            const bool stacked = qobject_cast<QStackedBarSeries*>(bars);
            const double width =
                stacked ? bars->barWidth() : bars->barWidth() / std::max<qsizetype>(1, sets.size());
            for (int k = 0; k < sets.size(); ++k)
                for (int i = 0; i < sets[k]->count(); ++i) {
                    const double v = sets[k]->at(i);
                    if (stacked && v == 0) continue;  // a bar of another category
                    const double left = i - bars->barWidth() / 2 + (stacked ? 0 : k * width);
                    obstacles->push_back(
                        {QRectF(at(bars, left, 0), at(bars, left + width, v)).normalized()});
                    if (!bars->isLabelsVisible()) continue;
                    const QPointF end = at(bars, left + width / 2, v);
                    const bool below = v < 0;
                    Mark m;
                    m.text = markText(v);
                    m.font = sets[k]->labelFont();
                    m.kind = Mark::Bar;
                    m.anchor = below ? end : end + QPointF(off.x() / 2, off.y());
                    m.below = below;
                    marks->push_back(m);
                }
        } else if (auto* xy = qobject_cast<QXYSeries*>(s)) {
            const bool markers = qobject_cast<QScatterSeries*>(xy) || xy->pointsVisible();
            for (int i = 0; i < xy->count(); ++i) {
                const QPointF p = at(xy, xy->at(i).x(), xy->at(i).y());
                const double r = markerRadius(xy, i);
                if (markers)
                    obstacles->push_back({QRectF(p - QPointF(r, r), p + QPointF(r, r)), true});
                if (!xy->pointLabelsVisible()) continue;
                Mark m;
                m.text = markText(xy->at(i).y());
                m.font = xy->pointLabelsFont();
                m.anchor = p;
                m.clearance = r;
                marks->push_back(m);
            }
        } else if (auto* pie = qobject_cast<QPieSeries*>(s)) {
            const PieShape shape = pieShape(chart, pie, percent);
            pieShapes(shape, obstacles);
            for (QPieSlice* slice : pie->slices()) {
                if (!slice->isLabelVisible()) continue;
                const double mid = slice->startAngle() + slice->angleSpan() / 2;
                const double a = qDegreesToRadians(mid);
                Mark m;
                m.text = slice->label();
                m.font = slice->labelFont();
                m.kind = Mark::Slice;
                m.pie = QRectF(shape.centre - QPointF(shape.rx, shape.ry),
                               shape.centre + QPointF(shape.rx, shape.ry + shape.thickness));
                QPointF u(std::sin(a) * shape.rx, -std::cos(a) * shape.ry);
                u /= std::max(1e-9, std::hypot(u.x(), u.y()));
                m.outward = u;
                // A slice at the front is marked from the foot of its rim.
                m.anchor = shape.at(mid) + QPointF(0, u.y() > 0 ? shape.thickness : 0);
                marks->push_back(m);
            }
        }
    }
}

// The chart's own texts (title, axis titles and labels) and its legend, which marks leave to be
// read; Qt's labels made transparent are not among them.
void chartTexts(QChart* chart, std::vector<Shape>* obstacles) {
    if (chart->legend() && chart->legend()->isVisible())
        obstacles->push_back({chart->legend()->geometry()});
    const QList<QGraphicsItem*> children = chart->childItems();
    std::vector<QGraphicsItem*> items(children.begin(), children.end());
    while (!items.empty()) {
        QGraphicsItem* item = items.back();
        items.pop_back();
        if (!item->isVisible() || item == chart->legend()) continue;
        for (QGraphicsItem* child : item->childItems()) items.push_back(child);
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || text->defaultTextColor().alpha() == 0 || text->toPlainText().isEmpty())
            continue;
        obstacles->push_back({item->mapRectToItem(chart, item->boundingRect())});
    }
}

// The area the marks of bars and points stand in: the plot, in 3D with the depth at its top and
// right.
QRectF markArea(QChart* chart, int percent) {
    const QPointF off = depthOffset(chart, percent);
    return chart->plotArea().adjusted(0, off.y(), off.x(), 0);
}

// One layer of the overlay. The back layer lies under the series (Qt Charts gives its grid and
// axes lower z values and its series 4), so every front face the chart draws covers the sides
// that go back from it; the front layer, over the series, writes the pies' names and the marks.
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
            // A 3D pie is drawn here, tilted, in place of the flat one.
            for (QAbstractSeries* s : chart->series())
                if (qobject_cast<QPieSeries*>(s)) s->setOpacity(0);
        }
    }

    int percent() const { return percent_; }
    bool front() const { return front_; }

    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), chart_->size()); }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        p->setRenderHint(QPainter::Antialiasing);
        if (front_) {
            paintPieNames(p);
            paintMarks(p);
            return;
        }
        if (percent_ <= 0) return;
        const QPointF off = depthOffset(chart_, percent_);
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
                paintPie(p, pie);
            }
        }
        if (axes) paintWalls(p, off);
    }

  private:
    // The plot gives up room at the top and the right for the depth it draws there.
    void makeRoom() {
        const QPointF off = depthOffset(chart_, percent_);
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

    // The tilted pie: the rim of the slices at its front, then every slice's top face over it.
    // Qt's flat pie is not drawn (its series is transparent); its legend stays.
    void paintPie(QPainter* p, QPieSeries* pie) const {
        const PieShape shape = pieShape(chart_, pie, percent_);
        const QPointF down(0, shape.thickness);
        for (QPieSlice* s : pie->slices()) {
            // Only the front half, from three to nine o'clock, shows its rim.
            const double from = std::max(s->startAngle(), 90.0);
            const double to = std::min(s->startAngle() + s->angleSpan(), 270.0);
            if (to <= from) continue;
            QPolygonF wall;
            const int steps = std::max(2, int((to - from) / 3));
            for (int k = 0; k <= steps; ++k) wall << shape.at(from + (to - from) * k / steps);
            for (int k = steps; k >= 0; --k)
                wall << shape.at(from + (to - from) * k / steps) + down;
            p->setPen(QPen(s->color().darker(170), 0.8));
            p->setBrush(s->color().darker(135));
            p->drawPolygon(wall);
        }
        for (QPieSlice* s : pie->slices()) {
            QPolygonF top;
            top << shape.centre;
            const int steps = std::max(2, int(s->angleSpan() / 3));
            for (int k = 0; k <= steps; ++k)
                top << shape.at(s->startAngle() + s->angleSpan() * k / steps);
            p->setPen(s->pen());
            p->setBrush(s->brush());
            p->drawPolygon(top);
        }
    }

    // Qt's own labels of bars, lines and slices give way to the marks drawn here.
    void hideOwnLabels() {
        for (QAbstractSeries* s : chart_->series()) {
            if (auto* bars = qobject_cast<QAbstractBarSeries*>(s))
                for (QBarSet* set : bars->barSets()) set->setLabelColor(Qt::transparent);
            if (auto* xy = qobject_cast<QXYSeries*>(s)) xy->setPointLabelsColor(Qt::transparent);
            if (auto* pie = qobject_cast<QPieSeries*>(s))
                for (QPieSlice* slice : pie->slices()) slice->setLabelColor(Qt::transparent);
        }
    }

    // Each mark in a pale box with a thin frame, a line leading back to what it marks when it
    // stands off it.
    void paintMarks(QPainter* p) const {
        std::vector<Mark> marks;
        std::vector<Shape> obstacles;
        collectMarks(chart_, percent_, &marks, &obstacles);
        if (marks.empty()) return;
        chartTexts(chart_, &obstacles);
        for (const QRectF& name : pieNames()) obstacles.push_back({name});
        const QRectF bounds = QRectF(QPointF(0, 0), chart_->size()).adjusted(1, 1, -1, -1);
        const std::vector<PlacedMark> placed =
            placeMarks(marks, obstacles, markArea(chart_, percent_), bounds);
        const QPen frame(QColor(128, 128, 128), 0.8);
        for (const PlacedMark& m : placed) {
            if (!m.leader) continue;
            // From the edge of the marker to the nearest point of the box.
            const QPointF a = m.mark->anchor;
            const QPointF to(std::clamp(a.x(), m.box.left(), m.box.right()),
                             std::clamp(a.y(), m.box.top(), m.box.bottom()));
            const QLineF line(a, to);
            if (line.length() <= m.mark->clearance + 1) continue;
            QLineF lead = line;
            lead.setP1(line.pointAt(m.mark->clearance / line.length()));
            p->setPen(frame);
            p->drawLine(lead);
        }
        for (const PlacedMark& m : placed) {
            p->setPen(frame);
            p->setBrush(QColor(255, 255, 225));
            p->drawRect(m.box);
            p->setPen(Qt::black);
            p->setFont(m.mark->font);
            p->drawText(m.box, Qt::AlignCenter, m.mark->text);
        }
    }

    std::vector<QPieSeries*> visiblePies() const {
        std::vector<QPieSeries*> pies;
        for (QAbstractSeries* s : chart_->series())
            if (auto* pie = qobject_cast<QPieSeries*>(s); pie && pie->isVisible())
                pies.push_back(pie);
        return pies;
    }

    // Where the names of side-by-side pies stand: under each pie.
    std::vector<QRectF> pieNames() const {
        std::vector<QRectF> out;
        const auto pies = visiblePies();
        if (pies.size() < 2) return out;
        const QFontMetricsF fm(chart_->legend()->font());
        for (QPieSeries* pie : pies) {
            const PieShape s = pieShape(chart_, pie, percent_);
            const double w = fm.horizontalAdvance(pie->name()) + 4;
            out.push_back(QRectF(s.centre.x() - w / 2, s.centre.y() + s.ry + s.thickness + 6, w,
                                 fm.height()));
        }
        return out;
    }

    void paintPieNames(QPainter* p) const {
        const auto pies = visiblePies();
        const auto boxes = pieNames();
        p->setPen(chart_->titleBrush().color());
        p->setFont(chart_->legend()->font());
        for (size_t i = 0; i < boxes.size(); ++i)
            p->drawText(boxes[i], Qt::AlignHCenter | Qt::AlignTop, pies[i]->name());
    }

    QChart* chart_;
    int percent_;
    bool front_;
    QMargins base_;
};

int chartDepth(QChart* chart) {
    for (QGraphicsItem* item : chart->childItems())
        if (auto* layer = dynamic_cast<OverlayLayer*>(item); layer && layer->front())
            return layer->percent();
    return 0;
}

}  // namespace

QPointF PieShape::at(double degrees, double fraction) const {
    const double a = qDegreesToRadians(degrees);
    return centre + QPointF(std::sin(a) * rx, -std::cos(a) * ry) * fraction;
}

PieShape DrawnPie(QChart* chart, QPieSeries* pie) {
    return pieShape(chart, pie, chartDepth(chart));
}

MarkReach ValueMarkReach(QChart* chart) {
    const int percent = chartDepth(chart);
    std::vector<Mark> marks;
    std::vector<Shape> obstacles;
    collectMarks(chart, percent, &marks, &obstacles);
    MarkReach reach;
    const QRectF area = markArea(chart, percent);
    if (marks.empty() || area.width() <= 0) return reach;
    // The plot as high and as deep as the marks want: how far beyond it they go is the room.
    constexpr double kFar = 1e6;
    const QRectF open = area.adjusted(0, -kFar, 0, kFar);
    for (const PlacedMark& m : placeMarks(marks, obstacles, open, open)) {
        if (m.mark->kind == Mark::Slice) continue;
        reach.above = std::max(reach.above, area.top() - m.box.top());
        reach.below = std::max(reach.below, m.box.bottom() - area.bottom());
    }
    return reach;
}

void AddChartOverlay(QChart* chart, int depthPercent) {
    if (!chart) return;
    new OverlayLayer(chart, std::clamp(depthPercent, 0, 100), false);
    new OverlayLayer(chart, std::clamp(depthPercent, 0, 100), true);
}

double ValueMarkHeight(const QFont& font) { return QFontMetricsF(font).height() + 2 + kMarkGap; }
