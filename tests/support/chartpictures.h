// Reading a rendered chart back: where a text shows whole in the picture, and where the value
// marks stand (each a pale box with a thin frame), as a user sees them on screen, in the saved
// picture and on the printed page.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QRect>
#include <QScatterSeries>
#include <QSet>
#include <QStackedBarSeries>
#include <QXYSeries>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/text/formatfloat.h"

// Finding a text in a rendered picture: the pixels of the text drawn alone in its font, looked
// for near where it belongs. Text is drawn neutral and dark; markers, lines and bars are coloured.
class TextFinder {
  public:
    explicit TextFinder(const QImage& picture) : size_(picture.size()), dark_(picture) {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        const int w = size_.width(), h = size_.height();
        std::vector<std::uint8_t> ink(size_t(w * h), 0);
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb c = line[x];
                const int hi = std::max({qRed(c), qGreen(c), qBlue(c)});
                const int lo = std::min({qRed(c), qGreen(c), qBlue(c)});
                ink[size_t(y * w + x)] = qGray(c) < 190 && hi - lo < 60;
            }
        }
        // Ink at a pixel or a pixel either way: the tolerance of the match, looked up once.
        near_.assign(size_t(w * h), 0);
        const auto at = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < w && y < h && ink[size_t(y * w + x)];
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                near_[size_t(y * w + x)] =
                    at(x, y) || at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1);
    }

    // Where the text shows whole (four fifths of its ink, a pixel either way: a glyph drawn at
    // another fraction of a pixel moves its thin strokes) within the area,
    // as the rectangle its ink covers; empty when it shows nowhere there. angle: a text turned
    // by a multiple of 90 degrees (-90: read from the bottom up).
    QRect find(const QString& text, const QFont& font, qreal scale, QRect area,
               int angle = 0) const {
        return match(text, font, scale, area, angle, false).where;
    }
    // How far the area (which holds one text and nothing else) is from reading text, at the
    // place where the text shows whole that fits best: the difference of every pixel's darkness
    // from the text drawn alone, and the ink of the area outside it (a "51" shows whole within a
    // "50" a pixel either way, and fits it worse than "50" does); -1 where it does not show.
    int mismatch(const QString& text, const QFont& font, qreal scale, QRect area) const {
        return match(text, font, scale, area, 0, true).mismatch;
    }

  private:
    struct Match {
        QRect where;
        int mismatch = -1;
    };
    Match match(const QString& text, const QFont& font, qreal scale, QRect area, int angle,
                bool best) const {
        const QFontMetricsF fm(font);
        area &= QRect(QPoint(1, 1), size_ - QSize(2, 2));
        const int w = size_.width();
        // shift: in quarters of a pixel (across, down), where best looks for the fit.
        const auto drawn = [&](int shift) {
            QImage alone(QSize(int(fm.horizontalAdvance(text)) + 7, int(fm.height()) + 7) * scale,
                         QImage::Format_RGB32);
            alone.setDevicePixelRatio(scale);
            alone.fill(Qt::white);
            {
                QPainter p(&alone);
                p.setRenderHint(QPainter::Antialiasing);
                p.setFont(font);
                p.setPen(Qt::black);
                const QPointF by(shift % 4 / (4 * scale), shift / 4 / (4 * scale));
                p.drawText(QPointF(3, 3 + fm.ascent()) + by, text);
            }
            if (angle % 360 != 0) alone = alone.transformed(QTransform().rotate(angle));
            return alone;
        };
        const QImage alone = drawn(0);
        std::vector<QPoint> glyph;
        QRect box;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                if (qGray(alone.pixel(x, y)) < 100) {
                    glyph.push_back({x, y});
                    box |= QRect(x, y, 1, 1);
                }
        if (glyph.empty()) return {};
        const int allowed = int(glyph.size()) / 5;
        // Only the best fit needs the drawing's darkness; the first place found needs none.
        const std::optional<Darkness> whole =
            best ? std::optional<Darkness>(std::in_place, alone) : std::nullopt;
        struct Place {
            int difference;
            QPoint at;
        };
        std::vector<Place> places;
        for (int y = area.top() - box.top(); y + box.bottom() <= area.bottom(); ++y)
            for (int x = area.left() - box.left(); x + box.right() <= area.right(); ++x) {
                int misses = 0;
                for (const QPoint& g : glyph)
                    if (!near_[size_t((g.y() + y) * w + g.x() + x)] && ++misses > allowed) break;
                if (misses > allowed) continue;
                if (!best) return {box.translated(x, y), misses};
                places.push_back({difference(*whole, x, y, area), QPoint(x, y)});
            }
        if (places.empty()) return {};
        // The fit is judged again where it is best, the text drawn at quarters of a pixel too: a
        // glyph drawn a fraction of a pixel apart shades other pixels.
        std::sort(places.begin(), places.end(),
                  [](const Place& a, const Place& b) { return a.difference < b.difference; });
        places.resize(std::min<size_t>(places.size(), 4));
        Match found{box.translated(places.front().at), places.front().difference};
        for (int shift = 1; shift < 16; ++shift) {
            const Darkness dark(drawn(shift));
            for (const Place& p : places) {
                const int score = difference(dark, p.at.x(), p.at.y(), area);
                if (found.mismatch < 0 || score < found.mismatch)
                    found = {box.translated(p.at), score};
            }
        }
        return found;
    }
    // How dark each pixel of a picture is: white and the marks' pale fill are 0.
    struct Darkness {
        explicit Darkness(const QImage& picture)
            : width(picture.width()), height(picture.height()) {
            const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
            of.resize(size_t(width * height));
            for (int y = 0; y < height; ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
                for (int x = 0; x < width; ++x)
                    of[size_t(y * width + x)] = std::max(0, 250 - qGray(line[x]));
            }
        }
        int width, height;
        std::vector<int> of;
    };
    // The darkness of the area against the text drawn alone placed at (dx, dy), pixel by pixel.
    int difference(const Darkness& drawn, int dx, int dy, const QRect& area) const {
        const int w = size_.width();
        const QRect placed = QRect(dx, dy, drawn.width, drawn.height) & area;
        int sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const int text =
                    placed.contains(x, y) ? drawn.of[size_t((y - dy) * drawn.width + x - dx)] : 0;
                sum += std::abs(dark_.of[size_t(y * w + x)] - text);
            }
        return sum;
    }

    QSize size_;
    Darkness dark_;
    std::vector<std::uint8_t> near_;
};

