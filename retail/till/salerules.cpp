// The retail slip rules: amounts and even rounding, goods and their content lines, member and
// tax-inclusive prices, tenders and change, and the one write of a save or a delete.
#include "retail/till/salerules.h"

#include <QDateTime>
#include <cmath>

#include "core/boundstatement.h"
#include "core/docno.h"
#include "core/dravdberrreg.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/rounding.h"
#include "core/systemsettings.h"
#include "documents/headerlinesdocument.h"
#include "documents/postings.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/devices/devices.h"
#include "retail/shift/shiftcash.h"
#include "retail/shift/shiftrules.h"

namespace {

// The refusal failureText gives when the database reports another form's open transaction.
const QString kBusy = QStringLiteral("其它相關表單的交易尚在進行中...\r\n請先完成其它表單交易動作");
const QString kNoNumber = QStringLiteral("錯誤!缺少單據編號!");
const QString kNumberTaken = QStringLiteral("單號重覆!!此單號已經被使用了!!");
// Complete refuses when the balance is below minus kMillionth.
const QString kUnderpaid = QStringLiteral("錯誤!收入金額少於總金額!");
const QString kNoSalesperson = QStringLiteral("尚未選擇銷售員!\r\n若不需選擇請至參數設定修改");
const QString kConfirm = QStringLiteral("是否確定完成零售單？");
// Edit refuses to open a slip whose date is not today.
const QString kNotToday = QStringLiteral("非當日的零售單，不允許修改！");
// SetPricesWithTax refuses when the rate is 0.
const QString kNoTax = QStringLiteral("未輸入稅額,計算未稅單價動作被迫中止");
// expand writes this on each special-sale content line, and kGiftContent on each gift content
// line.
const QString kSpecialContent = QStringLiteral("特賣內容");
const QString kGiftContent = QStringLiteral("贈品內容");
// A package inside a package inside ... : deeper than this is a definition that names itself.
constexpr int kMaxContentDepth = 8;
// The tolerance keeps rounding residue, such as a balance of -1e-10, from counting as underpaid.
constexpr double kMillionth = 1e-6;

// A draw or a delete that failed tells why: another form's open transaction in the words the
// document forms use, anything else (a lost server connection, a full disk, another
// workstation's lock) as the database layer says it.
QString failureText(const EDatabaseError& e) {
    return e.Code() == dbeInTransaction ? kBusy : e.Message();
}

// Both S and G goods bring special-sale content; only G also brings gift content.
bool isPackage(const QString& type) {
    return type == QLatin1String("S") || type == QLatin1String("G");
}

// Stock leaves the slip's warehouse line by line, last line first (the simple till: first line
// first), and each goods' last sale date follows.
TPostings salePostings(const TSale& s, bool firstLineFirst = false) {
    // Each line gives two postings: a stock quantity of minus its quantity (3 sold posts -3, and a
    // returned -1 posts +1) and the OUTDATE set to the sale date.
    TPostings p;
    auto post = [&](const TSaleLine& line) {
        TPosting qty(TPosting::StockQty);
        qty.storeId = s.storeId;
        qty.goodsId = line.goodsId;
        qty.qty = -line.qty;
        p.push_back(qty);
        TPosting date(TPosting::StockDate);
        date.storeId = s.storeId;
        date.goodsId = line.goodsId;
        date.dateField = QStringLiteral("OUTDATE");
        date.date = s.saleDate;
        p.push_back(date);
    };
    if (firstLineFirst)
        for (const TSaleLine& line : s.lines) post(line);
    else
        for (auto it = s.lines.rbegin(); it != s.lines.rend(); ++it) post(*it);
    return p;
}

// The goods part of a line from the goods row r (number, name, small unit, type).
void FillGoods(TSaleLine& line, int goodsId, const QVariantMap& r) {
    // A column missing from r gives an empty string.
    line.goodsId = goodsId;
    line.goodsNo = r.value("GOODSNO").toString();
    line.goodsName = r.value("GOODSNAME").toString();
    line.unit = r.value("UNIT3").toString();
    line.goodsType = r.value("GOODSTYPE").toString();
}

// With no surcharge the card amount is returned unrounded. For example, 1000 at 3 percent gives
// EvenRound(1000 + 30) = 1030.
double cardWithSurcharge(const TSale& s) {
    if (s.cardSurcharge == 0) return s.tender[5];
    return EvenRound(s.tender[5] + s.tender[5] * s.cardSurcharge / 100);
}

}  // namespace

// The index of each caption is the tender's index: 0 is the allowance, 1 cash and 5 the card.
const std::array<const char*, kTenders> kTenderCaptions = {"折讓金額",   "現金金額", "禮券金額",
                                                           "提貨單金額", "支票金額", "信用卡金額",
                                                           "會員卡金額", "IC卡金額", "預付卡金額"};

// Every amount on the slip goes through this one rounding.
double EvenRound(double x) { return RoundEven(x); }

