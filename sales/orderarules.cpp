// The sales order's rules: each line post and the header save written at once, the open
// quantities of the lines, the refusals once a line was shipped, and a new order's number kept
// to itself.
#include "sales/orderarules.h"

#include <QScopedValueRollback>
#include <cmath>

#include "core/boundstatement.h"
#include "core/confirmations.h"
#include "core/docno.h"
#include "core/rocdate.h"
#include "core/rocdatefield.h"
#include "core/stockupdates.h"
#include "core/systemsettings.h"
#include "documents/typeddocno.h"
#include "platform/db/abort.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/query.h"
#include "sales/outdatarules.h"

namespace {


TDocNames OrderaNames() {
    TDocNames s;
    s.headerTable = QStringLiteral("ORDERA");
    s.linesTable = QStringLiteral("ORDERS");
    s.noField = QStringLiteral("ORDERNO");
    s.dateField = QStringLiteral("ORDERDATE");
    s.rightsCaption = QStringLiteral("訂購單(&O)");
    s.payWayField = QStringLiteral("GETWAY");
    s.payDayField = QStringLiteral("GETDAY");
    s.lineGoodsHonoursStop = false;
    s.partnerTerms = {QStringLiteral("NAME1"), QStringLiteral("TRADDRESS"),
                      QStringLiteral("BILLCORP"), QStringLiteral("BIADDRESS"),
                      QStringLiteral("UNIFORM")};
    s.partnerKeys = {QStringLiteral("SALESID")};
    // Read for the customer's price memory when goods are filled in; an order writes none.
    s.historyPriceField = QStringLiteral("OUTPRICE");
    s.texts.formCaption = QStringLiteral("訂購單");
    s.texts.docWord = QStringLiteral("訂購單");
    s.texts.payWayRefusal = QStringLiteral("付款條件尚未輸入,請輸入! ");
    s.texts.noGoodsRefusal = QStringLiteral("無此產品!");
    return s;
}

}  // namespace

TOrderaRules::TOrderaRules(const CoreContext& ctx) : TDocRules(ctx, OrderaNames()) {
    rounding_ = ReadRoundingSettings(*ctx.database);
    // The order is written as it is typed: its own events replace the session's.
    Table1.BeforeInsert = [this](TDataSet*) { headerBeforeInsert(); };
    Table1.OnNewRecord = [this](TDataSet*) { headerNewRecord(); };
    Table1.BeforeEdit = [this](TDataSet*) { headerBeforeEdit(); };
    Table1.BeforePost = [this](TDataSet*) { headerBeforePost(); };
    Table1.AfterPost = [this](TDataSet*) { headerAfterPost(); };
    Table1.BeforeCancel = [this](TDataSet*) { headerBeforeCancel(); };
    Table1.AfterCancel = [this](TDataSet*) { headerAfterCancel(); };
    Table1.BeforeDelete = [this](TDataSet*) { headerBeforeDelete(); };
    Table1.AfterDelete = [this](TDataSet*) { headerAfterDelete(); };
    Table1.AfterScroll = nullptr;
    Table1.OnCalcFields = [this](TDataSet*) {
        Table1.SetFieldValue(QStringLiteral("TOTALM"),
                             RoundMoney(rounding_, (headerFloat(QStringLiteral("TAX")) / 100 + 1) *
                                                           headerFloat(QStringLiteral("MONEYA")) -
                                                       headerFloat(QStringLiteral("DISCOUNT"))));
    };
    Table1.OnPostError = [](TDataSet*, EDatabaseError&, TDataAction& action) { action = daFail; };
    Table1.OnDeleteError = [this](TDataSet*, EDatabaseError&, TDataAction& action) {
        action = daFail;
        if (deleting_ && ctx_.database->InTransaction()) ctx_.database->Rollback();
        deleting_ = false;
    };
    Table1.OnRowWritten = [this](TDataSet*) {
        if (!deleting_) return;
        deleting_ = false;
        ctx_.database->Commit();
    };

    Table2.OnNewRecord = [this](TDataSet*) { lineNewRecord(); };
    Table2.BeforeInsert = [this](TDataSet*) { lineBeforeEdit(true); };
    Table2.BeforeEdit = [this](TDataSet*) { lineBeforeEdit(false); };
    Table2.BeforePost = [this](TDataSet*) { lineBeforePost(); };
    Table2.AfterPost = [this](TDataSet*) { lineAfterPost(); };
    Table2.BeforeDelete = [this](TDataSet*) { lineBeforeDelete(); };
    Table2.AfterDelete = [this](TDataSet*) { lineAfterChange(); };
    Table2.AfterCancel = [this](TDataSet*) { lineAfterChange(); };
    Table2.OnPostError = [this](TDataSet*, EDatabaseError&, TDataAction& action) {
        action = daFail;
        if (reservingNumber_ && ctx_.database->InTransaction()) ctx_.database->Rollback();
        reservingNumber_ = false;
    };
    Table2.OnRowWritten = [this](TDataSet*) {
        if (!reservingNumber_) return;
        reservingNumber_ = false;
        ctx_.database->Commit();
        numberOwned_ = true;
    };
}

