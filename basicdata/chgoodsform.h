// TCHGOODSFORM: the goods picker. The caller hands it its own query in DataSource1, presets the
// boxes, shows it modally and, when Chosen, reads the chosen GOODS row from that query.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <functional>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/table.h"
#include "platform/ui/tform.h"

class TEditW;
class TMaskEditW;
class TDBGRIDW;
struct GoodsSearch;

class TCHGOODSFORM : public TForm {
    Q_OBJECT
  public:
    explicit TCHGOODSFORM(QWidget* parent = nullptr);

    TDataSource DataSource1;
    TEditW* Edit1;           // "產品編號": number prefix
    TEditW* Edit2;           // "產品名稱": part of the name
    TEditW* EditW3;          // "產品型態": first type filter
    TEditW* EditW5;          // "型態": second type filter
    TEditW* EditW4;          // "規格": part of the goods format
    TMaskEditW* MaskEditW1;  // "日期": valid on
    QCheckBox* CheckBox1;    // "  停用": include stopped goods
    QPushButton* BitBtn1;    // "執行查詢"
    TDBGRIDW* DBGrid1;
    int StoreFilter = -1;
    bool Chosen = false;

    void FormCreate();
    void FormShow();
    // The number typed where the picker was called: in the number box, and its matches listed
    // as the picker opens.
    void Prefill(const QString& number);
    // The search: rewrites and opens the caller's query from the boxes.
    void BitBtn1Click();
    // Enter or a double-click in the grid.
    void DBGrid1Choose();
    // The conditions the boxes hold now.
    GoodsSearch Conditions() const;

  private:
    bool searchOnShow_ = false;
    TTable ownTable_;  // the unopened design-time data set until the caller sets its query
};

extern TCHGOODSFORM* CHGOODSFORM;

// Shows the goods picker modally over `rows` once `setUp` has set its filters; true when goods
// were chosen (`rows` stands on them). The picker is freed either way.
bool PickGoods(TDataSet& rows, const std::function<void(TCHGOODSFORM&)>& setUp);