// For example, 2 at 99.5 with 90 percent gives 2 × 99.5 × 90 / 100 = 179.1 before EvenRound.
double RetailLineAmount(double qty, double price, double percent) {
    return EvenRound(qty * price * percent / 100);
}

// For example, discount 90, tax 5 and lines of 1000 give 0.9 × 1000 × 1.05 = 945.
double RetailSlipTotal(double discount, double tax, double lineSum) {
    return EvenRound(discount / 100 * lineSum * ((tax + 100) / 100));
}

TSaleRules::TSaleRules(const CoreContext& ctx, const TTillShift& shift, TTillPolicy policy)
    : ctx_(ctx), shift_(shift), policy_(policy) {}

// --- browsing

QStringList TSaleRules::Slips() const {
    // The numbers of this counter's retail shift, in SQNO order, so the last is the one LoadLast
    // shows.
    QStringList all;
    auto q = OpenBound(*ctx_.database,
                       QStringLiteral("SELECT SALENO FROM RETAILS WHERE CounterId = :C AND "
                                      "RETAILID = :R ORDER BY SQNO"),
                       {{"C", shift_.counterId}, {"R", shift_.retailId}});
    for (q->First(); !q->Eof(); q->Next()) all << q->Fields()[0]->AsString();
    return all;
}

// Gives an empty TSale when the number is not stored. FREEMONEY is tender 0, MONEY1 to MONEY8 are
// tenders 1 to 8, and MONEY9 is the change. The LEFT JOIN keeps lines whose goods row is gone,
// with an empty name and unit.
TSale TSaleRules::readStored(const QString& no) const {
    TDatabase& db = *ctx_.database;
    TSale s;
    auto h =
        OpenBound(db, QStringLiteral("SELECT * FROM RETAILS WHERE SALENO = :NO"), {{"NO", no}});
    if (h->IsEmpty()) return s;
    const QVariantMap r = RowByName(*h);
    s.no = r.value("SALENO").toString();
    s.oldNo = r.value("OLDSALENO").toString();
    s.newNo = r.value("NEWSALENO").toString();
    s.saleDate = r.value("SALEDATE").toString();
    s.saleTime = r.value("SALETIME").toString();
    s.timeNo = r.value("TIMENO").toInt();
    s.member = r.value("CUSTOMTYPE").toString() == QLatin1String("True");
    s.uniform = r.value("UNIFORM").toString();
    s.note = r.value("NOTE").toString();
    s.saleName = r.value("SALENAME").toString();
    s.moneyA = r.value("MONEYA").toDouble();
    s.discount = r.value("DISCOUNT").toDouble();
    s.tax = r.value("TAX").toDouble();
    s.tender[0] = r.value("FREEMONEY").toDouble();
    for (int i = 1; i < kTenders; ++i)
        s.tender[i] = r.value("MONEY" + QString::number(i)).toDouble();
    s.change = r.value("MONEY9").toDouble();
    s.storeId = r.value("STOREID").toInt();
    s.salesId = r.value("SALESID").toInt();
    s.counterId = r.value("COUNTERID").toInt();
    s.retailId = r.value("RETAILID").toInt();
    auto l = OpenBound(db,
                       QStringLiteral("SELECT L.*, G.GOODSNAME, G.UNIT3 FROM RETAILSS L LEFT JOIN "
                                      "GOODS G ON G.GOODSID = L.GOODSID WHERE L.SALENO = :NO "
                                      "ORDER BY L.SQ1, L.SQNO"),
                       {{"NO", no}});
    for (l->First(); !l->Eof(); l->Next()) {
        const QVariantMap x = RowByName(*l);
        TSaleLine line;
        FillGoods(line, x.value("GOODSID").toInt(), x);
        line.note = x.value("NOTE").toString();
        line.goodsCost = x.value("GOODSCOST").toDouble();
        line.price = x.value("PRICE").toDouble();
        line.qty = x.value("QTY").toDouble();
        line.percent = x.value("PERCENT").toDouble();
        line.moneyA = x.value("MONEYA").toDouble();
        line.subNo = x.value("SUBNO").toInt();
        line.sq2 = x.value("SQ2").toInt();
        s.lines.push_back(line);
    }
    return s;
}

// A number that is not found leaves the current slip and state as they were.
bool TSaleRules::Load(const QString& no) {
    TSale s = readStored(no);
    if (s.no.isEmpty()) return false;
    s_ = s;
    stored_ = s;
    state_ = State::Browsing;
    pricesWithTax_ = false;
    return true;
}

// An empty shift, or a last slip that cannot be read, leaves an empty slip in browsing state.
void TSaleRules::LoadLast() {
    const QStringList all = Slips();
    if (all.isEmpty() || !Load(all.last())) {
        s_ = TSale{};
        stored_ = TSale{};
        state_ = State::Browsing;
    }
}

// --- the header