TOrderaRules::~TOrderaRules() {
    // A form being destroyed hears nothing more of its rules.
    view = View{};
    DataSource1.OnDataChange = nullptr;
    DataSource2.OnDataChange = nullptr;
    try {
        Discard();
    } catch (...) {
    }
}

void TOrderaRules::Open(const QString& userId, const QString& compId) {
    rights = ReadDocRights(*ctx_.database, userId, compId, names_.rightsCaption);
    Table2.SetReadOnly(!rights.lines);
    Table1.Open();
    Table2.Open();
    UseRocDateEntry(Table1.FieldByName(names_.dateField));
    Table1.Last();
    setReadOnlyMode(true);
}

void TOrderaRules::Discard() {
    const QScopedValueRollback<bool> quiet(discarding_, true);
    if (LineEditing()) Table2.Cancel();
    if (HeaderEditing()) Table1.Cancel();
}

// --- numbers

bool TOrderaRules::numberTaken(const QString& no) const {
    TDatabase& db = *ctx_.database;
    if (!OpenBound(db, QStringLiteral("SELECT 1 FROM ORDERA WHERE ORDERNO = :N"), {{"N", no}})
             ->IsEmpty())
        return true;
    // Lines stored under the number belong to an order another form is typing.
    return !numberOwned_ &&
           !OpenBound(db, QStringLiteral("SELECT 1 FROM ORDERS WHERE ORDERNO = :N LIMIT 1"),
                      {{"N", no}})
                ->IsEmpty();
}

QString TOrderaRules::drawNumber() {
    QString result;
    GetDocNo(ctx_, names_.headerTable, names_.noField, result);
    DocNoKind = result.left(1);
    if (result.size() < 2) return QString();
    // The lines of an order being typed are stored before its header: their number is in use.
    QString fromLines;
    GetDocNo(ctx_, names_.linesTable, names_.noField, fromLines);
    const QString a = result.mid(1, 9), b = fromLines.mid(1, 9);
    return b.size() == a.size() && b > a ? b : a;
}

void TOrderaRules::CheckTypedNumber() {
    CheckTypedDocNo(
        ctx_, Table1, names_.noField, [this](const QString& no) { return numberTaken(no); },
        view.focusNumber);
}

// --- header

void TOrderaRules::headerBeforeInsert() { setReadOnlyMode(false); }

void TOrderaRules::headerNewRecord() {
    numberOwned_ = false;
    try {
        Table1.SetFieldValue(names_.dateField, NormRocDate(DateStrToRoc(ctx_.today())));
        Table1.SetFieldValue(QStringLiteral("DISCOUNT"), 0);
        Table1.SetFieldValue(QStringLiteral("TAX"), 0);
        Table1.SetFieldValue(names_.noField, drawNumber());
        // Two rows tell whether there is only one.
        const auto sales =
            OpenBound(*ctx_.database, QStringLiteral("SELECT SALESID FROM SALES LIMIT 2"));
        if (sales->RecordCount() == 1)
            Table1.SetFieldValue(QStringLiteral("SALESID"), sales->Fields()[0]->AsVariant());
    } catch (...) {
        setReadOnlyMode(true);
        throw;
    }
}

void TOrderaRules::headerBeforeEdit() { setReadOnlyMode(false); }

void TOrderaRules::headerBeforePost() {
    TDatabase& db = *ctx_.database;
    // A line still being entered is saved first (an untouched new one is dropped).
    if (LineEditing()) Table2.CheckBrowseMode();
    CheckPayWay();
    NormalizeHeaderDate(ctx_, Table1, names_.dateField);
    const QVariant customer = checkPartnerExists();
    CheckSalesPerson(ctx_, db, Table1.FieldValue(QStringLiteral("SALESID")));
    // The number typed is the customer the order is for, whatever id an earlier entry left.
    Table1.SetFieldValue(QStringLiteral("CUSFACID"), customer);
    if (Table1.State() == dsInsert) {
        if (DocNoKind == QStringLiteral("4")) {
            CheckTypedNumber();
        } else if (numberTaken(docNo())) {
            // A drawn number another workstation took meanwhile: drawn again while no line holds
            // it; the order's own lines keep theirs.
            if (numberOwned_) RefuseTakenDocNo(ctx_);
            Table1.SetFieldValue(names_.noField, drawNumber());
        }
        RefuseMissingDocNo(ctx_, docNo());
    }
    for (const char* f : {"TAX", "DISCOUNT"})
        if (Table1.FieldValue(QString::fromUtf8(f)).isNull())
            Table1.SetFieldValue(QString::fromUtf8(f), 0);
    Table1.SetFieldValue(QStringLiteral("MONEYA"), linesSum(docNo()));
}

