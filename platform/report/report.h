// A report: its page, its source of rows and the bands that lay each row, group and page out.
// A report describes; ReportDocument lays it out into pages. A sheet in short:
//
//   Report report;
//   report.page = PageSetup::custom(216, 140).withMargins(top, 6.35, left, 6.35);
//   report.setSource(&headers);                  // rows, in the source's own order
//   report.setSubDetailSource(&lines, 8);        // a document's lines, eight a page
//   ReportGroup& doc = report.addGroup("INNO");  // a new page and page numbers per document
//   doc.restartPageNumbers = doc.repeatHeader = true;
//   doc.header.height = 31.5;
//   doc.header.addField(20, 3.2, 30, 5, "INNO").text = "進貨單號：";
//   report.subDetail().height = 6.085;
//   report.subDetail().addField(92.2, 0, 10, 5, "QTYU", QtyFmtOpt, {}, Qt::AlignRight);
//   ReportDocument document(report);
//   ReportPreview(document).show();              // or PdfExporter, TextExporter, ReportPrinter
#pragma once

#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "platform/report/pagesetup.h"
#include "platform/report/reportband.h"
#include "platform/report/reportgroup.h"

class ReportDataSource;

class Report {
  public:
    Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString caption;  // the preview window's title and the PDF's title
    PageSetup page;
    QString printDate;  // the text System::Date prints

    // An empty source gives no page unless printWhenEmpty asks for one page with the title,
    // the headers and the summary.
    bool printWhenEmpty = false;
    bool pageHeaderOnFirstPage = true;
    bool pageFooterOnLastPage = true;

    void setSource(ReportDataSource* source);
    ReportDataSource* source() const { return source_; }
    // The lines of the current row (a document's lines), at most maxLinesPerPage a page when
    // it is above 0. The source must follow the report's source on first().
    void setSubDetailSource(ReportDataSource* source, int maxLinesPerPage = 0);
    ReportDataSource* subDetailSource() const { return subSource_; }
    int maxSubDetailLinesPerPage() const { return maxSubLines_; }

    ReportBand& background() { return band(ReportBand::Kind::Background); }
    ReportBand& pageHeader() { return band(ReportBand::Kind::PageHeader); }
    ReportBand& title() { return band(ReportBand::Kind::Title); }
    ReportBand& columnHeader() { return band(ReportBand::Kind::ColumnHeader); }
    ReportBand& detail() { return band(ReportBand::Kind::Detail); }
    ReportBand& subDetailHeader() { return band(ReportBand::Kind::SubDetailHeader); }
    ReportBand& subDetail() { return band(ReportBand::Kind::SubDetail); }
    ReportBand& subDetailFooter() { return band(ReportBand::Kind::SubDetailFooter); }
    ReportBand& summary() { return band(ReportBand::Kind::Summary); }
    ReportBand& pageFooter() { return band(ReportBand::Kind::PageFooter); }

    // The band of a kind other than the group bands, created on first use with height 0.
    ReportBand& band(ReportBand::Kind kind);
    // The band when it has been created and is enabled, otherwise null.
    const ReportBand* activeBand(ReportBand::Kind kind) const;

    // Groups, outermost first.
    ReportGroup& addGroup(const QString& keyField);
    const std::vector<std::unique_ptr<ReportGroup>>& groups() const { return groups_; }

    // The first item of that name on any band.
    ReportItem* item(const QString& name) const;

    // The report's name for a saved file's own title (a PDF's Title, a spreadsheet's sheet):
    // the caption, else the label named "TITLE", else the largest label of the title or page
    // header band, as the page shows it.
    QString documentTitle() const;

    // Gives every sum a slot and its reset group; returns the number of slots.
    int assignSums();

  private:
    template <typename F>
    void forEachBand(F f) const;

    ReportDataSource* source_ = nullptr;
    ReportDataSource* subSource_ = nullptr;
    int maxSubLines_ = 0;
    std::array<std::unique_ptr<ReportBand>, 12> bands_;
    std::vector<std::unique_ptr<ReportGroup>> groups_;
};