bool TSaleRules::NewSale(const QString& oldNo) {
    // NewSale refuses with the database's reason; NextSale only tells kStoredNotShown and does not
    // refuse.
    return beginSale(oldNo, [&](const EDatabaseError& e) { ctx_.refuse(failureText(e)); });
}

bool TSaleRules::NextSale() {
    return beginSale(QString(), [&](const EDatabaseError&) { ctx_.tell(kStoredNotShown); });
}

// A slip already open is never replaced. The drawn result carries the numbering kind in its first
// character and the number in the next nine. An EAbort ends quietly with no message.
bool TSaleRules::beginSale(const QString& oldNo,
                           const std::function<void(const EDatabaseError&)>& failed) {
    if (Editing()) return false;
    QString result;
    try {
        GetDocNo(ctx_, QStringLiteral("RETAILS"), QStringLiteral("SALENO"), result);
    } catch (const EDatabaseError& e) {
        failed(e);
        return false;
    } catch (const EAbort&) {
        return false;
    }
    numberKind_ = result.left(1);
    TSale s;
    s.no = result.mid(1, 9);
    s.oldNo = oldNo;
    s.storeId = shift_.storeId;
    s.counterId = shift_.counterId;
    s.retailId = shift_.retailId;
    s.saleName = LoginUserName;
    s_ = s;
    stored_ = TSale{};
    state_ = State::Adding;
    pricesWithTax_ = false;
    return true;
}

// A typed number can be changed only on a new slip, before its first line.
void TSaleRules::SetNumber(const QString& no) {
    if (state_ == State::Adding && NumberTyped() && s_.lines.empty()) s_.no = no.trimmed();
}

// Gives true when a slip is already open and false on an empty one. Only today's slip can be
// edited.
bool TSaleRules::Edit() {
    if (state_ != State::Browsing || s_.no.isEmpty()) return state_ != State::Browsing;
    if (s_.saleDate != RocToday(ctx_.today())) {
        ctx_.refuse(kNotToday);
        return false;
    }
    state_ = State::Editing;
    pricesWithTax_ = false;
    return true;
}

void TSaleRules::SetSalesperson(int salesId, const QString& name) {
    if (!Editing()) return;
    s_.salesId = salesId;
    // Under userAsSeller the slip keeps the login user that beginSale put in saleName.
    if (!policy_.userAsSeller) s_.saleName = name;
}

void TSaleRules::SetReplaced(const QString& oldNo) {
    if (state_ == State::Adding) s_.oldNo = oldNo.trimmed();
}

// A blank number is never looked up.
bool TSaleRules::SlipExists(const QString& no) const {
    return !no.trimmed().isEmpty() && numberTaken(no.trimmed());
}

// The slip is copied before the change, so computedFit can put it back when a computed figure no
// longer fits.
bool TSaleRules::setAmount(double& field, double value, const QString& caption) {
    if (!Editing() || !TillAmount(ctx_, value, caption)) return false;
    const TSale before = s_;
    field = value;
    recalc();
    return computedFit(before);
}

// What a typed value makes is stored too: a line's amount, the slip's total, its change and the
// card with its surcharge. One beyond what its field keeps undoes the change, the box named.
bool TSaleRules::computedFit(const TSale& before) {
    // The lines are checked first, and a later line's caption overwrites an earlier one. The
    // totals are checked only when no line failed, and the first of them that is too large names
    // the box.
    QString caption;
    for (const TSaleLine& l : s_.lines) {
        if (BeyondFloatField(l.qty)) caption = QStringLiteral("數量");  // a package's content
        if (BeyondFloatField(l.moneyA)) caption = QStringLiteral("金額");
    }
    const std::pair<double, const char*> totals[] = {
        {s_.moneyA, "總金額"}, {s_.change, "找零"}, {cardWithSurcharge(s_), "加計金額"}};
    for (const auto& [amount, box] : totals)
        if (caption.isEmpty() && BeyondFloatField(amount)) caption = QString::fromUtf8(box);
    if (caption.isEmpty()) return true;
    s_ = before;
    ctx_.refuse(TooLargeText(caption));
    return false;
}

bool TSaleRules::SetDiscount(double discount) {
    return setAmount(s_.discount, discount, QStringLiteral("折扣率"));
}

bool TSaleRules::SetTax(double tax) { return setAmount(s_.tax, tax, QStringLiteral("稅率")); }

// An index outside 0 to kTenders - 1 changes nothing.
bool TSaleRules::SetTender(int index, double amount) {
    if (index < 0 || index >= kTenders) return false;
    return setAmount(s_.tender[index], amount, QString::fromUtf8(kTenderCaptions[index]));
}

bool TSaleRules::SetCardSurcharge(double percent) {
    return setAmount(s_.cardSurcharge, percent, QStringLiteral("刷卡加％"));
}

double TSaleRules::CardWithSurcharge() const { return cardWithSurcharge(s_); }

