// The print screens of the trading documents: a kind describes its search, its statements and
// where its values print as data; one builder lays the three sheets out (plain paper with the
// printed frame, the same with the goods' format column, and overprint on pre-printed forms) and
// one dialog searches, prints and keeps the margins, the company line and the signature line.
//
// Paging: a document starts a new page and numbers its pages from 1; eight lines a page, as the
// frame has eight rows. With the paging rule the totals print on the document's last page only
// and "以下空白" follows its last line; without it the totals print on every page.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "documents/docquery.h"
#include "platform/report/memorydatasource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"

class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDBGRIDW;
class TFloatEdit;
class TMaskEditW;

enum class TSheetLayout { Plain = 0, Format = 1, PrePrinted = 2 };

// A caption and its value in a header row of the plain layouts.
struct TSheetText {
    double x, y, w;
    QString label;
    QString field;
};

// A value printed at a fixed place of the pre-printed form.
struct TSheetPlace {
    double y, x, w;
    QString field;
    bool right = false;
    QString mask{};
    QString suffix{};
};

struct TDocPrintKind {
    QString formName, caption;
    QString titleWord;  // "【進貨單】"
    QString noField;    // "INNO"
    TDocSearch search;
    QStringList sortCaptions;
    QString linesSql;  // one document's lines, number bound as :NO
    // The payment term and its day count: "A" with a day count prints the count and "日".
    QString wayField, dayField;
    std::vector<DBGridColumn> listColumns;

    std::vector<TSheetText> headerRows;  // the plain layouts' header band
    std::vector<TSheetPlace> places;     // the pre-printed layout's header values
    QString personCaption, personField;  // "採購人員：" BUYNAME1
    bool voucherValue = true;            // "傳票號碼：" with its value
    QStringList terms;                   // the terms text in the totals box
    bool pagingRule = true;
    bool noteGated[3] = {false, true, true};  // per layout: the note on the last page only
    // "不要印金額" hides the line price and amount and these header fields, per layout.
    QStringList amountFields[3];
    bool discountOffOnPrePrinted = true;  // "不要印折扣" hides the pre-printed discounts
    QString discountMask[3] = {QStringLiteral("0%"), QStringLiteral("0%"), QStringLiteral("0%")};
    bool refusesFormatOnPrePrinted = true;
    double prePrintedLength = 152.33;
};

struct TSheetOptions {
    bool noAmounts = false;   // "不要印金額"
    bool noDiscount = false;  // "不要印折扣"
    double topMargin = 0, leftMargin = 0;
    QString title;  // company name and document word
    QString companyLine, signLine;
    QString printDate;
};

// The rows one print covers: the documents in list order and their lines.
struct TSheetRows {
    std::unique_ptr<MemoryDataSource> headers, lines;
};
// Reads the documents of query and, bound by number, the lines of each; adds the day text DAYTEXT.
TSheetRows LoadSheetRows(TDatabase& db, const TDocPrintKind& kind, const TBuiltQuery& query);

// A laid-out sheet: the report over rows, freed with it.
struct TDocSheet {
    Report report;
    std::unique_ptr<ReportDocument> document;
};
std::unique_ptr<TDocSheet> BuildDocSheet(const TDocPrintKind& kind, TSheetLayout layout,
                                         const TSheetOptions& options, TSheetRows& rows);

// The print screen of one kind.
class TDocPrintForm : public TForm {
    Q_OBJECT
  public:
    TDocPrintForm(QWidget* parent, TDocPrintKind kind);
    ~TDocPrintForm() override;

    QString DocNo;  // the document shown on opening; empty opens an empty list

    TSearchRow* Search = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnSave = nullptr;
    QRadioButton* rbPreview = nullptr;     // 預覽列印
    QRadioButton* rbPrePrinted = nullptr;  // 直接套印
    QCheckBox* chkPrice = nullptr;
    QCheckBox* chkDiscount = nullptr;
    QCheckBox* chkFormata = nullptr;
    TDBGRIDW* GridM = nullptr;
    QLineEdit* edtCompName = nullptr;
    QLineEdit* edtSign = nullptr;
    TFloatEdit* feTop = nullptr;
    TFloatEdit* feLeft = nullptr;
    TQuery qryMData;

    void FormCreate();
    void FormShow();
    void btnQueryClick();
    void btnPrintClick();
    void btnSaveClick();

    // Where a sheet goes instead of the preview window (tests, PDF checks).
    static inline std::function<void(ReportDocument&)> PreviewHook;

    static inline const QString kNothingToPrint = QStringLiteral("沒有可列印的單據");
    static inline const QString kNoFormatOnPrePrinted = QStringLiteral("套印格式不可印產品規格");

  private:
    void saveMargins();

    TDocPrintKind kind_;
    TDataSource sourceM_{&qryMData};
    TBuiltQuery lastQuery_;
    bool queried_ = false;
};

// Shows a kind's print screen modally on docNo.
void RunDocPrint(const TDocPrintKind& kind, const QString& docNo);

// A condition dialog of printed sheets that a form of another folder calls up by name: set to
// a variant by its caption and to one document.
class TSheetConditionForm : public TForm {
    Q_OBJECT
  public:
    using TForm::TForm;
    virtual void ShowFor(const QString& caption, const QString& docNo) = 0;
};
// Finds or makes the dialog registered as formName and shows it for caption and docNo; nothing
// when no such form is registered.
void CallUpSheetDialog(const QString& formName, const QString& caption, const QString& docNo);

// What a sheet dialog prints, chosen in boxes laid into the dialog: "單張列印" one number, or
// "連續列印" a number range, a date range or a partner on one date. Sheet dialogs derive from it.
class TSheetRunChoice {
  public:
    QRadioButton* rbSingle = nullptr;
    QRadioButton* rbContinuous = nullptr;
    QLineEdit* edtNo = nullptr;  // single printing
    QRadioButton* rbNumbers = nullptr;
    QRadioButton* rbDates = nullptr;
    QRadioButton* rbPartnerDate = nullptr;
    QLineEdit* edtNoFrom = nullptr;
    QLineEdit* edtNoTo = nullptr;
    TMaskEditW* edtDateFrom = nullptr;
    TMaskEditW* edtDateTo = nullptr;
    QLineEdit* edtPartner = nullptr;
    TMaskEditW* edtPartnerDate = nullptr;

  protected:
    // Lays the boxes into layout of owner; the words name the number, the date and the partner
    // ("銷退單號", "銷退日期", "客戶編號"). One number and the number range start chosen.
    void addRunChoice(QWidget* owner, QBoxLayout* layout, const QString& noWord,
                      const QString& dateWord, const QString& partnerWord);
    QWidget* singleGroup_ = nullptr;
    QWidget* continuousGroup_ = nullptr;
};
