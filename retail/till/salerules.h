// TSaleRules: the retail slips of one counter shift. The slip being rung up lives here, in
// memory: its header, its lines (with the content lines that special-sale and gift goods bring),
// its totals and its tenders. Nothing is written while the cashier types; a save is one short
// write transaction that stores the slip and its lines and moves its stock, so no other
// workstation ever waits for a person at the till.
//
// Invariant: the stock of a goods = its opening quantity - the lines of every completed slip
// (SALEDATE filled). A save moves the stock by the difference between what the stored slip had
// moved and what the slip now moves; a delete gives back what the stored slip had moved; an
// unconfirmed slip moves nothing.
//
// States: browsing (a stored slip or none) -> adding (F8, "退換貨") | editing (a stored slip of
// today) -> browsing again by Complete (completed, or unconfirmed when the question is answered
// No) or Cancel (nothing written: a stored slip keeps its lines).
#pragma once

#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <functional>
#include <vector>

#include "core/corecontext.h"

class CashDrawer;
class EDatabaseError;

// Whole units, a half to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2); noise of sums of
// doubles is taken out first.
double EvenRound(double x);
// QTY x PRICE x PERCENT / 100, evenly rounded.
double RetailLineAmount(double qty, double price, double percent);
// DISCOUNT / 100 x line sum x (TAX + 100) / 100, evenly rounded.
double RetailSlipTotal(double discount, double tax, double lineSum);

// A till device that failed after a sale (a drawer that stays shut, a receipt not printed) is
// written to the error record, never shown: the sale is saved and the cashier goes on.
void RecordTillDeviceFailure(const QString& formName, const QString& message);

struct TSaleLine {
    int goodsId = 0;
    QString goodsNo, goodsName, unit, goodsType, note;
    double goodsCost = 0, price = 0, qty = 1, percent = 100, moneyA = 0;
    int subNo = 0;
    int sq2 = 1;  // 1 typed by the cashier, 0 content of a special-sale or gift goods
    bool content() const { return sq2 == 0; }
};

// Tender kinds: index 0 is FREEMONEY (the allowance), 1..8 are MONEY1..MONEY8.
inline constexpr int kTenders = 9;
extern const std::array<const char*, kTenders> kTenderCaptions;

struct TSale {
    QString no, oldNo, newNo, saleDate, saleTime, uniform, note, saleName;
    int timeNo = 0;
    bool member = false;
    double moneyA = 0, discount = 100, tax = 0;
    std::array<double, kTenders> tender{};
    // Percent the card pays on top of its amount: MONEY5 holds the card with it, while the
    // payment counts the card without it.
    double cardSurcharge = 0;
    double change = 0;  // MONEY9
    int storeId = 0, salesId = 0, counterId = 0, retailId = 0;
    std::vector<TSaleLine> lines;
    bool completed() const { return !saleDate.isEmpty(); }
};

// The shift a till sells in.
struct TTillShift {
    int counterId = 0;
    int retailId = 0;
    int storeId = 0;
};

// Where the simple point of sale keeps its slips otherwise than the full one.
struct TTillPolicy {
    // Lines numbered by their place on the slip (SubNo = SQ1), stock moved first line first.
    bool linesByPlace = false;
    // SALENAME is the signed-in user's name, whichever salesperson is chosen.
    bool userAsSeller = false;
    // Whatever is paid beyond the total comes back as change (the full till: cash only).
    bool changeFromAnyTender = false;
    // The question is OK/Cancel and Cancel writes nothing (the full till stores the slip
    // unconfirmed on No).
    bool confirmOrNothing = false;
    // Each completion rewrites the shift's "零售金轉入" row in the same write.
    bool takingsRow = false;
    // Packages are offered from their start date on, not only until their end date.
    bool packageStartDate = true;
    // A package's content quantities are rounded as quantities (the simple till keeps the
    // product of content and package quantity as it is).
    bool roundContent = true;
    static TTillPolicy Simple() {
        return {.linesByPlace = true,
                .userAsSeller = true,
                .changeFromAnyTender = true,
                .confirmOrNothing = true,
                .takingsRow = true,
                .packageStartDate = false,
                .roundContent = false};
    }
};

class TSaleRules {
  public:
    TSaleRules(const CoreContext& ctx, const TTillShift& shift, TTillPolicy policy = {});

    std::function<QTime()> now = [] { return QTime::currentTime(); };

    enum class State { Browsing, Adding, Editing };
    State state() const { return state_; }
    bool Editing() const { return state_ != State::Browsing; }
    const TSale& sale() const { return s_; }

    // --- browsing
    // The slip numbers of the shift in stored order.
    QStringList Slips() const;
    bool Load(const QString& no);
    void LoadLast();