// The card counts with its surcharge, and every other tender counts as typed.
double TSaleRules::Received() const {
    double sum = CardWithSurcharge();
    for (int i = 0; i < kTenders; ++i)
        if (i != 5) sum += s_.tender[i];
    return sum;
}

// The surcharge is the card company's, not the shop's: it pays nothing of the slip.
double TSaleRules::Balance() const {
    // For example, total 1000, cash 500 and card 500 at 3 percent: received is 1015, minus 515,
    // plus 500, minus 1000, which gives 0.
    return Received() - CardWithSurcharge() + s_.tender[5] - s_.moneyA;
}

// Non-cash tenders beyond the total give no change; only cash does. A refund (a negative total)
// leaves the drawer as change too: the hand-over counts the cash of a slip as MONEY1 - MONEY9.
double TSaleRules::CashChange() const {
    // For example, total 1000 with cash 1500 gives others = -1000 and change 500. Total 1000 with
    // vouchers 1200 and cash 100 gives others = 200, counted as 0, so the change is 100. A refund
    // of -300 with no tenders gives 0 + 0 + 300 = 300.
    double others = -std::max(s_.moneyA, 0.0);
    for (int i = 0; i < kTenders; ++i)
        if (i != 1) others += s_.tender[i];
    return s_.tender[1] + std::min(others, 0.0) + std::max(-s_.moneyA, 0.0);
}

// The simple till hands back whatever is paid beyond the total. The drawer hands back exactly
// MONEY9, so the stored change is this one whatever changed last.
void TSaleRules::recalc() {
    s_.moneyA = RetailSlipTotal(s_.discount, s_.tax, LineSum());
    // Whichever rule is used, a negative result is stored as 0 change.
    s_.change = std::max(policy_.changeFromAnyTender ? Balance() : CashChange(), 0.0);
}

// Each typed line is priced again from GOODS, with PRICE3A for members; a line whose goods row is
// gone keeps its price.
void TSaleRules::SetMember(bool member) {
    if (!Editing()) return;
    s_.member = member;
    for (int i = static_cast<int>(s_.lines.size()) - 1; i >= 0; --i) {
        TSaleLine& line = s_.lines[i];
        // Content lines come with the package and stay without a price.
        if (line.content()) continue;
        auto g = OpenBound(*ctx_.database,
                           QStringLiteral("SELECT PRICE3, PRICE3A FROM GOODS WHERE GOODSID = :G"),
                           {{"G", line.goodsId}});
        if (g->IsEmpty()) continue;
        line.price = g->Fields()[member ? 1 : 0]->AsFloat();
        line.moneyA = RetailLineAmount(line.qty, line.price, line.percent);
    }
    recalc();
}

// The rate is truncated to an integer, so 5.7 acts as 5 and the factor is 1.05. Ticking divides
// each price (105 becomes 100); unticking multiplies it back. Each line's amount is then computed
// again.
bool TSaleRules::SetPricesWithTax(bool withTax) {
    if (!Editing()) return false;
    const int tax = static_cast<int>(s_.tax);
    if (tax == 0) {
        ctx_.refuse(kNoTax);
        pricesWithTax_ = false;
        return false;
    }
    const double factor = tax / 100.0 + 1;
    for (int i = static_cast<int>(s_.lines.size()) - 1; i >= 0; --i) {
        TSaleLine& line = s_.lines[i];
        line.price = EvenRound(withTax ? line.price / factor : factor * line.price);
        line.moneyA = RetailLineAmount(line.qty, line.price, line.percent);
    }
    pricesWithTax_ = withTax;
    recalc();
    return true;
}

// --- lines

int TSaleRules::FindGoods(const QString& typed) const {
    // Only exactly one matching row finds the goods; no match or duplicate numbers give 0.
    auto q =
        OpenBound(*ctx_.database, QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSNO = :N"),
                  {{"N", typed.trimmed()}});
    if (q->RecordCount() != 1) return 0;
    return q->Fields()[0]->AsInteger();
}

// A goods is found when it is stocked in the shift's store, or when it is a package whose OVERDATE
// (and STARTDATE under packageStartDate) covers today. Stopped goods are left out unless the STOPP
// setting is "Y". When several rows match, the first is used.
int TSaleRules::FindGoodsInStore(const QString& typed) const {
    TDatabase& db = *ctx_.database;
    QString sql =
        QStringLiteral(
            "SELECT GOODSID FROM GOODS WHERE GOODSNO = :N AND (GOODSID IN (SELECT GOODSID FROM "
            "STOCK WHERE STOREID = :S) OR (GOODSTYPE IN ('S', 'G') AND %1OVERDATE >= :T))")
            .arg(policy_.packageStartDate ? QStringLiteral("STARTDATE <= :T AND ") : QString());
    if (ReadSystemsText(db, QStringLiteral("STOPP")) != QLatin1String("Y"))
        sql += QStringLiteral(" AND COALESCE(STOPMARK, 'False') = 'False'");
    auto q = OpenBound(
        db, sql, {{"N", typed.trimmed()}, {"S", shift_.storeId}, {"T", RocToday(ctx_.today())}});
    return q->IsEmpty() ? 0 : q->Fields()[0]->AsInteger();
}