// The value marks' boxes in a picture: the rectangles filled with the marks' pale colour, each
// as the rectangle its fill covers. A box half hidden under another shows as two pieces whose
// rectangles overlap.
inline std::vector<QRect> MarkBoxes(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    auto pale = [&](int x, int y) {
        const QRgb c = reinterpret_cast<const QRgb*>(rgb.constScanLine(y))[x];
        return qRed(c) >= 252 && qGreen(c) >= 252 && std::abs(qBlue(c) - 225) <= 4;
    };
    std::vector<std::uint8_t> seen(size_t(w * h), 0);
    std::vector<QRect> boxes;
    std::vector<QPoint> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[size_t(y * w + x)] || !pale(x, y)) continue;
            QRect box;
            int count = 0;
            stack.push_back({x, y});
            seen[size_t(y * w + x)] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                box |= QRect(p, QSize(1, 1));
                ++count;
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) continue;
                    if (seen[size_t(q.y() * w + q.x())] || !pale(q.x(), q.y())) continue;
                    seen[size_t(q.y() * w + q.x())] = 1;
                    stack.push_back(q);
                }
            }
            // Specks of the colour where antialiasing happens to make it are no box.
            if (count >= 20 && box.width() >= 4 && box.height() >= 4) boxes.push_back(box);
        }
    // The inside of a letter (an "0", a "口") is part of the box around it.
    std::vector<QRect> outer;
    for (const QRect& b : boxes)
        if (std::none_of(boxes.begin(), boxes.end(),
                         [&](const QRect& o) { return o != b && o.contains(b); }))
            outer.push_back(b);
    return outer;
}

// The value marks a chart should show: each value's text where it belongs (the top of its bar,
// its point) and the markers and bubbles the marks must stay clear of, in the chart's
// coordinates.
struct ExpectedMark {
    QString text;
    QFont font;
    QPointF at;
};

inline void ExpectedMarks(QChart* chart, std::vector<ExpectedMark>* marks,
                          std::vector<QRectF>* markers) {
    for (QAbstractSeries* s : chart->series()) {
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
            const auto sets = bars->barSets();
            const bool stacked = qobject_cast<QStackedBarSeries*>(bars);
            const double width = stacked ? bars->barWidth() : bars->barWidth() / sets.size();
            for (int k = 0; k < sets.size(); ++k)
                for (int i = 0; i < sets[k]->count(); ++i) {
                    if (sets[k]->at(i) == 0) continue;
                    const double x =
                        i - bars->barWidth() / 2 + (stacked ? 0 : k) * width + width / 2;
                    marks->push_back({FormatFloat(QStringLiteral("#,##0.##"), sets[k]->at(i)),
                                      sets[k]->labelFont(),
                                      chart->mapToPosition(QPointF(x, sets[k]->at(i)), bars)});
                }
        } else if (auto* xy = qobject_cast<QXYSeries*>(s)) {
            const bool markersShown = qobject_cast<QScatterSeries*>(xy) || xy->pointsVisible();
            const auto config = xy->pointsConfiguration();
            for (int i = 0; i < xy->count(); ++i) {
                const QPointF p = chart->mapToPosition(xy->at(i), xy);
                marks->push_back({FormatFloat(QStringLiteral("#,##0.##"), xy->at(i).y()),
                                  xy->pointLabelsFont(), p});
                if (!markersShown) continue;
                const QVariant size = config.value(i).value(QXYSeries::PointConfiguration::Size);
                const double r = (size.isValid() ? size.toDouble() : xy->markerSize()) / 2 - 1;
                markers->push_back(QRectF(p - QPointF(r, r), p + QPointF(r, r)));
            }
        } else if (auto* pie = qobject_cast<QPieSeries*>(s)) {
            for (QPieSlice* slice : pie->slices())
                marks->push_back({slice->label(), slice->labelFont(), QPointF(-1, -1)});
        }
    }
}

