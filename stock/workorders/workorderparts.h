// Pieces the work order forms and their slip forms build alike: buttons and edits, the order
// navigator, the goods name and warehouse fields of the row tables, and opening a slip form.
#pragma once

#include <QList>
#include <QPushButton>
#include <QStringList>
#include <functional>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/table.h"
#include "platform/ui/dbnavigator.h"

class DBMemo;
class TForm;
class QVBoxLayout;
class TDBGRIDW;
class TDBEditW;
class TWorkSlipForm;

// What every work order and slip form starts with: name, caption, help page, freed once closed;
// and the warehouses open for its lookups and pick lists.
void StartWorkForm(TForm& form, const QString& name, const QString& caption, TTable& stores);

// After a work order's write: `reread` shows the order again. Once the write stored something, a
// database failure there is told as a screen not refreshed, never as a failure of the write.
void RereadAfterWrite(bool stored, const std::function<void()>& reread);

// The handler runs under the application's guard, so a failed write shows its message.
void OnWorkClick(QObject* owner, QPushButton* b, std::function<void()> handler);
TDBEditW* WorkEdit(QWidget* parent, const char* name, const QString& field, TDataSource* source);
DBMemo* WorkNoteMemo(QWidget* parent, TDataSource* source);

// The order's navigator with all its hints; the caller sets the visible buttons.
DBNavigator* WorkOrderNavigator(QWidget* parent, TDataSource* source);
// Every button but delete, which only an order without rows may use.
QList<TNavigateBtn> WorkOrderButtons(bool deletable);

// The order's lines on their page: the grid, returned for its columns, with post and cancel on
// its left; the controls are named after prefix ("MaterialGrid", "MaterialPost", ...).
TDBGRIDW* AddOrderLinesGrid(QWidget* page, QVBoxLayout* pageLayout, const QString& prefix,
                            TDataSource* source);

// Row tables show the goods name beside GOODSID in the calculated field GOODSNAMEL.
void AddGoodsNameField(TTable& rows);
void FillGoodsName(TTable& rows);
// STORENM shows the warehouse of STOREID; choosing a name in the grid writes its id back.
void AddStoreNameField(TTable& rows, TTable& stores);
QStringList StoreNames(TTable& stores);
// A new row starts in the default warehouse of the settings, when there is one.
void SetDefaultStore(TTable& rows);

// Shows the slip form: a new one, or the open one following the order unless a slip of it is
// still open.
void ShowWorkSlip(const QString& formName, const std::function<TWorkSlipForm*()>& make,
                  const QString& openText, const QString& orderNo);
