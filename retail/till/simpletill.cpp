// The simple point of sale's rules: password, return mode, typed lines, checkout and close.
#include "retail/till/simpletill.h"

#include <QDate>

#include "core/boundstatement.h"
#include "platform/db/database.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/devices/devices.h"
#include "platform/text/formatfloat.h"
#include "retail/shift/shiftcash.h"
#include "retail/shift/shiftrules.h"

namespace {
// Messages passed to ctx_.refuse when the till turns a request down; each refusing method also
// returns false.
const QString kWrongPassword = QStringLiteral("密碼錯誤!");
const QString kNoSuchSlip = QStringLiteral("無此零售單號!");
const QString kNeedsReplaced = QStringLiteral("退換貨單據需有原零售單號!");
const QString kNoSalesperson = QStringLiteral("尚未選擇銷售員!\r\n若不需選擇請至參數設定修改");
}  // namespace

// Index 3 is the quantity, 4 the price and 6 the amount, which Receipt reads back trimmed; unit,
// quantity and price are padded to 10 characters and the amount to 15.
QStringList SimpleLineTexts(const TSaleLine& l) {
    return {l.goodsNo,
            l.goodsName,
            l.unit.rightJustified(10),
            FloatToStr(l.qty).rightJustified(10),
            FloatToStr(l.price).rightJustified(10),
            FloatToStr(l.percent),
            FloatToStr(l.moneyA).rightJustified(15),
            l.note};
}

// The till owns its TSaleRules, built for the same context and shift under the simple policy;
// shift_ is kept for the store name and the settlement.
TSimpleTill::TSimpleTill(const CoreContext& ctx, const TTillShift& shift)
    : ctx_(ctx),
      shift_(shift),
      sale_(std::make_unique<TSaleRules>(ctx, shift, TTillPolicy::Simple())) {}

TSimpleTill::~TSimpleTill() = default;

// The same clock goes to the slip rules and to now_, which stamps the receipt and the settlement,
// so one fixed clock fixes all three.
void TSimpleTill::SetClock(std::function<QTime()> now) {
    now_ = now;
    sale_->now = std::move(now);
}

bool TSimpleTill::Start() {
    // A slip still being edited is cancelled first, so a new slip never starts on top of unsaved
    // lines.
    if (sale_->Editing()) sale_->Cancel();
    return sale_->NewSale();
}

bool TSimpleTill::Unlock(const QString& typed) {
    // The typed text must equal the normal-input password exactly; no trimming is done.
    if (typed != kNormalInputPassword) {
        ctx_.refuse(kWrongPassword);
        return false;
    }
    unlocked_ = true;
    return true;
}

void TSimpleTill::SetReturnMode(bool on) {
    returnMode_ = on;
    // Leaving return mode drops the replaced slip number, so the next sale does not carry it.
    if (!on) sale_->SetReplaced(QString());
}

bool TSimpleTill::SetReturnSlip(const QString& no) {
    if (!sale_->SlipExists(no)) {
        // A wrong number also clears any earlier accepted one, so StartCheckout then refuses the
        // return.
        sale_->SetReplaced(QString());
        ctx_.refuse(kNoSuchSlip);
        return false;
    }
    sale_->SetReplaced(no);
    return true;
}

int TSimpleTill::Find(const QString& typed) const {
    // A blank or all-space entry gives 0 without asking the sale rules.
    return typed.trimmed().isEmpty() ? 0 : sale_->FindGoodsInStore(typed);
}

