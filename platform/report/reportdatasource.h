// The rows a report reads: a forward cursor with bookmarks, so that the layout can come back to
// the first row of a page when it draws that page again and to a group's last row for its footer.
#pragma once

#include <QString>
#include <QVariant>

class ReportDataSource {
  public:
    virtual ~ReportDataSource() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

    // The value of a field of the current row, found without regard to case; an unknown field
    // gives an invalid QVariant.
    virtual QVariant value(const QString& field) const = 0;

    // A bookmark of the current row and the return to it. A source linked to a master row is
    // bookmarked within the rows of that master row.
    virtual qint64 position() const = 0;
    virtual void seek(qint64 position) = 0;
};
