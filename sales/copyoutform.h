// TCopyOutFORM: the slip copying form (銷單複製作業): the source slip and its lines, the search
// for target customers, the work list and "開始複製", which writes the copies through the sales
// slip's rules (TCopyOutRules does the work).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <vector>

#include "platform/ui/tform.h"
#include "sales/copyoutrules.h"

class TOutdataRules;

class TCopyOutFORM : public TForm {
    Q_OBJECT
  public:
    // `slip` is the sales slip form's rules, which the copies are written through.
    explicit TCopyOutFORM(TOutdataRules& slip, QWidget* parent = nullptr);

    QString SourceOutNo;

    QLineEdit* edtOutNo = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnexit = nullptr;
    QTableWidget* DBGridM = nullptr;  // source header
    QTableWidget* DBGridD = nullptr;  // source lines
    QComboBox* cbSelFields = nullptr;
    QLineEdit* edtText1 = nullptr;
    QLineEdit* edtText2 = nullptr;
    QPushButton* spCus1 = nullptr;  // customer picker of each number box
    QPushButton* spCus2 = nullptr;
    QComboBox* edtText = nullptr;  // salesperson
    QCheckBox* StopCheck = nullptr;
    QPushButton* BtnQryCus = nullptr;
    QTableWidget* DBGridS = nullptr;  // customer search
    QLabel* lblCount = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // 全部清除
    QPushButton* sbntALL = nullptr;       // 全部選取
    QPushButton* btnCopy = nullptr;
    QTableWidget* DBGridT = nullptr;  // work list

    void FormShow();
    void btnQueryClick();
    void cbSelFieldsChange();
    void BtnQryCusClick();
    void DBGridSDblClick();
    void sbntALLClick();
    void SpeedButton1Click();
    void DBGridTDblClick();
    void btnCopyClick();
    // A customer picked into a number box; the condition becomes the customer number.
    void PickCustomer(QLineEdit* box);

    const std::vector<TCopyTarget>& WorkList() const { return work_; }

  private:
    std::vector<TCopyTarget> search();
    void showWork();

    TOutdataRules& slip_;
    std::vector<TCopyTarget> found_, work_;
    std::vector<int> salesIds_;
};
