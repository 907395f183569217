// The goods state classification: the thresholds and their checks, the list of stock rows, the
// evaluation of one row from its net sales in a period, and the write-back of the evaluated states
// into GOODSTATEEVAL (never GOODS.STOPMARK, which the documents read as the stopped mark).
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "core/boundstatement.h"

// The five states as the form names them.
inline const QString kStateSellingWell = QStringLiteral("暢銷");
inline const QString kStateNormal = QStringLiteral("普通");
inline const QString kStateSlow = QStringLiteral("滯銷");
inline const QString kStateDead = QStringLiteral("呆料");
inline const QString kStateStopped = QStringLiteral("停用");
inline const QString kAllStates = QStringLiteral("全部狀態");

// The texts of EditW1 ... EditW9 (index 0 is EditW1) and the marks of CheckBox1 ... CheckBox5.
struct TGoodsStateSettings {
    std::array<QString, 9> edit;
    std::array<bool, 5> check{true, true, true, true, true};

    double number(int box) const { return edit[box - 1].trimmed().toDouble(); }
    int integer(int box) const { return edit[box - 1].trimmed().toInt(); }
};

// The first failing check of the settings: its message and the box (1 ... 9) that takes the focus.
struct TSettingsRefusal {
    QString message;
    int focusBox = 0;
    explicit operator bool() const { return !message.isEmpty(); }
};
// The checks of "設定完畢": every box filled, then the bounds in order.
TSettingsRefusal CheckStateSettings(const TGoodsStateSettings& s);
// The checks before an evaluation: those of "設定完畢" and a sales period of at least one day,
// since the projection divides by the period's days.
TSettingsRefusal CheckSettingsForEvaluation(const TGoodsStateSettings& s);

// Minguo dates of two or three year digits ("97/03/01", "097/03/01") as a calendar date; null for
// an empty or unreadable text.
QDate ReadRocDate(const QString& text);
// Days from a to b counting both ends (the same day gives 1).
int RocDaysBetween(const QString& a, const QString& b);
// The date n - 1 days before b, so that the result to b covers n days; stored form "YYY/MM/DD".
QString RocPeriodStart(const QString& b, int n);

// What the evaluation of one stock row gives.
struct TStateEvaluation {
    double sumQty = 0;     // net sales in the window
    int idleDays = 0;      // R
    int periodDays = 0;    // D
    double projected = 0;  // V
    QString finnum;        // V as "%0.4f"
    QString state;         // the evaluated state; empty in a gap between the ranges
};

// The state of projected sales v for a row idle r days holding stockQty; a state whose check box is
// cleared gives the row's present stopMark.
QString ClassifyGoodsState(const TGoodsStateSettings& s, double v, int idleDays, double stockQty,
                           const QString& stopMark);
// Net sales of a goods from `from` to `to` (stored Minguo dates): sales-slip lines less
// sales-return lines plus retail lines, over every warehouse and whatever the documents' finished
// state. withRetail: the database holds the store's retail tables (HasRetailSales).
double GoodsSalesQty(TDatabase& db, const QVariant& goodsId, const QString& from, const QString& to,
                     bool withRetail);
bool HasRetailSales(TDatabase& db);
// Evaluates one stock row (its in-date, goods, stock quantity and present mark) as of today.
TStateEvaluation EvaluateGoodsState(TDatabase& db, const TGoodsStateSettings& s,
                                    const QString& indate, const QVariant& goodsId, double stockQty,
                                    const QString& stopMark, const QDate& today, bool withRetail);

// The range of the list, by the radio button chosen.
enum class TStateRange { GoodsName, GoodsType, StorePlace, GoodsNoRange, GoodsNoList };
struct TStateConditions {
    // The two warehouse choices: positions in their list (0 is "全部倉庫") and ids ("999" for
    // "全部倉庫", which no warehouse reaches, so a range with it at one end lists nothing).
    int storePos1 = 0, storePos2 = 0;
    QVariant storeId1 = 999, storeId2 = 999;
    TStateRange range = TStateRange::GoodsName;
    QStringList names;  // 產品名稱 / 不連續編號
    QVariant from, to;  // type ids, place ids or goods numbers
    // The two state choices; the states between them in the list's order are listed, matched on
    // the present state (the last one written back, else GOODS.STOPMARK).
    QString stateFrom = kAllStates, stateTo = kAllStates;
    QStringList selectedGoodsNos;  // the print of selected rows: these numbers only
};
// The state choices in list order.
QStringList GoodsStateChoices();
// The list statement (without its order) and its values.
QString GoodsStateListSql(const TStateConditions& c, BoundParams& params);
QString GoodsStateOrder();

// The evaluated state of one list row, as written back.
struct TStateWrite {
    QVariant storeId, goodsId;
    QString state;
};
// Stores each row's evaluated state with the date in one transaction, replacing an earlier one.
void WriteGoodsStates(TDatabase& db, const std::vector<TStateWrite>& rows, const QString& date);
