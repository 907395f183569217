// TQPB3FORM ("盤點報表列印條件"): the count list across counts with its difference total, its
// report name and column fonts kept in REPORTSET "B3", and the sheet TPB3FORM printed or
// exported as text.
#pragma once

#include <QColor>
#include <QFont>
#include <functional>
#include <vector>

#include "platform/ui/tform.h"
#include "stock/count/recountlistrules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class Report;
class ReportDocument;
class MemoryDataSource;

class TQPB3FORM : public TForm {
    Q_OBJECT
  public:
    explicit TQPB3FORM(QWidget* parent = nullptr);

    QLineEdit* edtReportName;  // 報表名稱
    QLineEdit* edtNoFrom;
    QLineEdit* edtNoTo;
    QLineEdit* edtType;
    QComboBox* cbStore;
    QLineEdit* edtGoodsName;
    QLineEdit* edtPlace;
    QCheckBox* chkStopped;  // 列印包含停用產品
    QCheckBox* chkFormat;   // 列印產品規格
    QPushButton* btnExit;
    QPushButton* btnQuery;
    QPushButton* btnPrint;
    QPushButton* btnExport;
    QPushButton* btnSaveSet;  // 儲存設定
    QTableWidget* DBGrid1;
    QLabel* lblTotal;  // 盤差總計

    std::vector<TCountListRow> Rows;

    TCountListConditions Conditions() const;
    void QueryClick();
    void SaveSettingsClick();
    void PrintClick();
    void ExportClick(const QString& fileName = {});
    // Sets a column's title and cell font, as the font dialog of a double-click does.
    void SetColumnFont(int column, const QFont& font);
    QFont ColumnFont(int column) const;
    // The sheet over the rows given (the six captions from the grid).
    void BuildSheet(Report& report, MemoryDataSource& source,
                    const std::vector<TCountListRow>& rows);
    std::function<void(ReportDocument&)> onPrint;  // tests take the document instead of a preview
    std::function<bool(QFont&)> chooseFont;        // tests answer the font dialog

  private:
    void fillGrid();
    void chooseColumnFont(int column);
    QString fileCode_;
    // Per font column: the stored colour (saved back as read; the font dialog sets none) and
    // whether the stored size was empty (cells then take 8 points).
    QColor colors_[6];
    bool noSize_[6] = {};
};

// Opens the count list conditions (one instance, maximised).
void OpenCountListConditions();