// The marks read back from a picture of the chart (drawn scale times as sharp; toPixel takes a
// point of the chart to the picture): one box per value, count of them, each inside the picture,
// over no other and no marker or bubble, each holding its own value whole, a bar's or point's
// near what it marks.
inline void ExpectMarksStandApart(const QImage& picture, qreal scale, QChart* chart,
                                  const std::function<QPointF(QPointF)>& toPixel, size_t count) {
    std::vector<ExpectedMark> marks;
    std::vector<QRectF> markers;
    ExpectedMarks(chart, &marks, &markers);
    EXPECT_EQ(marks.size(), count);
    const std::vector<QRect> boxes = MarkBoxes(picture);
    EXPECT_EQ(boxes.size(), marks.size());
    const QRect inside = picture.rect().adjusted(1, 1, -1, -1);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const QRect& b = boxes[i];
        EXPECT_TRUE(inside.contains(b)) << "box at " << b.x() << "," << b.y();
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(b.intersects(boxes[j])) << "boxes at " << b.x() << "," << b.y() << " and "
                                                 << boxes[j].x() << "," << boxes[j].y();
        for (const QRectF& marker : markers) {
            const QPointF c = toPixel(marker.center());
            const double r = marker.width() / 2 * scale;
            const double dx = std::clamp(c.x(), double(b.left()), double(b.right() + 1)) - c.x();
            const double dy = std::clamp(c.y(), double(b.top()), double(b.bottom() + 1)) - c.y();
            EXPECT_GT(dx * dx + dy * dy, r * r) << "box at " << b.x() << "," << b.y()
                                                << " on the marker at " << c.x() << "," << c.y();
        }
    }
    // Each box read on its own, its frame painted out (a frame's grey is ink enough to make a
    // digit of a text that is not there), as the value that fits its ink best: a "1" shows
    // within a "6", "10" within "100", "51" within "50", but leave ink unaccounted for.
    auto inkWidth = [&](const QRect& box) {
        int left = box.right(), right = box.left() - 1;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (qGray(picture.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left + 1;
    };
    std::vector<QString> reading(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        QImage alone(boxes[i].size() + QSize(8, 8), QImage::Format_RGB32);
        alone.fill(QColor(252, 252, 225));
        QImage part = picture.copy(boxes[i]);
        part.setDevicePixelRatio(1);  // drawn pixel for pixel, whatever the picture's scale
        QPainter(&alone).drawImage(QPoint(4, 4), part);
        const TextFinder finder(alone);
        const int ink = inkWidth(boxes[i]);
        int best = -1;
        QSet<QString> tried;
        for (const ExpectedMark& m : marks) {
            if (tried.contains(m.text)) continue;
            tried.insert(m.text);
            // A text much wider or narrower than the box's ink is not read there.
            const double width = QFontMetricsF(m.font).horizontalAdvance(m.text) * scale;
            if (width > ink * 1.5 + 4 * scale || ink > width * 1.5 + 4 * scale) continue;
            const int score = finder.mismatch(m.text, m.font, scale, alone.rect());
            if (score >= 0 && (best < 0 || score < best)) {
                best = score;
                reading[i] = m.text;
            }
        }
    }
    // Each value in a box that reads it, paired nearest first over every value and box, so that
    // values shown alike (thirteen months of 1,000) do not take each other's boxes.
    struct Pair {
        double distance;
        size_t mark, box;
    };
    std::vector<Pair> pairs;
    for (size_t k = 0; k < marks.size(); ++k) {
        const ExpectedMark& m = marks[k];
        const QPointF at = m.at.x() < 0 ? QPointF() : toPixel(m.at);
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (reading[i] != m.text) continue;
            double d = 0;  // a slice's: anywhere
            if (m.at.x() >= 0) {
                const QRect& b = boxes[i];
                d = std::hypot(std::clamp(at.x(), double(b.left()), double(b.right())) - at.x(),
                               std::clamp(at.y(), double(b.top()), double(b.bottom())) - at.y());
            }
            pairs.push_back({d, k, i});
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& a, const Pair& b) { return a.distance < b.distance; });
    std::vector<bool> boxUsed(boxes.size(), false), markPaired(marks.size(), false);
    for (const Pair& p : pairs) {
        if (boxUsed[p.box] || markPaired[p.mark]) continue;
        boxUsed[p.box] = markPaired[p.mark] = true;
        const ExpectedMark& m = marks[p.mark];
        EXPECT_LT(p.distance, 200 * scale)
            << m.text.toStdString() << " far from its point at " << m.at.x() << "," << m.at.y();
    }
    for (size_t k = 0; k < marks.size(); ++k)
        EXPECT_TRUE(markPaired[k]) << marks[k].text.toStdString() << " in no box of its own";
}