// The first number at or after the text in number order is the first that begins with it, if
// any does (no pattern: the text may hold "%" or "_").
int TSaleRules::FindGoodsByPrefix(const QString& typed) const {
    const QString text = typed.trimmed();
    auto q = OpenBound(*ctx_.database,
                       QStringLiteral("SELECT GOODSID, GOODSNO FROM GOODS WHERE GOODSNO >= :N "
                                      "ORDER BY GOODSNO LIMIT 1"),
                       {{"N", text}});
    if (q->IsEmpty() || !q->Fields()[1]->AsString().startsWith(text)) return 0;
    return q->Fields()[0]->AsInteger();
}

// One past the largest number in use, so numbers stay unique after deletions; an empty slip starts
// at 1.
int TSaleRules::nextSubNo() const {
    int most = 0;
    for (const TSaleLine& l : s_.lines) most = std::max(most, l.subNo);
    return most + 1;
}

// For lines [package, content, content, other], blockEnd(0) is 3.
int TSaleRules::blockEnd(int index) const {
    int i = index + 1;
    while (i < static_cast<int>(s_.lines.size()) && s_.lines[i].content()) ++i;
    return i;
}

// The price follows the member flag. The package's content is inserted right after it, and the
// returned index is the package line's.
int TSaleRules::AddGoods(int goodsId) {
    if (!Editing()) return -1;
    auto g = OpenBound(*ctx_.database,
                       QStringLiteral("SELECT GOODSNO, GOODSNAME, UNIT3, GOODSCOST, GOODSTYPE, "
                                      "PRICE3, PRICE3A FROM GOODS WHERE GOODSID = :G"),
                       {{"G", goodsId}});
    if (g->IsEmpty()) return -1;
    const QVariantMap r = RowByName(*g);
    TSaleLine line;
    FillGoods(line, goodsId, r);
    line.goodsCost = r.value("GOODSCOST").toDouble();
    line.price = r.value(s_.member ? "PRICE3A" : "PRICE3").toDouble();
    line.moneyA = RetailLineAmount(line.qty, line.price, line.percent);
    line.subNo = nextSubNo();
    s_.lines.push_back(line);
    const int at = static_cast<int>(s_.lines.size()) - 1;
    expand(at, 0);
    recalc();
    return at;
}

// The special-sale content of a package, then (for a gift goods) its gift content, each right
// after the package and each bringing its own content in turn.
void TSaleRules::expand(int at, int depth) {
    // The package is copied, because inserting lines can reallocate s_.lines and leave a reference
    // dangling.
    const TSaleLine package = s_.lines[at];
    if (!isPackage(package.goodsType) || depth >= kMaxContentDepth) return;
    struct Source {
        const char* sql;
        const QString& note;
    };
    std::vector<Source> sources = {
        {"SELECT B.GOODSID, B.GOODSNO, B.QTY, B.STOCKCOST AS COST, G.GOODSNAME, G.UNIT3, "
         "G.GOODSTYPE FROM GIFTBUY B JOIN GOODS G ON G.GOODSID = B.GOODSID WHERE B.GIFTID = :G "
         "ORDER BY B.SQNO",
         kSpecialContent}};
    if (package.goodsType == QLatin1String("G"))
        sources.push_back(
            {"SELECT B.GOODSID, B.GOODSNO, B.QTY, B.GOODSCOST AS COST, G.GOODSNAME, G.UNIT3, "
             "G.GOODSTYPE FROM GIFTS B JOIN GOODS G ON G.GOODSID = B.GOODSID WHERE B.GIFTID = :G "
             "ORDER BY B.SQNO",
             kGiftContent});
    int pos = at + 1;
    for (const Source& source : sources) {
        auto q = OpenBound(*ctx_.database, QString::fromUtf8(source.sql), {{"G", package.goodsId}});
        for (q->First(); !q->Eof(); q->Next()) {
            const QVariantMap r = RowByName(*q);
            TSaleLine line;
            FillGoods(line, r.value("GOODSID").toInt(), r);
            line.goodsCost = r.value("COST").toDouble();
            line.note = source.note;
            // The content quantity is the amount per package times the packages sold: 2 each times
            // 3 packages gives 6.
            const double qty = r.value("QTY").toDouble() * package.qty;
            line.qty = policy_.roundContent ? RoundQty(ctx_, qty) : qty;
            line.price = 0;
            line.sq2 = 0;
            line.subNo = nextSubNo();
            // pos moves past both the inserted line and whatever its own expansion added, so the
            // next content line follows the nested block.
            const auto before = s_.lines.size();
            s_.lines.insert(s_.lines.begin() + pos, line);
            expand(pos, depth + 1);
            pos += static_cast<int>(s_.lines.size() - before);
        }
    }
}

