// TQPG5FORM: the print conditions of the sales return sheet ("列印條件"): one return previewed or
// saved as text, or a range of returns printed one sheet after another; the signature line is
// kept in the report settings.
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

#include "core/boundstatement.h"
#include "documents/docprint.h"
#include "platform/report/memorydatasource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/ui/tform.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TMaskEditW;

// Which returns a print covers; an empty bound adds no condition.
struct TPg5Selection {
    enum Mode { Single, Numbers, Dates, CustomerDate } mode = Single;
    QString no;        // Single
    QString from, to;  // Numbers, Dates
    QString customer, date;
};
// The returns' numbers, bound; a single return without lines selects nothing.
TBuiltQuery Pg5HeaderQuery(const TPg5Selection& selection);

struct TPg5Options {
    bool printAmounts = true;  // "列印金額"
    bool printFormat = true;   // "列印產品規格"
    QString signLine, fileCode;
    QDate today;
};

// One return's sheet. A return without lines lays out no page.
struct TPg5Sheet {
    Report report;
    MemoryDataSource lines;
    std::unique_ptr<ReportDocument> document;
};
std::unique_ptr<TPg5Sheet> BuildPg5Sheet(TDatabase& db, const QString& outbNo,
                                         const TPg5Options& options);

// "%10.0n": whole units with thousands separators, right-aligned in ten places.
QString Pg5Amount(double value);

class TQPG5FORM : public TForm, public TSheetRunChoice {
    Q_OBJECT
  public:
    explicit TQPG5FORM(QWidget* parent = nullptr);

    QLineEdit* edtSign = nullptr;
    QPushButton* btnSaveSet = nullptr;  // 儲存設定
    QCheckBox* chkAmounts = nullptr;    // 列印金額
    QCheckBox* chkFormat = nullptr;     // 列印產品規格
    QPushButton* btnPrint = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    QString FileCode;

    void FormCreate();
    void btnSaveSetClick();
    void btnPrintClick();
    void btnSaveClick();
    TPg5Selection selection() const;

    // Where sheets go instead of the preview window, the printer and the save dialog (tests).
    static inline std::function<void(ReportDocument&)> PreviewHook;
    static inline std::function<void(ReportDocument&)> PrintHook;
    static inline std::function<QString()> SaveNameHook;

    static inline const QString kContinuousQuestion = QStringLiteral("確定要列印連續報表");
    static inline const QString kNoContinuousSave = QStringLiteral("連續報表無法存檔");

  private:
    void showGroups();
    TPg5Options options() const;
};
