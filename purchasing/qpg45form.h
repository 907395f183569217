// TQPG45FORM: the print conditions of the inquiry and quotation sheet ("列印條件"): one document
// or a range of documents, the signature line and the paper length and margins. The variant (an
// inquiry as asked or with the reply, a quotation as offered or with the reply) comes with the
// caption the print button sets. Each selected document gets a sheet of its own: one is
// previewed, several are printed as one job without preview.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "core/boundstatement.h"
#include "documents/docprint.h"
#include "platform/report/memorydatasource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TFloatEdit;
class TMaskEditW;

// One of the four variants, chosen by the dialog's caption.
struct TQpgVariant {
    QString caption;       // "詢價單列印詢價條件"
    QString sheetCaption;  // "詢價單列印"
    QString table, linesTable, noField, dateField;
    QString title;  // "【詢價單詢價】"
    QString noLabel, dateLabel, partnerLabel;
    QString qtyField, priceField;  // the asked or the replied values
};
// The variant of a caption; null for a caption of none.
const TQpgVariant* QpgVariantOf(const QString& caption);

// Which documents a print covers. Each bound of the continuous choices is optional.
struct TQpgSelection {
    enum Mode { Single, Numbers, Dates, PartnerDate } mode = Single;
    QString no;        // Single
    QString from, to;  // Numbers, Dates
    QString partner, date;
};
TBuiltQuery QpgHeaderQuery(const TQpgVariant& variant, const TQpgSelection& selection);

struct TQpgPaper {
    double length = 139.75, top = 3.0, bottom = 10.0;
};

// One document's sheet with its lines.
struct TQpgSheet {
    Report report;
    MemoryDataSource header, lines;
    std::unique_ptr<ReportDocument> document;
};
// The sheet of the header row `no` of variant: its lines (goods no longer in GOODS do not print),
// the amount QTY × PRICE per line and their total, the signature line under the summary.
std::unique_ptr<TQpgSheet> BuildQpgSheet(TDatabase& db, const TQpgVariant& variant,
                                         const QString& no, const QString& signLine,
                                         const TQpgPaper& paper, const QDate& today);

class TQPG45FORM : public TSheetConditionForm, public TSheetRunChoice {
    Q_OBJECT
  public:
    explicit TQPG45FORM(QWidget* parent = nullptr);

    QLineEdit* edtSign = nullptr;
    TFloatEdit* feLength = nullptr;
    TFloatEdit* feTop = nullptr;
    TFloatEdit* feBottom = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnExit = nullptr;

    void ShowFor(const QString& caption, const QString& docNo) override;
    void FormCreate();
    void btnPreviewClick();
    TQpgSelection selection() const;

    // Where the sheets go instead of the preview window or the printer (tests, PDF checks).
    static inline std::function<void(const std::vector<ReportDocument*>&)> OutputHook;

  private:
    void showGroups();
};
