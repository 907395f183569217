// TShiftCash: the money of one counter shift besides its slips. Counter-cash rows and their
// manager check, the takings and settlement rows, the hand-over figures, the cash count and its
// confirmation, the transfer of takings to accounting and the hand-over row. Both store screens
// use these rules; they link no widgets and speak through ctx's prompts. Every write is one short
// transaction.
//
// Marks: settled (set by Settle) and hand-over counted (set by Confirm). A counter-cash row the
// cashier adds clears both, so that a settlement and a count after it are needed again; the rows
// the program writes itself (takings, settlement, transfers) clear neither.
#pragma once

#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <functional>

#include "core/corecontext.h"

// One counter-cash row as typed; changeId 0 until it is saved.
struct TCashRow {
    int changeId = 0;
    QString subject, agreeId, remark, moneyType;
    double inMoney = 0, outMoney = 0;
};

// The figures of a hand-over; groups in the order cash, card, cheque, other.
struct THandOverFigures {
    double takings = 0, counterFigure = 0;
    std::array<double, 4> sales{}, movements{}, held{};
    double total() const { return takings + counterFigure; }
};

// The drawer counted by denomination: 1000, 500, 100, 50, 10, 5 and 1.
struct TCashCount {
    std::array<double, 7> pieces{};
    std::array<QString, 7> products;  // as shown
    double total = 0;
    QString totalText;  // "共計3,507元"
};
inline constexpr std::array<int, 7> kDenominations = {1000, 500, 100, 50, 10, 5, 1};
// A cleared or blank box counts as no pieces.
TCashCount CountCash(const QStringList& pieceTexts);

// The result of "正確盤點額".
struct TCountResult {
    double should = 0, counted = 0, difference = 0;
    QString text;  // "正確無誤", "多   50元", "少   -50元"
    bool differs() const { return difference != 0; }
};
TCountResult CompareCount(double should, double counted);

class TShiftCash {
  public:
    // simple: the simple point of sale, whose screen exempts only four reserved subjects.
    TShiftCash(const CoreContext& ctx, int counterId, int retailId, bool simple = false);

    std::function<QTime()> now = [] { return QTime::currentTime(); };

    // Saves a row of the shift (appended when its changeId is 0). Above the trust amount a manager
    // of the company with that password must approve; a row other than the system's needs a money
    // type; an amount that is no number (NaN, an infinity) is refused. False, with the message,
    // when refused: nothing is written.
    bool SaveRow(TCashRow& row, const QString& password);
    // "加入零售金額": the "零售金轉入" row gets the shift's takings. Returns them.
    double AddTakings();
    // The same inside the caller's write transaction (the simple till's checkout).
    double PutTakings();
    // "結       算": the one "結算" row of the shift sums the other rows; sets the settled mark.
    void Settle();
    // "櫃台交班": refused ("尚未結算,交班動作被迫中止") without the settled mark.
    bool StartHandOver();
    THandOverFigures Figures() const;

    // "正確盤點額": with the cash counted, counted = cash + card + cheque + other; without, the
    // cashier is asked to count first (false: count first) or takes counted = should. Resets the
    // transfer total and sets the hand-over-counted mark. A card, cheque or other amount that is
    // no number is refused before anything is asked or marked.
    bool Confirm(const TCashCount* cash, double card, double cheque, double other,
                 TCountResult& result);

    // "轉入會計": each amount at most what was counted, the total at most the settlement row's
    // balance (an amount that is no number is refused); writes the four transfer rows (cash,
    // card, cheque, other) of the shift.
    bool Transfer(const std::array<double, 4>& amounts, const std::array<double, 4>& counted);
    double TransferTotal() const;

    // Writes the shift's hand-over row (updated when it exists).
    void WriteHandOver(const THandOverFigures& figures, const TCountResult& result,
                       const TCashCount& cash, double card, double cheque, double other);

    bool settled = false, handOverCounted = false;
    int counterId() const { return counter_; }
    int retailId() const { return retail_; }

  private:
    int nextChangeId() const;
    // The settlement row's INMONEY - OUTMONEY.
    double settlementBalance() const;
    // The shift's row of a system subject, appended when missing (the simple till's as cash);
    // its id.
    int systemRow(const QString& subject);
    const CoreContext& ctx_;
    int counter_, retail_;
    bool simple_;
};