// Gives nullptr when not editing, when the index is out of range, or when the line is content.
TSaleLine* TSaleRules::typedLine(int index) {
    if (!Editing() || index < 0 || index >= static_cast<int>(s_.lines.size()) ||
        s_.lines[index].content())
        return nullptr;
    return &s_.lines[index];
}

// When a package's quantity changes, its old content block is removed and expanded again at the
// new quantity. Any figure that no longer fits restores the snapshot.
bool TSaleRules::SetLineQty(int index, double qty) {
    TSaleLine* typed = typedLine(index);
    if (!typed || !TillAmount(ctx_, qty, QStringLiteral("數量"))) return false;
    const TSale before = s_;
    TSaleLine& line = *typed;
    line.qty = qty;
    line.moneyA = RetailLineAmount(line.qty, line.price, line.percent);
    // A package's content follows its quantity: the old content goes, the new one comes.
    if (isPackage(line.goodsType)) {
        s_.lines.erase(s_.lines.begin() + index + 1, s_.lines.begin() + blockEnd(index));
        expand(index, 0);
    }
    recalc();
    return computedFit(before);
}

// Shared by the price and discount setters: it checks the value, applies the change, and computes
// the line amount and totals again.
bool TSaleRules::changeLine(int index, double value, const QString& caption,
                            const std::function<void(TSaleLine&)>& change) {
    TSaleLine* line = typedLine(index);
    if (!line || !TillAmount(ctx_, value, caption)) return false;
    const TSale before = s_;
    change(*line);
    line->moneyA = RetailLineAmount(line->qty, line->price, line->percent);
    recalc();
    return computedFit(before);
}

bool TSaleRules::SetLinePrice(int index, double price) {
    return changeLine(index, price, QStringLiteral("單價"),
                      [price](TSaleLine& l) { l.price = price; });
}

bool TSaleRules::SetLinePercent(int index, double percent) {
    return changeLine(index, percent, QStringLiteral("折扣數"),
                      [percent](TSaleLine& l) { l.percent = percent; });
}

// A remark changes no amount, so nothing is computed again.
bool TSaleRules::SetLineNote(int index, const QString& note) {
    TSaleLine* line = typedLine(index);
    if (!line) return false;
    line->note = note;
    return true;
}

// Only the goods part of the line changes; its price, quantity and discount stay. The old content
// block is replaced by the new goods' content.
bool TSaleRules::SetLineGoods(int index, int goodsId) {
    if (!typedLine(index)) return false;
    auto g = OpenBound(*ctx_.database,
                       QStringLiteral("SELECT GOODSNO, GOODSNAME, UNIT3, GOODSCOST, GOODSTYPE FROM "
                                      "GOODS WHERE GOODSID = :G"),
                       {{"G", goodsId}});
    if (g->IsEmpty()) return false;
    const QVariantMap r = RowByName(*g);
    TSaleLine& line = s_.lines[index];
    FillGoods(line, goodsId, r);
    line.goodsCost = r.value("GOODSCOST").toDouble();
    s_.lines.erase(s_.lines.begin() + index + 1, s_.lines.begin() + blockEnd(index));
    expand(index, 0);
    recalc();
    return true;
}

// The line and its content block go together.
bool TSaleRules::DeleteLine(int index) {
    if (!typedLine(index)) return false;
    s_.lines.erase(s_.lines.begin() + index, s_.lines.begin() + blockEnd(index));
    recalc();
    return true;
}

double TSaleRules::LineSum() const {
    double sum = 0;
    for (const TSaleLine& l : s_.lines) sum += l.moneyA;
    return sum;
}

// --- saving

bool TSaleRules::numberTaken(const QString& no) const {
    // Any stored slip with this number counts as taken, whatever its shift.
    return ScalarBound(*ctx_.database,
                       QStringLiteral("SELECT COUNT(*) FROM RETAILS WHERE SALENO = :N"),
                       {{"N", no}}) > 0;
}

