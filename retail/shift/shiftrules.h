// TShiftRules: a counter's shifts. What the previous shift of a counter left behind (its closing
// balance), the new shift prepared from it, the sign-in that writes it and the sign-out guards.
// Both store screens use these rules; they link no widgets and speak through ctx's prompts.
//
// Invariant: a counter's closing balance = opening cash + takings + other income - transfers
// to accounting - other expenses; the next shift opens with exactly that amount, and its one
// "期初" counter-cash row carries it.
//
// States: signed out -> queried (a new shift prepared in memory, nothing written) -> signed in
// (the shift row and its opening row written in one short transaction) -> signed out.
#pragma once

#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>

#include "core/corecontext.h"

class TDatabase;

// The subjects the system writes itself: exempt from the manager's approval and left out of the
// other income and other expenses.
inline const QString kSubjectOpening = QStringLiteral("期初");
inline const QString kSubjectTakings = QStringLiteral("零售金轉入");
inline const QString kSubjectSettlement = QStringLiteral("結算");
inline const QStringList kTransferSubjects = {
    QStringLiteral("入會計帳"), QStringLiteral("刷卡入帳"), QStringLiteral("支票入帳"),
    QStringLiteral("其他入帳")};
QStringList ReservedSubjects();

// The figures of a counter's last shift.
struct TPreviousShift {
    bool found = false;
    int retailId = 0;
    QString userId, userName, startDate, startTime, storeName, note;
    int storeId = 0;
    double opening = 0, takings = 0, otherIncome = 0, transfers = 0, otherExpenses = 0;
    double closing() const { return opening + takings + otherIncome - transfers - otherExpenses; }
};

// The shift row being prepared at sign-in.
struct TNewShift {
    int counterId = 0;
    int retailId = 1;
    QString startDate, startTime, userId, note;
    double moneyA = 0;
    bool hasPrevious = false;
    int prevId = 0;
    double prevMoney = 0, prevSale = 0;
    int storeId = 0;  // 0: no warehouse chosen yet
};

// The previous shift of a counter: its highest shift number, whether or not its cashier or
// warehouse still exist (their names are then empty).
TPreviousShift ReadPreviousShift(TDatabase& db, int counterId);
// SUM(MONEYA - FREEMONEY) of the shift's slips, unconfirmed ones included.
double ShiftTakings(TDatabase& db, int counterId, int retailId);
// An amount a till rule takes from a box. NaN and the infinities are refused with the field
// layer's text naming the box (stored, they would make every sum of the shift NULL), and so is
// a number beyond what the field layer lets a float field keep.
bool TillAmount(const CoreContext& ctx, double amount, const QString& caption);
// A counter-cash amount whose size is above the trust amount SYSTEMS.CHAMONEY needs a store
// manager, a negative one too; so does one that is no number.
bool NeedsManager(TDatabase& db, double inMoney, double outMoney);
// A user of the company who may approve counter cash, with that password.
bool ManagerApproves(TDatabase& db, const QString& compId, const QString& userId,
                     const QString& password);
// The user of the most recent sign-in of the installation: the default cashier.
QString DefaultCashier(TDatabase& db);
// The user may approve counter cash and see costs at the counter (CANAGREE "True").
bool UserCanAgree(TDatabase& db, const QString& userId);

class TShiftRules {
  public:
    explicit TShiftRules(const CoreContext& ctx);

    // The clock of the sign-in time; tests set a fixed one.
    std::function<QTime()> now = [] { return QTime::currentTime(); };

    QStringList CounterNames() const;
    // "執行查詢": the counter by its name, its previous shift and the new shift prepared from it.
    // A name that is empty or no counter's is refused (false; nothing changes).
    bool QueryCounter(const QString& counterName);
    bool Prepared() const { return prepared_; }
    const TPreviousShift& Previous() const { return previous_; }
    TNewShift& NewShift() { return new_; }
    const TNewShift& NewShift() const { return new_; }

    // "確定簽入(&O)": a warehouse must be chosen; writes the shift row and its "期初" row in one
    // short transaction. False when refused or when no shift was prepared.
    bool SignIn();
    bool SignedIn() const { return signedIn_; }
    int CounterId() const { return new_.counterId; }
    int RetailId() const { return new_.retailId; }
    int StoreId() const { return new_.storeId; }

    // "簽      出": asks (with a warning in front when a slip of the shift is unconfirmed) and
    // refuses while the hand-over was not counted. True when signed out.
    bool SignOut(bool handOverCounted);
    // Forgets the prepared shift (nothing was written) and the figures shown.
    void Reset();

  private:
    const CoreContext& ctx_;
    TPreviousShift previous_;
    TNewShift new_;
    bool prepared_ = false;
    bool signedIn_ = false;
};
