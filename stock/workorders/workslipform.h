// TWorkSlipForm: the slips of a work order (the assembly's material issue and return slips and
// the dismantling receipt slip). The form browses the slips of one chosen order; "新增…單" opens a
// slip, the fill button proposes its lines from the order, and the confirmation applies it through
// the rules in one write. An open slip is stored but applied to nothing; the form will not close
// while one is open.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <functional>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/table.h"
#include "platform/ui/tform.h"

class DBNavigator;
class TDBEditW;
class TDBGRIDW;
class DBMemo;

struct TWorkSlipNames {
    QString formName, caption;                          // "ASSEGETFORM", "組合領料單"
    QString headerTable, linesTable;                    // "ASSEGET", "ASSEGETS"
    QString noField, dateField;                         // "ASSEGETNO", "ASSEGETDATE"
    QString orderField, orderDateField;                 // "ASSENO", "ASSEDATE"
    QString orderGroup, orderButton;                    // "組合加工單號", "查詢組合單"
    QString noCaption, dateCaption;                     // "領料單號", "領料日期"
    QString newCaption, confirmCaption, cancelCaption;  // "新增領料單" ...
    QString fillCaption;                                // "代入組合原料"
    QString storeCaption;                               // "領出之倉庫"
    QString goodsCaption, nameCaption;                  // "原料之產品編號", "原料名稱"
    QString openText;                                   // "請先確認領料單"
    QString orderFormName;     // "ASSEFORM": the order form the slip follows
    bool costColumns = false;  // 成本 and 合計成本
    QString printForm;         // "QPC3FORM": the slip's print conditions; empty for no print button
    // The order lookup: its captions and statement; the slip lookup: its third caption.
    QString orderNoCaption, orderDateCaption, orderNameCaption, orderSql;
    QString slipOrderCaption;  // "組合單號"
};

// What the rules do for the form.
struct TWorkSlipActions {
    std::function<QString(const QString& orderNo)> start;  // the new slip's number, or empty
    std::function<bool(const QString& slipNo)> fill;
    std::function<bool(const QString& slipNo)> confirm;
    std::function<void(const QString& slipNo)> cancel;
    std::function<QVariant(int goodsId)> lineCost;  // unset: the lines carry no cost
};

class TWorkSlipForm : public TForm {
    Q_OBJECT
  public:
    TWorkSlipForm(QWidget* parent, TWorkSlipNames names, TWorkSlipActions actions);
    ~TWorkSlipForm() override;

    TTable Table1;  // the slips of the order
    TTable Table2;  // the lines of the current slip
    TDataSource DataSource1{&Table1};
    TDataSource DataSource2{&Table2};

    QLabel* OrderLabel = nullptr;
    QPushButton* OrderButton = nullptr;  // 查詢…單
    QPushButton* QueryButton = nullptr;  // 執行查詢
    QPushButton* FillButton = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* NewButton = nullptr;
    QPushButton* ConfirmButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* ExitButton = nullptr;
    DBNavigator* DBNavigator1 = nullptr;
    DBNavigator* LinePost = nullptr;
    DBNavigator* LineCancel = nullptr;
    TDBEditW* NoEdit = nullptr;
    TDBEditW* DateEdit = nullptr;
    DBMemo* NoteMemo = nullptr;
    TDBGRIDW* DBGrid1 = nullptr;

    // What the order form asks: whether a slip is open, and to follow another order.
    Q_INVOKABLE bool SlipOpen() const { return !openSlip_.isEmpty(); }
    Q_INVOKABLE void SetOrderNo(const QString& orderNo);
    QString OrderNo() const { return orderNo_; }
    QString OpenSlipNo() const { return openSlip_; }

    void NewSlip();
    void FillSlip();
    void ConfirmSlip();
    void CancelSlip();
    // Shows the order lookup; false when nothing was chosen.
    bool ChooseOrder();

  public slots:
    // The slip's print conditions with the current slip number.
    void PrintClick();

  private:
    void UpdateState();
    void postEdits();
    void reread();

    TWorkSlipNames names_;
    TWorkSlipActions actions_;
    QString orderNo_;
    QString openSlip_;
    TTable stores_;
    TDataSource storesSource_{&stores_};
};