// The checks run in order: number, then balance, then salesperson. Under confirmOrNothing a cancel
// saves nothing. Otherwise a no to the question still saves the slip, but with its date, time and
// hour cleared.
bool TSaleRules::Complete() {
    if (!Editing()) return false;
    if (s_.no.isEmpty()) {
        ctx_.refuse(kNoNumber);
        return false;
    }
    if (Balance() < -kMillionth) {
        ctx_.refuse(kUnderpaid);
        return false;
    }
    if (s_.salesId <= 0) {
        ctx_.refuse(kNoSalesperson);
        return false;
    }
    TSale next = s_;
    if (policy_.confirmOrNothing) {
        if (!ctx_.askOkCancel(kConfirm)) return false;
    }
    if (policy_.confirmOrNothing || ctx_.askYesNo(kConfirm)) {
        const QTime at = now();
        next.saleDate = RocToday(ctx_.today());
        next.saleTime = at.toString(QStringLiteral("HH:mm:ss")).left(10);
        next.timeNo = at.hour();
    } else {
        next.saleDate.clear();
        next.saleTime.clear();
        next.timeNo = 0;
    }
    try {
        // An EAbort saves nothing and gives false; a database error is passed on to the caller.
        write(next);
    } catch (const EAbort&) {
        return false;
    }
    // The number it was stored under, drawn again when another till took it. The slip is
    // stored: a re-read that fails (the connection lost) shows it as written, not as unsaved.
    try {
        // write has put the number actually used into s_.no, so the slip is read back under that
        // number.
        Load(s_.no);
    } catch (const EDatabaseError&) {
        next.no = s_.no;
        s_ = next;
        stored_ = next;
        state_ = State::Browsing;
    }
    return true;
}

// A stored slip that had been completed first undoes its stock postings, so the new save moves
// stock only by the difference. Empty remarks, replaced numbers, dates and times are written as
// NULL, and so is the hour when there is no date. MONEY5 holds the card amount with its surcharge.
void TSaleRules::write(const TSale& next0) {
    TDatabase& db = *ctx_.database;
    TSale next = next0;
    DocumentTables slips;
    slips.headerTable = QStringLiteral("RETAILS");
    slips.noField = QStringLiteral("SALENO");
    // Another till may have saved the number since it was drawn: a drawn one is drawn again, a
    // typed one is the cashier's to change.
    SaveHeldDocument(
        ctx_, slips, next.no, stored_.no.isEmpty(), NumberTyped(), [&](const QString& no) {
            next.no = no;
            // What the stored slip had moved comes back before the slip moves again: the stock
            // moves by the difference.
            if (stored_.completed())
                RevertPostings(ctx_, salePostings(stored_, policy_.linesByPlace));
            const QVariant none;
            const BoundParams header = {
                {"NO", next.no},
                {"OLD", next.oldNo.isEmpty() ? none : QVariant(next.oldNo)},
                {"D", next.saleDate.isEmpty() ? none : QVariant(next.saleDate)},
                {"CT", next.member ? QStringLiteral("True") : QStringLiteral("False")},
                {"U", next.uniform},
                {"M", next.moneyA},
                {"DI", next.discount},
                {"TX", next.tax},
                {"F", next.tender[0]},
                {"M1", next.tender[1]},
                {"M2", next.tender[2]},
                {"M3", next.tender[3]},
                {"M4", next.tender[4]},
                {"M5", cardWithSurcharge(next)},
                {"M6", next.tender[6]},
                {"M7", next.tender[7]},
                {"M8", next.tender[8]},
                {"M9", next.change},
                {"N", next.note.isEmpty() ? none : QVariant(next.note)},
                {"S", next.storeId},
                {"SN", next.saleName},
                {"ST", next.saleTime.isEmpty() ? none : QVariant(next.saleTime)},
                {"TN", next.saleDate.isEmpty() ? none : QVariant(next.timeNo)},
                {"SI", next.salesId},
                {"C", next.counterId},
                {"R", next.retailId}};
            if (stored_.no.isEmpty()) {
                ExecBound(
                    db,
                    QStringLiteral(
                        "INSERT INTO RETAILS (SALENO, OLDSALENO, SALEDATE, CUSTOMTYPE, UNIFORM, "
                        "MONEYA, DISCOUNT, TAX, FREEMONEY, MONEY1, MONEY2, MONEY3, MONEY4, "
                        "MONEY5, MONEY6, MONEY7, MONEY8, MONEY9, NOTE, STOREID, SALENAME, "
                        "SALETIME, TIMENO, SalesID, CounterId, RETAILID) VALUES (:NO, :OLD, :D, "
                        ":CT, :U, :M, :DI, :TX, :F, :M1, :M2, :M3, :M4, :M5, :M6, :M7, :M8, "
                        ":M9, :N, :S, :SN, :ST, :TN, :SI, :C, :R)"),
                    header);
            } else {
                // An existing slip drops all its lines and writes them again, so removed lines do
                // not remain.
                ExecBound(db, QStringLiteral("DELETE FROM RETAILSS WHERE SALENO = :NO"),
                          {{"NO", stored_.no}});
                ExecBound(
                    db,
                    QStringLiteral(
                        "UPDATE RETAILS SET OLDSALENO = :OLD, SALEDATE = :D, CUSTOMTYPE = :CT, "
                        "UNIFORM = :U, MONEYA = :M, DISCOUNT = :DI, TAX = :TX, FREEMONEY = :F, "
                        "MONEY1 = :M1, MONEY2 = :M2, MONEY3 = :M3, MONEY4 = :M4, MONEY5 = :M5, "
                        "MONEY6 = :M6, MONEY7 = :M7, MONEY8 = :M8, MONEY9 = :M9, NOTE = :N, "
                        "STOREID = :S, SALENAME = :SN, SALETIME = :ST, TIMENO = :TN, SalesID = "
                        ":SI, CounterId = :C, RETAILID = :R WHERE SALENO = :NO"),
                    header);
            }
            int sq1 = 0;
            for (const TSaleLine& l : next.lines) {
                const int place = ++sq1;
                ExecBound(
                    db,
                    QStringLiteral(
                        "INSERT INTO RETAILSS (RETAILID, SALENO, GOODSID, GOODSNO, GOODSCOST, "
                        "PRICE, QTY, MONEYA, PERCENT, NOTE, GOODSTYPE, CounterId, SubNo, SQ1, "
                        "SQ2) VALUES (:R, :NO, :G, :GN, :GC, :P, :Q, :M, :PC, :N, :T, :C, :SB, "
                        ":S1, :S2)"),
                    {{"R", next.retailId},
                     {"NO", next.no},
                     {"G", l.goodsId},
                     {"GN", l.goodsNo},
                     {"GC", l.goodsCost},
                     {"P", l.price},
                     {"Q", l.qty},
                     {"M", l.moneyA},
                     {"PC", l.percent},
                     {"N", l.note.isEmpty() ? none : QVariant(l.note)},
                     {"T", l.goodsType},
                     {"C", next.counterId},
                     {"SB", policy_.linesByPlace ? place : l.subNo},
                     {"S1", place},
                     {"S2", l.sq2}});
            }
            // Only a completed slip marks the replaced slip with its number and takes its stock.
            if (next.completed()) {
                if (!next.oldNo.isEmpty())
                    ExecBound(db,
                              QStringLiteral("UPDATE RETAILS SET NEWSALENO = :N WHERE SALENO = :O"),
                              {{"N", next.no}, {"O", next.oldNo}});
                ApplyPostings(ctx_, salePostings(next, policy_.linesByPlace));
            }
            // The shift's takings row is updated inside the same save.
            if (policy_.takingsRow) {
                TShiftCash cash(ctx_, next.counterId, next.retailId, true);
                cash.now = now;
                cash.PutTakings();
            }
        });
    s_.no = next.no;
}

