// TStockPrintForm: the print conditions of a stock slip or work order (a PrintMember): one document
// by its number or every document a condition selects, its signature line kept in REPORTSET,
// costs printed or not, and the text export.
//
// A document form hands its number over by setting the dynamic property "DOCNO" (the transfer
// slip's "MOVENO" too) on the form before showing it.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

#include "core/editw.h"
#include "platform/ui/maskedit.h"
#include "platform/ui/tform.h"
#include "stock/prints/printconditions.h"

class TStockPrintForm : public TForm {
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
    void SetNumber(const QString& number) { SingleEdit->setText(number); }

    // The outputs, as their buttons run them.
    void OutputClick(int layout);
    void ExportClick();
    void SaveSettingsClick();
    void ChooseCondition(int index);

    QLineEdit* SignEdit = nullptr;            // 簽名欄
    QCheckBox* CostCheck = nullptr;           // 列印金額成本
    QRadioButton* SingleRadio = nullptr;      // 單張列印
    QRadioButton* ContinuousRadio = nullptr;  // 連續列印
    QGroupBox* SingleBox = nullptr;
    TEditW* SingleEdit = nullptr;
    QGroupBox* RangeBox = nullptr;
    std::vector<QRadioButton*> ConditionRadios;
    std::vector<std::pair<QLineEdit*, QLineEdit*>> ConditionEdits;  // TEditW or a date MaskEdit
    std::vector<QPushButton*> OutputButtons;
    QPushButton* ExportButton = nullptr;        // 存　　檔
    QPushButton* SaveSettingsButton = nullptr;  // 儲存設定
    QPushButton* ExitButton = nullptr;          // 離　　開

  protected:
    bool event(QEvent* e) override;

  private:
    PrintOptions options(int layout) const;
    int chosenCondition() const;
    static QString editText(QLineEdit* edit);
    void modeChanged();

    PrintMember member_;
    QString fileCode_;
};

// Brings up the print conditions named name (one instance, maximised) with number in its
// single-number box; a caption, when given, names the slip kind. False when the program has no
// such form.
bool OpenStockPrintForm(const QString& name, const QString& number,
                        const QString& caption = QString());