void TOrderaRules::headerAfterPost() {
    numberOwned_ = false;
    setReadOnlyMode(true);
}

void TOrderaRules::headerBeforeCancel() {
    if (!discarding_) ConfirmCancel(ctx_);
    if (LineEditing()) Table2.Cancel();
    cancelledInsert_ = Table1.State() == dsInsert;
    cancelledNo_ = docNo();
}

void TOrderaRules::headerAfterCancel() {
    TDatabase& db = *ctx_.database;
    if (cancelledInsert_) {
        // A new order goes with the lines it had stored; lines of a saved order under the same
        // number are never its own.
        if (numberOwned_ && !cancelledNo_.isEmpty())
            write([&] {
                ExecBound(db,
                          QStringLiteral("DELETE FROM ORDERS WHERE ORDERNO = :N AND NOT EXISTS "
                                         "(SELECT 1 FROM ORDERA WHERE ORDERNO = :N2)"),
                          {{"N", cancelledNo_}, {"N2", cancelledNo_}});
            });
    } else if (!cancelledNo_.isEmpty()) {
        // The lines stay as posted: the stored amount follows them.
        write([&] {
            ExecBound(db, QStringLiteral("UPDATE ORDERA SET MONEYA = :M WHERE ORDERNO = :N"),
                      {{"M", linesSum(cancelledNo_)}, {"N", cancelledNo_}});
        });
    }
    numberOwned_ = false;
    cancelledNo_.clear();
    Table1.Refresh();
    reopenLines();
    setReadOnlyMode(true);
}

void TOrderaRules::headerBeforeDelete() {
    ConfirmDelete(ctx_);
    if (LineEditing()) Table2.Cancel();
    const QString no = docNo();
    const double shipped = ScalarBound(
        *ctx_.database, QStringLiteral("SELECT SUM(QTY - QTYWAIT) FROM ORDERS WHERE ORDERNO = :N"),
        {{"N", no}});
    // Quantities are fractions: what is left of a sum of them may not be exactly 0.
    if (std::fabs(shipped) > 1e-9) {
        ctx_.tell(QStringLiteral("已有銷貨無法刪除"));
        Abort();
    }
    // Lines and header in one write, committed once the header row is gone.
    WriteTransactionBegin(*ctx_.database);
    deleting_ = true;
    try {
        ExecBound(*ctx_.database, QStringLiteral("DELETE FROM ORDERS WHERE ORDERNO = :N"),
                  {{"N", no}});
    } catch (...) {
        deleting_ = false;
        if (ctx_.database->InTransaction()) ctx_.database->Rollback();
        throw;
    }
}

void TOrderaRules::headerAfterDelete() {
    reopenLines();
    setReadOnlyMode(true);
}

void TOrderaRules::write(const std::function<void()>& work) {
    WriteTransaction(*ctx_.database, work);
}

double TOrderaRules::linesSum(const QString& no) const {
    return ScalarBound(*ctx_.database,
                       QStringLiteral("SELECT SUM(QTY*PRICE*DISCOUNT/100) FROM ORDERS WHERE "
                                      "ORDERNO = :N"),
                       {{"N", no}});
}

void TOrderaRules::recalcMoneyA() {
    if (!HeaderEditing()) return;
    Table1.SetFieldValue(QStringLiteral("MONEYA"), linesSum(docNo()));
}

// --- customer

void TOrderaRules::PartnerChosen(const QVariant& cusfacId) {
    if (!HeaderEditing()) return;
    applyPartner(cusfacId, true);
}

