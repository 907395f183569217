// TReGoodStateForm ("產品狀態更新作業"): the thresholds of the goods states, the choice of
// warehouses, states and goods, the list of stock rows with their state before and after the
// evaluation, its write-back and its print.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/tform.h"
#include "stock/goodsstate/goodsstaterules.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class Report;
class ReportDocument;
class MemoryDataSource;

class TReGoodStateForm : public TForm {
    Q_OBJECT
  public:
    explicit TReGoodStateForm(QWidget* parent = nullptr);

    QComboBox* cbStoreChoice;
    QComboBox* ComboBox1;
    QLineEdit* edtStDate;
    QComboBox* ComboBox5;
    QComboBox* ComboBox6;
    QGroupBox* pnlChoice;
    QRadioButton* rbGoodsName;
    QRadioButton* rbGoodsType;
    QRadioButton* rbStorePlace;
    QRadioButton* rbGoodsNoRange;
    QRadioButton* rbGoodsNoList;
    QLineEdit* edtGoodsName;
    QPushButton* btnNames;
    QComboBox* ComboBox2;
    QComboBox* cbGoodsType1;
    QComboBox* cbGoodsType2;
    QComboBox* cbStorePlace1;
    QComboBox* cbStorePlace2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;
    QLineEdit* edtGoodsNo;
    QPushButton* btnNos;
    QComboBox* cbGoodsNo;
    QComboBox* cbGoodsName;
    QLabel* lblCBCnt;
    QGroupBox* GroupBox1;  // 判斷條件設定
    QLineEdit* EditW[9];
    QCheckBox* CheckBox[5];
    QPushButton* btnSetDone;
    QPushButton* btnReQTY;
    QPushButton* btnReCost;
    QPushButton* Button1;  // 寫回資料庫
    QPushButton* Button2;  // 列印
    QPushButton* btnExit;
    QLabel* lblChoiceCnt;
    QTableWidget* DBGrid1;

    // One list row and its evaluation.
    struct Row {
        QString indate, storename, stopMark, goodsNo, goodsName;
        QVariant storeId, goodsId;
        double stockQty = 0;
        TStateEvaluation eval;
    };
    std::vector<Row> Rows;

    TGoodsStateSettings Settings() const;
    bool SetDoneClick();  // "設定完畢"; false when a check refused
    void DateExit();
    void GoodsNameEnter();
    void GoodsNoEnter();
    void NamesChooserClick();
    void NumbersChooserClick();
    void ReCostClick();
    void WriteBackClick();
    void PrintClick();
    // The print of the rows given; previewed unless a test takes the document.
    void BuildPrint(Report& report, MemoryDataSource& source, const std::vector<Row>& rows);
    std::function<void(ReportDocument&)> onPrint;
    // The chooser is shown through this when set (tests answer it).
    std::function<void(class TDualListDlg*)> runChooser;

  private:
    TStateConditions conditions(bool& refused);
    bool chooseInto(QComboBox* box, const QStringList& all, const QString& what);
    std::vector<Row> readRows(const TStateConditions& c);
    void showRows();
    QVariantList storeIds_;
    QVariantList typeIds_, placeIds_;
    QStringList goodsNames_, goodsNos_, goodsNosNames_;
};
