// What a band sees when it prints: the page it is on, its row, the running sums, and the text of
// each of its items.
#pragma once

#include <QString>
#include <QVariant>

#include "platform/report/layoutstate.h"

class Report;
class ReportBand;
class ReportDataSource;
class ReportItem;

class ReportContext {
  public:
    ReportContext(const Report& report, const LayoutState& state, int pageCount,
                  int groupPageCount);

    // While the first pass counts the pages, the counts are 0.
    bool counting() const { return pageCount_ == 0; }
    int pageNumber() const { return state_.pageNumber; }
    int pageCount() const { return pageCount_; }
    int groupPageNumber() const { return state_.groupPageNumber; }
    int groupPageCount() const { return groupPageCount_; }
    bool isLastPage() const { return pageCount_ > 0 && state_.pageNumber == pageCount_; }
    bool isLastPageOfGroup() const {
        return groupPageCount_ > 0 && state_.groupPageNumber == groupPageCount_;
    }
    int row() const { return state_.masterRow; }
    int subRow() const { return state_.subRow; }

    const Report& report() const { return report_; }
    const ReportDataSource* source() const;
    const ReportDataSource* subDetailSource() const;
    // A field of the report's current row; invalid when there is none.
    QVariant value(const QString& field) const;

    double sum(const ReportItem& item) const;

    // The printed text of a text item on band.
    QString textOf(const ReportItem& item, const ReportBand& band) const;
    // The value of a field or sum item, unformatted (for spreadsheets).
    QVariant rawValueOf(const ReportItem& item, const ReportBand& band) const;

  private:
    const Report& report_;
    const LayoutState& state_;
    int pageCount_;
    int groupPageCount_;
};
