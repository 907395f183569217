// CusListSheet: what the plain and the wide partner list sheets share: the company name, the
// list title, the print date and the row count over a ruled column header and one ruled line per
// partner, whose values wrap inside their column; printed also when the list is empty.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/pagesetup.h"
#include "platform/report/report.h"

class DataSetReportSource;
class ReportDocument;
class ReportItem;
class TDataSet;

class CusListSheet {
  public:
    struct Column {
        QString title;
        QString field;
        double width;  // millimetres
    };

    virtual ~CusListSheet();
    CusListSheet(const CusListSheet&) = delete;
    CusListSheet& operator=(const CusListSheet&) = delete;

    // The rows printed: the dataset as it stands, from its first row, in its order.
    void SetDataSet(TDataSet* dataSet);
    TDataSet* DataSet() const { return dataSet_; }

    // The page as designed or as set since; margins and length in millimetres.
    PageSetup& Page() { return report_.page; }
    Report& Sheet() { return report_; }

    // Lays the sheet out again; the document stays until the next call.
    ReportDocument& Prepare();
    // Prepare, then the preview window (print, PDF); the list keeps its current row.
    void Preview();

    // Tests look at the document here instead of the preview window.
    static inline std::function<void(ReportDocument&)> PreviewHook;

    // The count label's text: "筆數：" and the number of rows listed.
    void SetCount(int rows);

    ReportItem* RPTNM = nullptr;      // company name
    ReportItem* qrlblType = nullptr;  // list title

  protected:
    CusListSheet(const PageSetup& page, const std::vector<Column>& columns,
                 const QString& countName);
    ReportItem* countLabel_ = nullptr;

  private:
    Report report_;
    TDataSet* dataSet_ = nullptr;
    std::unique_ptr<DataSetReportSource> source_;
    std::unique_ptr<ReportDocument> document_;
};