void TOrderaRules::WriteBackCustomer() {
    if (!HeaderEditing()) {
        ctx_.tell(QStringLiteral("請先進入編輯模式方可修改!"));
        Abort();
    }
    TDatabase& db = *ctx_.database;
    const QVariant id = Table1.FieldValue(QStringLiteral("CUSFACID"));
    write([&] {
        for (const QString& f : names_.partnerTerms)
            if (const QString v = headerString(f); !v.isEmpty())
                ExecBound(db,
                          QStringLiteral("UPDATE CUSFAC SET %1 = :V WHERE CUSFACID = :ID").arg(f),
                          {{"V", v}, {"ID", id}});
        ExecBound(db, QStringLiteral("UPDATE CUSFAC SET SALESID = :V WHERE CUSFACID = :ID"),
                  {{"V", Table1.FieldValue(QStringLiteral("SALESID"))}, {"ID", id}});
        if (const QString way = headerString(QStringLiteral("GETWAY")); !way.isEmpty())
            ExecBound(
                db,
                QStringLiteral("UPDATE CUSFAC SET GETWAY = :W, GETDAY = :D WHERE CUSFACID = :ID"),
                {{"W", way}, {"D", Table1.FieldValue(QStringLiteral("GETDAY"))}, {"ID", id}});
    });
}

// --- lines

double TOrderaRules::ShippedQty(TDatabase& db, const QString& orderNo, const QVariant& storeId,
                                const QVariant& goodsId, const QString& subNo) {
    return ScalarBound(db,
                       QStringLiteral("SELECT SUM(L.QTY) FROM OUTDATA H JOIN OUTDATAS L ON "
                                      "L.OUTNO = H.OUTNO WHERE H.SALETYPE = 'O' AND H.FINISH = "
                                      "'Y' AND H.ORDERNO = :N AND L.STOREID = :S AND L.GOODSID = "
                                      ":G AND L.SN1 = :U"),
                       {{"N", orderNo}, {"S", storeId}, {"G", goodsId}, {"U", subNo}});
}

void TOrderaRules::lineNewRecord() {
    const auto sys = OpenBound(*ctx_.database, QStringLiteral("SELECT STOREID FROM SYSTEMS"));
    if (!sys->IsEmpty())
        Table2.SetFieldValue(QStringLiteral("STOREID"), sys->Fields()[0]->AsVariant());
    Table2.SetFieldValue(QStringLiteral("DISCOUNT"), 100);
    Table2.SetFieldValue(QStringLiteral("UNITID"), 3);
    if (view.lineButtonsChanged) view.lineButtonsChanged();
}

void TOrderaRules::lineBeforeEdit(bool inserting) {
    if (!HeaderEditing()) Abort();  // lines change only while the order is edited
    RefuseMissingDocNo(ctx_, docNo());
    // The first line of a new order stores its number: a typed one is checked before.
    if (inserting && Table1.State() == dsInsert && !numberOwned_ &&
        DocNoKind == QStringLiteral("4"))
        CheckTypedNumber();
}

void TOrderaRules::lineBeforePost() {
    TDatabase& db = *ctx_.database;
    if (!HeaderEditing()) Abort();
    const bool inserting = Table2.State() == dsInsert;
    const QString no = docNo();
    RefuseMissingDocNo(ctx_, no);
    Table2.SetFieldValue(names_.noField, no);
    // The cancel mark is "*" or nothing, whatever was typed into the column.
    const QString mark = Table2.FieldValue(QStringLiteral("MARKCANCEL")).toString().trimmed();
    Table2.SetFieldValue(QStringLiteral("MARKCANCEL"),
                         mark == QStringLiteral("*") ? mark : QString());
    const auto goods = OpenBound(
        db, QStringLiteral("SELECT GOODSID, UNIT12, UNIT23 FROM GOODS WHERE GOODSNO = :NO"),
        {{"NO", Table2.FieldValue(QStringLiteral("GOODSNO")).toString()}});
    if (goods->IsEmpty()) {
        ctx_.tell(names_.texts.noGoodsRefusal);
        Abort();
    }
    if (inserting && !CopyingIn) {
        const auto top = OpenBound(
            db, QStringLiteral("SELECT MAX(SUBNO) FROM ORDERS WHERE ORDERNO = :NO"), {{"NO", no}});
        Table2.SetFieldValue(QStringLiteral("SUBNO"),
                             NextSubNo(top->IsEmpty() ? QString() : top->Fields()[0]->AsString()));
    }
    double qty = 0, price = 0;
    ConvertToSmallUnit(Table2.FieldValue(QStringLiteral("UNITID")).toInt(),
                       Table2.FieldValue(QStringLiteral("QTYU")).toDouble(),
                       Table2.FieldValue(QStringLiteral("PRICEU")).toDouble(),
                       goods->FieldByName("UNIT12")->AsFloat(),
                       goods->FieldByName("UNIT23")->AsFloat(), qty, price);
    Table2.SetFieldValue(QStringLiteral("QTY"), qty);
    Table2.SetFieldValue(QStringLiteral("PRICE"), price);
    Table2.SetFieldValue(QStringLiteral("QTYWAIT"),
                         qty - ShippedQty(db, no, Table2.FieldValue(QStringLiteral("STOREID")),
                                          Table2.FieldValue(QStringLiteral("GOODSID")),
                                          Table2.FieldValue(QStringLiteral("SUBNO")).toString()));
    // The first line of a new order takes its number for the order: checked and stored in one
    // short write, so two workstations never store lines under one number.
    if (Table1.State() == dsInsert && !numberOwned_) {
        WriteTransactionBegin(db);
        if (numberTaken(no)) {
            db.Rollback();
            RefuseTakenDocNo(ctx_);
        }
        reservingNumber_ = true;
    }
}

