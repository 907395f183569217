// TDualListDlg ("選擇視窗"): two lists with the buttons that move items between them; the caller
// fills both, shows it modally and reads the right list when DualListAccepted.
#pragma once

#include "platform/ui/tform.h"

class QLabel;
class QListWidget;
class QPushButton;

class TDualListDlg : public TForm {
    Q_OBJECT
  public:
    explicit TDualListDlg(QWidget* parent = nullptr);

    QLabel* SrcLabel;
    QLabel* DstLabel;
    QListWidget* SrcList;  // kept sorted
    QListWidget* DstList;  // in the order items arrive
    QPushButton* IncludeBtn;
    QPushButton* IncAllBtn;
    QPushButton* ExcludeBtn;
    QPushButton* ExAllBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    bool DualListAccepted = false;

    void SetItems(const QStringList& left, const QStringList& right);
    QStringList DstItems() const;

    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExAllBtnClick();
    void MoveChosenItems(QListWidget* from, QListWidget* to);
    void SelectAfterMove(QListWidget* list, int index);
    void UpdateMoveButtons();
};