void TSaleRules::Cancel() {
    if (!Editing()) return;
    // Cancelling ends the typing whatever can be read back: a slip gone meanwhile, or a server
    // away, must not leave the till refusing every next sale without a word.
    const QString shown = stored_.no;
    s_ = TSale{};
    stored_ = TSale{};
    state_ = State::Browsing;
    pricesWithTax_ = false;
    // The slip shown before the edit comes back; for a new slip, or one that is gone, the shift's
    // last slip is shown.
    if (shown.isEmpty() || !Load(shown)) LoadLast();
}

// Only a stored slip that is being browsed can be deleted. The replaced slip is unlinked only
// while its NEWSALENO still names this slip, and the lines go before the header.
bool TSaleRules::Delete() {
    if (Editing() || stored_.no.isEmpty()) return false;
    TDatabase& db = *ctx_.database;
    try {
        WriteHeldDocument(ctx_, [&] {
            if (!stored_.oldNo.isEmpty())
                ExecBound(db,
                          QStringLiteral("UPDATE RETAILS SET NEWSALENO = NULL WHERE SALENO = :O "
                                         "AND NEWSALENO = :N"),
                          {{"O", stored_.oldNo}, {"N", stored_.no}});
            // Only a completed slip had taken its stock.
            if (stored_.completed()) RevertPostings(ctx_, salePostings(stored_));
            ExecBound(db, QStringLiteral("DELETE FROM RETAILSS WHERE SALENO = :NO"),
                      {{"NO", stored_.no}});
            ExecBound(db, QStringLiteral("DELETE FROM RETAILS WHERE SALENO = :NO"),
                      {{"NO", stored_.no}});
        });
    } catch (const EDatabaseError& e) {
        ctx_.refuse(failureText(e));
        return false;
    }
    LoadLast();
    return true;
}

// The failure goes to the error record with the form's name and the current time.
void RecordTillDeviceFailure(const QString& formName, const QString& message) {
    try {
        TDBErrorRecord r;
        r.FormName = formName;
        r.ErrorTime = TDBErrorRecord::ToErrorTime(QDateTime::currentDateTime());
        r.ErrorMsg = message;
        TDravDBErrReg ring;
        ring.AddError(r);
    } catch (...) {
        // The sale is saved; a record that cannot be written is no reason to stop the till.
    }
}

// A drawer that does not open is recorded, not shown, and the slip stays as saved.
void TSaleRules::OpenDrawer(CashDrawer& drawer, const QString& formName) {
    if (!drawer.Open())
        RecordTillDeviceFailure(formName, QStringLiteral("錢櫃機無法開啟: ") + drawer.LastError());
}
