// The preview window of a report: one page at a time, drawn when it is shown, with zoom, paging,
// printing and export to PDF, text and spreadsheet.
#pragma once

#include <QDialog>
#include <QImage>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class ReportDocument;

class ReportPreview : public QDialog {
    Q_OBJECT
  public:
    // The document must outlive the window. Only the first pass runs before the window shows
    // its first page; no page is kept but the one on screen. exec() shows it modally, as the
    // sheets preview: the caller's report and rows live until the user closes it.
    explicit ReportPreview(ReportDocument& document, QWidget* parent = nullptr);

    int pageIndex() const { return page_; }
    int pageCount() const;
    double zoom() const { return zoom_; }
    // The page on screen as drawn.
    const QImage& pageImage() const { return image_; }

  public slots:
    void showPage(int index);
    void setZoom(double zoom);
    void firstPage() { showPage(0); }
    void previousPage() { showPage(page_ - 1); }
    void nextPage() { showPage(page_ + 1); }
    void lastPage() { showPage(pageCount() - 1); }
    void print();
    void exportPdf();
    void exportText();
    void exportSpreadsheet();

  private:
    void render();
    void updateControls();
    void zoomChosen(int index);
    QString askFileName(const QString& filter, const QString& suffix, const QString& proposed = {});
    void reportResult(bool ok, const QString& error);

    ReportDocument& document_;
    int page_ = 0;
    double zoom_ = 1.0;
    QImage image_;
    QScrollArea* scroll_;
    QLabel* view_;
    QSpinBox* pageBox_;
    QLabel* pageCountLabel_;
    QComboBox* zoomBox_;
    QAction* first_;
    QAction* previous_;
    QAction* next_;
    QAction* last_;
};
