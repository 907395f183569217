// TGoodsRptForm: the goods list "產品資料報表": one group per goods with its stock rows per
// warehouse and the stock sum. Made once by the goods form and kept until the program ends.
#pragma once

#include <memory>

#include "platform/db/dataset/query.h"
#include "platform/ui/tform.h"

class DataSetReportSource;
class Report;
class ReportDocument;

class TGoodsRptForm : public TForm {
    Q_OBJECT
  public:
    explicit TGoodsRptForm(QWidget* parent = nullptr);
    ~TGoodsRptForm() override;

    // Reopens the query and lays the report out; the document stays until the next call.
    ReportDocument& Prepare();
    // Prepare, then the preview window, from which the user prints and exports.
    void Preview();

    TQuery Query1;

  private:
    void buildReport();

    std::unique_ptr<DataSetReportSource> source_;
    std::unique_ptr<Report> report_;
    std::unique_ptr<ReportDocument> document_;
};