    // --- the header
    // F8: a new slip with the defaults and a number drawn (typed by the user for kind "4");
    // oldNo names the slip a return or exchange replaces. False when the number cannot be drawn.
    bool NewSale(const QString& oldNo = QString());
    // The next slip once the one shown was stored (a checkout): as NewSale, but a number that
    // cannot be drawn is told as a screen not refreshed, never as a failure of the stored slip.
    bool NextSale();
    bool NumberTyped() const { return numberKind_ == QStringLiteral("4"); }
    void SetNumber(const QString& no);
    // Editing a stored slip: only one completed today.
    bool Edit();
    void SetUniform(const QString& v) { s_.uniform = v; }
    void SetNote(const QString& v) { s_.note = v; }
    void SetSalesperson(int salesId, const QString& name);
    // Amounts of the header: false, with the box named, for one that is no number (NaN, an
    // infinity); the slip keeps the amount it had.
    bool SetDiscount(double discount);
    bool SetTax(double tax);
    // index 0 FREEMONEY, 1..8 MONEY1..MONEY8; the change follows.
    bool SetTender(int index, double amount);
    // "刷卡加％": the card's surcharge in percent.
    bool SetCardSurcharge(double percent);
    // "加計金額": the card amount with its surcharge, whole (a half to the even neighbour).
    double CardWithSurcharge() const;
    // "總收金額": every tender, the card with its surcharge.
    double Received() const;
    // What is paid (the card without its surcharge) less the total: below 0 is a shortfall.
    double Balance() const;
    // The full till's change: the cash beyond what the other tenders leave of the total, and a
    // refund; below 0 is a shortfall.
    double CashChange() const;
    // "退換貨": the slip a return replaces.
    void SetReplaced(const QString& oldNo);
    // A slip of that number is stored.
    bool SlipExists(const QString& no) const;
    // "持會員卡": every typed line takes the member (or retail) price of its goods.
    void SetMember(bool member);
    // "單價已含稅": prices lose (or regain) the tax. Refused while the tax is 0 (false).
    bool SetPricesWithTax(bool withTax);
    bool PricesWithTax() const { return pricesWithTax_; }

    // --- lines
    // The goods whose number is exactly typed (a bar code); 0 for none.
    int FindGoods(const QString& typed) const;
    // The goods of that number among those the warehouse stocks and the packages valid today
    // (stopped goods only when the settings offer them); 0 for none.
    int FindGoodsInStore(const QString& typed) const;
    // The first goods whose number begins with the text; 0 for none.
    int FindGoodsByPrefix(const QString& typed) const;
    // A line of the goods at its retail (member) price and quantity 1, followed by its content
    // lines; returns its index.
    int AddGoods(int goodsId);
    // A typed line's quantity, price, discount percent or note; a package's content follows
    // its quantity. Content lines refuse every change (false), and so is an amount that is no
    // number (told).
    bool SetLineQty(int index, double qty);
    bool SetLinePrice(int index, double price);
    bool SetLinePercent(int index, double percent);
    bool SetLineNote(int index, const QString& note);
    // Another goods on a typed line; its price stays.
    bool SetLineGoods(int index, int goodsId);
    // Deletes a typed line with its content lines; a content line is refused (false).
    bool DeleteLine(int index);
    double LineSum() const;

    // --- saving
    // Payment check, salesperson, the question, then the one write: completed with date, time
    // and stock (Yes) or stored unconfirmed (No). False when refused or when the write failed
    // (the slip stays as typed).
    bool Complete();
    // Cancels the slip being typed: nothing is written, a stored slip is shown as stored.
    void Cancel();
    // Deletes the stored slip shown, giving back the stock a completed slip had moved. False
    // when refused or failed (the slip stays).
    bool Delete();

    // After a save with "結帳後打開錢櫃" ticked: kicks the drawer; a port that cannot be opened
    // is recorded in the error record, never shown.
    void OpenDrawer(CashDrawer& drawer, const QString& formName);

  private:
    bool beginSale(const QString& oldNo, const std::function<void(const EDatabaseError&)>& failed);
    void recalc();
    void expand(int at, int depth);   // content lines of the package line at `at`
    int blockEnd(int index) const;    // one past the package's last content line
    TSaleLine* typedLine(int index);  // a line the cashier typed, while editing; else none
    // A typed line changed by a value typed in the box `caption`, its amount and the slip's
    // totals following; false for none or for a value that is no number.
    bool changeLine(int index, double value, const QString& caption,
                    const std::function<void(TSaleLine&)>& change);
    bool setAmount(double& field, double value, const QString& caption);
    bool computedFit(const TSale& before);
    int nextSubNo() const;
    TSale readStored(const QString& no) const;
    void write(const TSale& next);
    bool numberTaken(const QString& no) const;

    const CoreContext& ctx_;
    TTillShift shift_;
    TTillPolicy policy_;
    TSale s_;
    TSale stored_;  // as stored (empty for a new slip)
    State state_ = State::Browsing;
    QString numberKind_;
    bool pricesWithTax_ = false;
};
