// TStockPrintForm: the print conditions of a stock slip or work order (a PrintMember) on the
// conditions frame of the reports: one document by its number or every document a number range
// selects, its signature line kept in REPORTSET, costs printed or not, and the text export. The
// member states the rest (statements, ranges, texts and its sheet).
//
// A document form hands its number over by setting the dynamic property "DOCNO" (the transfer
// slip's "MOVENO" too) on the form before showing it.
#pragma once

#include <vector>

#include "reports/periodreportform.h"
#include "stock/prints/printconditions.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TStockPrintForm : public PeriodReportForm {
    Q_OBJECT
  public:
    struct Output {
        QString caption;
        int layout;
    };
    enum class Window { Child, OwnHidden, OwnFreed };

    TStockPrintForm(PrintMember member, std::vector<Output> outputs, bool exportButton,
                    Window window, QWidget* parent = nullptr);

    const PrintMember& Member() const { return member_; }
    QString FileCode() const { return fileCode_; }
    void SetNumber(const QString& number);

    // The outputs, as their buttons run them.
    void OutputClick(int layout);
    void ExportClick();
    void SaveSettingsClick();
    // Chooses the number range's condition index.
    void ChooseCondition(int index);

    // The fields of the conditions: "SignEdit", "CostCheck", "Mode" (單張列印, 連續列印),
    // "SingleEdit" and the number range "Range" (its choices the member's conditions).
    QLineEdit* SignEdit = nullptr;            // 簽名欄
    QCheckBox* CostCheck = nullptr;           // 列印金額成本
    QRadioButton* SingleRadio = nullptr;      // 單張列印
    QRadioButton* ContinuousRadio = nullptr;  // 連續列印
    QLineEdit* SingleEdit = nullptr;
    std::vector<QPushButton*> OutputButtons;
    QPushButton* ExportButton = nullptr;        // 存　　檔
    QPushButton* SaveSettingsButton = nullptr;  // 儲存設定

  protected:
    bool event(QEvent* e) override;

  private:
    PrintOptions options(int layout) const;
    void modeChanged();

    PrintMember member_;
    QString fileCode_;
};

// Brings up the print conditions named name (one instance, maximised) with number in its
// single-number box; a caption, when given, names the slip kind. False when the program has no
// such form.
bool OpenStockPrintForm(const QString& name, const QString& number,
                        const QString& caption = QString());