void TOrderaRules::lineAfterPost() { lineAfterChange(); }

void TOrderaRules::lineAfterChange() {
    recalcMoneyA();
    if (view.lineButtonsChanged) view.lineButtonsChanged();
}

void TOrderaRules::lineBeforeDelete() {
    if (!HeaderEditing()) Abort();
    const auto slip = OpenBound(
        *ctx_.database,
        QStringLiteral("SELECT H.OUTNO FROM OUTDATA H JOIN OUTDATAS L ON L.OUTNO = H.OUTNO WHERE "
                       "H.SALETYPE = 'O' AND H.OUTDATE IS NOT NULL AND H.OUTDATE <> '' AND "
                       "H.ORDERNO = :N AND L.STOREID = :S AND L.GOODSID = :G AND L.SN1 = :U "
                       "LIMIT 1"),
        {{"N", docNo()},
         {"S", Table2.FieldValue(QStringLiteral("STOREID"))},
         {"G", Table2.FieldValue(QStringLiteral("GOODSID"))},
         {"U", Table2.FieldValue(QStringLiteral("SUBNO")).toString()}});
    if (slip->IsEmpty()) return;
    ctx_.tell(QStringLiteral("此筆明細資料己經轉入銷貨單,單號為") +
                slip->Fields()[0]->AsString() + QStringLiteral(",不得刪除!"));
    Abort();
}

int TOrderaRules::FindGoodsNo(const QString& goodsNo, int storeId) {
    return FindOfferedGoodsNo(ctx_, goodsNo, storeId);
}

int TOrderaRules::FindGoodsByCfNo(const QString& cfGoodsNo, int storeId) {
    return FindOfferedGoodsByCfNo(ctx_, Table1.FieldValue(QStringLiteral("CUSFACID")).toInt(),
                                  cfGoodsNo, storeId);
}

int TOrderaRules::LineStoreId() const {
    return Table2.Active() ? Table2.FieldValue(QStringLiteral("STOREID")).toInt() : 0;
}

void TOrderaRules::FillGoodsLine(int goodsId) {
    std::array<float, 4> suggestions{};
    QString type;
    if (!fillSaleGoodsLine(goodsId, suggestions, type)) return;
    const auto g = OpenBound(*ctx_.database,
                             QStringLiteral("SELECT PRICE2, PRICE3, UNIT23 FROM GOODS WHERE "
                                            "GOODSID = :G"),
                             {{"G", goodsId}});
    const double unit23 = g->FieldByName("UNIT23")->AsFloat();
    Table2.SetFieldValue(QStringLiteral("QTYU"), 1);
    Table2.SetFieldValue(QStringLiteral("PRICEU"),
                         unit23 != 0 ? g->FieldByName("PRICE2")->AsFloat() / unit23
                                     : g->FieldByName("PRICE3")->AsFloat());
}

void TOrderaRules::UnitChanged() {
    if (!Table2.Active()) return;
    const QVariant goodsId = Table2.FieldValue(QStringLiteral("GOODSID"));
    if (goodsId.isNull()) return;
    int unitId = Table2.FieldValue(QStringLiteral("UNITID")).toInt();
    if (unitId < 1 || unitId > 3) return;
    const auto g = OpenBound(
        *ctx_.database, QStringLiteral("SELECT UNIT%1 FROM GOODS WHERE GOODSID = :G").arg(unitId),
        {{"G", goodsId}});
    if (g->IsEmpty()) return;
    if (!LineEditing()) Table2.Edit();
    Table2.SetFieldValue(QStringLiteral("UNIT"), g->Fields()[0]->AsVariant());
}

void TOrderaRules::ToggleCancelMark() {
    if (!HeaderEditing() || Table2.IsEmpty()) return;
    if (!LineEditing()) Table2.Edit();
    const bool marked = Table2.FieldValue(QStringLiteral("MARKCANCEL")).toString() == "*";
    Table2.SetFieldValue(QStringLiteral("MARKCANCEL"), marked ? QString() : QStringLiteral("*"));
}
