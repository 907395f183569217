// Text export: each page's texts are sorted into lines by their tops and placed in columns by
// their left (or right, for right-aligned items) edges.
#include "platform/report/textexporter.h"

#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/report/exporterror.h"
#include "platform/report/report.h"
#include "platform/report/reportcontext.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportsink.h"
#include "platform/text/big5.h"

namespace {

// One text of a page. Top is the band's top plus the item's y, in millimetres from the printable
// area's top.
struct Piece {
    double top;
    double left;
    double width;
    Qt::Alignment alignment;
    QString text;
};

// Hands over the text of each page as the page ends, so a long report is written page by page.
class TextSink : public ReportSink {
  public:
    explicit TextSink(std::function<void(const QString&)> pageDone)
        : pageDone_(std::move(pageDone)) {}

    void beginPage(const ReportContext&) override { pieces_.clear(); }

    void placeBand(const ReportBand& band, double top, const ReportContext& context,
                   Layer layer) override {
        // Drawings hold no text. Background texts arrive again in the Texts layer when the page
        // ends.
        if (layer == Layer::Drawings) return;
        for (const auto& item : band.items()) {
            if (!item->visible || !item->isText()) continue;
            QString text = context.textOf(*item, band);
            // "\r\n" is replaced first, so it yields one blank rather than two. This keeps every
            // item on one output line.
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            text.replace(QLatin1Char('\r'), QLatin1Char(' '));
            // A text that is only blanks would add nothing but padding, so it is skipped.
            if (text.trimmed().isEmpty()) continue;
            pieces_.push_back(
                {top + item->rect.y(), item->rect.x(), item->rect.width(), item->alignment, text});
        }
    }

    void endPage(const ReportContext&) override {
        QString out;
        // A stable sort keeps texts with equal tops in the order their bands handed them over.
        std::stable_sort(pieces_.begin(), pieces_.end(),
                         [](const Piece& a, const Piece& b) { return a.top < b.top; });
        size_t i = 0;
        while (i < pieces_.size()) {
            const double lineTop = pieces_[i].top;
            size_t j = i;
            // A line is measured from its first piece's top, not chained from piece to piece. Tops
            // 10, 11.5 and 12.5 give a line of 10 and 11.5, and 12.5 starts the next line.
            while (j < pieces_.size() && pieces_[j].top < lineTop + TextExporter::kLineTolerance)
                ++j;
            // Within a line, pieces go left to right by their left edge, before columns are worked
            // out.
            std::stable_sort(pieces_.begin() + i, pieces_.begin() + j,
                             [](const Piece& a, const Piece& b) { return a.left < b.left; });
            out += line(i, j);
            out += QLatin1Char('\n');
            i = j;
        }
        pageDone_(out);
    }

  private:
    QString line(size_t from, size_t to) const {
        QString text;
        int used = 0;  // columns, in Big5 bytes
        for (size_t k = from; k < to; ++k) {
            const Piece& piece = pieces_[k];
            const int length = big5::byteLength(piece.text);
            const double cw = TextExporter::kColumnWidth;
            int column;
            // For a right-aligned piece with left 50, width 20 and 6 bytes, lround(70/1.8) = 39,
            // minus 6 gives column 33. Centred, lround(60/1.8) = 33 minus 3 gives 30.
            if (piece.alignment & Qt::AlignRight) {
                column = int(std::lround((piece.left + piece.width) / cw)) - length;
            } else if (piece.alignment & Qt::AlignHCenter) {
                column = int(std::lround((piece.left + piece.width / 2) / cw)) - length / 2;
            } else {
                column = int(std::lround(piece.left / cw));
            }
            // Texts never run into each other: one blank at least between them.
            if (column < used + (used > 0 ? 1 : 0)) column = used + (used > 0 ? 1 : 0);
            column = std::max(column, 0);
            text += QString(column - used, QLatin1Char(' '));
            text += piece.text;
            // used counts Big5 bytes, so a Chinese character moves the next column on by two.
            used = column + length;
        }
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        return text;
    }

    std::function<void(const QString&)> pageDone_;
    std::vector<Piece> pieces_;
};

}  // namespace

QString TextExporter::toText(ReportDocument& document) {
    QString text;
    // The whole report is collected in memory, page after page.
    TextSink sink([&text](const QString& page) { text += page; });
    document.render(sink);
    return text;
}

bool TextExporter::write(ReportDocument& document, const QString& fileName, QString* error) {
    return write(document, fileName, error, nullptr);
}

bool TextExporter::write(ReportDocument& document, const QString& fileName, QString* error,
                         int* replaced) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = ExportError::cannotWrite(fileName, file.errorString());
        return false;
    }
    bool written = true;
    int lost = 0;
    // Each page is encoded and written as soon as it ends, so only one page's text is held at a
    // time.
    TextSink sink([&](const QString& page) {
        const QByteArray bytes = big5::encodeCrLf(page);
        lost += big5::replacedCount(page, bytes);
        // After one failed write, later pages are still encoded and counted but not written. The
        // failure is reported once rendering ends.
        if (written && file.write(bytes) != bytes.size()) written = false;
    });
    document.render(sink);
    // Without commit the file is dropped and an older one of that name stays as it was.
    if (!written || !file.commit()) {
        if (error) *error = ExportError::cannotWrite(fileName, file.errorString());
        return false;
    }
    // The replaced count is given back only for a file that was committed.
    if (replaced) *replaced = lost;
    return true;
}