int TSimpleTill::AddLine(int goodsId, double qty, double price, bool priceTyped, double percent,
                         const QString& note) {
    // Checked before the line is added: a refused value leaves no line behind.
    if (!TillAmount(ctx_, qty, QStringLiteral("數量")) ||
        (priceTyped && !TillAmount(ctx_, price, QStringLiteral("單價"))) ||
        !TillAmount(ctx_, percent, QStringLiteral("折扣")))
        return -1;
    // The next slip could not start after the last checkout (the server was away): it starts
    // with its first goods.
    if (!sale_->Editing() && !Start()) return -1;
    const int at = sale_->AddGoods(goodsId);
    // A negative result of AddGoods is passed on unchanged.
    if (at < 0) return at;
    // Zero means one piece; in return mode the sign is forced, so 2 and -2 both become -2, and 0
    // becomes -1.
    if (qty == 0) qty = 1;
    // What the values make together (the amount, a package's content) may still be refused.
    if ((priceTyped && !sale_->SetLinePrice(at, price > 0 ? price : 0)) ||
        (percent > 0 && !sale_->SetLinePercent(at, percent)) ||
        !sale_->SetLineQty(at, returnMode_ ? -std::abs(qty) : qty)) {
        // A refused price, percent or quantity removes the line just added, so the slip keeps only
        // complete lines.
        sale_->DeleteLine(at);
        return -1;
    }
    sale_->SetLineNote(at, note);
    return at;
}

bool TSimpleTill::StartCheckout() {
    // The return check comes first, so a return without its slip reports that even when no
    // salesperson is chosen either.
    if (returnMode_ && sale().oldNo.isEmpty()) {
        ctx_.refuse(kNeedsReplaced);
        return false;
    }
    if (sale().salesId <= 0) {
        ctx_.refuse(kNoSalesperson);
        return false;
    }
    return true;
}

TReceipt TSimpleTill::Receipt(const QString& salesperson) const {
    TReceipt r;
    // Date from the context and time from the till's clock, joined by a colon in the form
    // yyyy/MM/dd:HH:mm:ss.
    r.stamp = ctx_.today().toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(":") +
              now_().toString(QStringLiteral("HH:mm:ss"));
    r.storeName = storeName();
    r.saleNo = sale().no;
    r.uniform = sale().uniform;
    r.cashier = salesperson;
    for (const TSaleLine& l : sale().lines) {
        const QStringList t = SimpleLineTexts(l);
        r.lines.push_back({l.goodsName, t[4].trimmed(), t[3].trimmed(), t[6].trimmed()});
    }
    return r;
}

QString TSimpleTill::storeName() const {
    // Read at most once per till: a missing store row leaves the name empty and marks it read all
    // the same.
    if (storeNameRead_) return storeName_;
    auto q =
        OpenBound(*ctx_.database, QStringLiteral("SELECT STORENAME FROM STORE WHERE STOREID = :S"),
                  {{"S", shift_.storeId}});
    storeName_ = q->IsEmpty() ? QString() : q->Fields()[0]->AsString();
    storeNameRead_ = true;
    return storeName_;
}

bool TSimpleTill::Checkout(ReceiptPrinter* printer, CashDrawer* drawer,
                           const QString& salesperson) {
    if (sale().lines.empty() || !StartCheckout()) return false;
    // Read before the write: once the slip is stored, its receipt needs nothing of the server.
    if (printer) storeName();
    // A refused or cancelled completion returns here, before the printer or drawer is touched.
    if (!sale_->Complete()) return false;
    // A printer failure is only recorded with its error text; the checkout still counts as done.
    if (printer && !PrintReceipt(*printer, Receipt(salesperson)))
        RecordTillDeviceFailure(QStringLiteral("RTSSForm"),
                                QStringLiteral("發票機無法列印: ") + printer->LastError());
    if (drawer) sale_->OpenDrawer(*drawer, QStringLiteral("RTSSForm"));
    // The next slip starts only after the receipt and the drawer.
    sale_->NextSale();
    return true;
}

void TSimpleTill::CloseShift() {
    TShiftCash cash(ctx_, shift_.counterId, shift_.retailId, true);
    // The settlement takes the till's clock, so a clock set through SetClock also fixes its time.
    cash.now = now_;
    cash.Settle();
}
