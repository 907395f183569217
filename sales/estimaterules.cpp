// The estimate sheet's rules.
#include "sales/estimaterules.h"

#include <QFileInfo>
#include <QScopedValueRollback>

#include "core/boundstatement.h"
#include "core/docno.h"
#include "core/rocdate.h"
#include "core/stockupdates.h"
#include "documents/docrules.h"
#include "documents/headerlinesdocument.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "platform/text/big5.h"
#include "sales/outdatarules.h"

namespace {

const QString kNoGoods = QStringLiteral("沒有產品資料!!!!");
const QString kNoCustomer = QStringLiteral("沒有選擇客戶!!!!");

// Text that is not a number, empty text included, counts as 0, so a bad price adds nothing to a
// total and is written to a quotation as 0.
double ToNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

}  // namespace

TEstimateSheet::TEstimateSheet(const CoreContext& ctx) : ctx_(ctx) {}

QStringList TEstimateSheet::KindNames() {
    return {QStringLiteral("零售價"), QStringLiteral("會員價"), QStringLiteral("批發價"),
            QStringLiteral("歷史價")};
}

void TEstimateSheet::NewNumber() {
    Date = RocToday(ctx_.today());
    QString result;
    // GetDocNo gives a one-character numbering kind followed by the number; ToQuotation later
    // treats kind "4" apart.
    GetDocNo(ctx_, QStringLiteral("QUOTE"), QStringLiteral("QUOTENO"), result);
    NumberKind = result.left(1);
    Number = result.mid(1, 9);
}

void TEstimateSheet::AddGoods(int goodsId) {
    const auto g = OpenBound(*ctx_.database,
                             QStringLiteral("SELECT GOODSID, GOODSNO, GOODSNAME, PRICE3, "
                                            "PRICE2/UNIT23 AS PRICE, PRICE3A, GOODSCOST FROM "
                                            "GOODS WHERE GOODSID = :G"),
                             {{"G", goodsId}});
    // A goods id with no goods row adds nothing to the sheet.
    if (g->IsEmpty()) return;
    const QString goodsNo = g->FieldByName("GOODSNO")->AsString();
    // Rows are matched by goods number, so clicking the same goods again only raises its quantity
    // and keeps the prices read the first time.
    for (TEstimateRow& r : Rows)
        if (r.goodsNo == goodsNo) {
            ++r.qty;
            return;
        }
    TEstimateRow r;
    r.goodsId = g->FieldByName("GOODSID")->AsString();
    r.goodsNo = goodsNo;
    r.goodsName = g->FieldByName("GOODSNAME")->AsString();
    r.retail = g->FieldByName("PRICE3")->AsString();
    r.member = g->FieldByName("PRICE3A")->AsString();
    // The wholesale price is PRICE2 divided by UNIT23, as the query computes it.
    r.wholesale = g->FieldByName("PRICE")->AsString();
    r.cost = g->FieldByName("GOODSCOST")->AsString();
    // The history price stays "0" when no customer is chosen, the customer has no history row for
    // this goods, or its price is blank.
    r.history = QStringLiteral("0");
    if (!CustomerId.isEmpty()) {
        const auto h = OpenBound(
            *ctx_.database,
            QStringLiteral("SELECT OUTPRICE FROM HISTORY WHERE CUSFACID = :C AND GOODSID = :G"),
            {{"C", CustomerId}, {"G", goodsId}});
        if (!h->IsEmpty() && !h->Fields()[0]->AsString().isEmpty())
            r.history = h->Fields()[0]->AsString();
    }
    Rows.push_back(r);
}

void TEstimateSheet::Lower(int row) {
    // An index outside the rows is ignored.
    if (row < 0 || row >= static_cast<int>(Rows.size())) return;
    TEstimateRow& r = Rows[static_cast<size_t>(row)];
    // Quantity 3 becomes 2; quantity 1 removes the row, moving the later rows up by one.
    if (r.qty > 1)
        --r.qty;
    else
        Rows.erase(Rows.begin() + row);
}

QString TEstimateSheet::PriceText(int row) const {
    const TEstimateRow& r = Rows[static_cast<size_t>(row)];
    // Kind 0 and any kind other than 1 to 3 give the retail price.
    switch (Kind) {
        case 1:
            return r.member;
        case 2:
            return r.wholesale;
        case 3:
            return r.history;
        default:
            return r.retail;
    }
}

double TEstimateSheet::Total() const {
    double sum = 0;
    for (int i = 0; i < static_cast<int>(Rows.size()); ++i) {
        const QString price = PriceText(i);
        // A row whose price for the kind is empty is skipped: quantity 2 at "150" and quantity 1
        // at "" total 300.
        if (price.isEmpty()) continue;
        sum += Rows[static_cast<size_t>(i)].qty * ToNumber(price);
    }
    return sum;
}

QString TEstimateSheet::TotalText() const {
    // With format 'g' and precision 15 the sum is shown without the six-digit rounding of the
    // default.
    return KindNames()[Kind] + QStringLiteral("合計：") + QString::number(Total(), 'g', 15);
}

bool TEstimateSheet::SaveFile(const QString& path) {
    TEstimateLosses losses;
    const QByteArray bytes = EncodeEstimate(Rows, &losses);
    // A quantity cut to its field would load back as another quantity: nothing is written.
    if (!losses.qtyTooLong.isEmpty()) {
        ctx_.tell(QStringLiteral("數量超過5位數，估價檔存不下，未存檔!\r\n產品編號：") +
                  losses.qtyTooLong.join(QStringLiteral(", ")));
        return false;
    }
    QString error;
    // The file is written only after the quantity check passed; the notices for an empty sheet and
    // replaced characters come only after a successful write.
    if (!WriteFileBytes(path, bytes, error)) {
        ctx_.tell(error);
        return false;
    }
    // An empty sheet still writes an empty file, which loads back as zero rows.
    if (Rows.empty()) ctx_.tell(kNoGoods);
    if (losses.replaced > 0) ctx_.tell(big5::replacedNotice(losses.replaced));
    return true;
}

bool TEstimateSheet::LoadFile(const QString& path) {
    if (!QFileInfo::exists(path)) {
        ctx_.tell(QStringLiteral("檔案不存在!!!!!"));
        return false;
    }
    QByteArray bytes;
    QString error;
    std::vector<TEstimateRow> rows;
    if (!ReadFileBytes(path, bytes, error)) {
        ctx_.tell(error);
        return false;
    }
    // Rows are decoded into a local vector and assigned only on success, so a failed load leaves
    // the sheet's rows unchanged.
    if (!DecodeEstimate(bytes, rows)) {
        ctx_.tell(QStringLiteral("檔案格式不符,無法載入!"));
        return false;
    }
    Rows = rows;
    return true;
}

bool TEstimateSheet::LoadCategories() {
    const QString path = GoodsTypeFilePath();
    // A missing file shows nothing; the caller decides what a false means here.
    if (!QFileInfo::exists(path)) return false;
    QByteArray bytes;
    QString error;
    std::vector<TGoodsType> types;
    if (!ReadFileBytes(path, bytes, error) || !DecodeGoodsTypes(bytes, types)) {
        // An empty error means the read worked and the decode failed, so the format message is
        // shown instead.
        ctx_.tell(error.isEmpty() ? QStringLiteral("檔案格式不符,無法載入!") : error);
        return false;
    }
    Categories = types;
    return true;
}

std::vector<TGoodsType> TEstimateSheet::AllCategories() const {
    std::vector<TGoodsType> out;
    auto q = OpenBound(*ctx_.database,
                       QStringLiteral("SELECT TYPEID, TYPEA FROM PHRASE01 ORDER BY TYPEID"));
    for (q->First(); !q->Eof(); q->Next())
        out.push_back({q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString()});
    return out;
}

bool TEstimateSheet::ChooseCategories(const QStringList& names) {
    if (names.isEmpty()) {
        ctx_.tell(QStringLiteral("您沒選擇觀看的類別!!!"));
        return false;
    }
    const std::vector<TGoodsType> all = AllCategories();
    std::vector<TGoodsType> chosen;
    // Names keep the order given; a name not in the phrase table is dropped, and when the table
    // holds a name twice only its first row is taken.
    for (const QString& name : names)
        for (const TGoodsType& t : all)
            if (t.name == name) {
                chosen.push_back(t);
                break;
            }
    QString error;
    if (!WriteFileBytes(GoodsTypeFilePath(), EncodeGoodsTypes(chosen), error)) {
        ctx_.tell(error);
        return false;
    }
    // The list shows what the file now holds (names cut to its room).
    std::vector<TGoodsType> stored;
    // Encoding and decoding again gives the names cut to 16 bytes, as a later LoadCategories would
    // read them.
    DecodeGoodsTypes(EncodeGoodsTypes(chosen), stored);
    Categories = stored;
    return true;
}

std::vector<TEstimateRow> TEstimateSheet::CategoryGoods(int typeId) const {
    std::vector<TEstimateRow> out;
    // Stopped goods are left out; only retail is filled, so the other prices and the quantity keep
    // the row's defaults.
    auto q = OpenBound(*ctx_.database,
                       QStringLiteral("SELECT GOODSID, GOODSNO, GOODSNAME, PRICE3 FROM GOODS WHERE "
                                      "TYPEID = :T AND STOPMARK <> 'TRUE' ORDER BY GOODSNO"),
                       {{"T", typeId}});
    for (q->First(); !q->Eof(); q->Next()) {
        TEstimateRow r;
        r.goodsId = q->Fields()[0]->AsString();
        r.goodsNo = q->Fields()[1]->AsString();
        r.goodsName = q->Fields()[2]->AsString();
        r.retail = q->Fields()[3]->AsString();
        out.push_back(r);
    }
    return out;
}

QString TEstimateSheet::ShortStockMessage() const {
    QString message;
    for (const TEstimateRow& r : Rows) {
        // Short unless some warehouse holds the row's quantity; holding just enough is enough.
        const bool enough =
            ScalarBound(*ctx_.database,
                        QStringLiteral("SELECT COUNT(*) FROM STOCK WHERE GOODSID = :G AND "
                                       "STOREID IN (SELECT STOREID FROM STORE) AND STOCKQTY >= :Q"),
                        {{"G", r.goodsId}, {"Q", r.qty}}) > 0;
        if (!enough)
            message += r.goodsName + QStringLiteral("  庫存量不足！") + QStringLiteral("\r\n");
    }
    return message;
}

QString TEstimateSheet::ToQuotation() {
    // Goods are checked before the customer, so an empty sheet without a customer shows only the
    // goods message.
    if (Rows.empty()) {
        ctx_.tell(kNoGoods);
        return QString();
    }
    if (CustomerId.isEmpty()) {
        ctx_.tell(kNoCustomer);
        return QString();
    }
    TDatabase& db = *ctx_.database;
    DocumentTables quote;
    quote.headerTable = QStringLiteral("QUOTE");
    quote.noField = QStringLiteral("QUOTENO");
    // Checked inside the write: a number another workstation saved meanwhile is drawn again.
    return SaveHeldDocument(
        ctx_, quote, Number, true, NumberKind == QStringLiteral("4"), [&](const QString& no) {
            ExecBound(db,
                      QStringLiteral("INSERT INTO QUOTE (QUOTENO, QUOTEDATE, CUSFACID, CUSFACNO, "
                                     "VALIDDATE, NOTE) VALUES (:N, :D, :C, :CN, :V, :NOTE)"),
                      {{"N", no},
                       {"D", Date},
                       {"C", CustomerId},
                       {"CN", CustomerNo},
                       {"V", ValidDate},
                       {"NOTE", Remark.trimmed().isEmpty() ? QVariant() : QVariant(Remark)}});
            // Line numbers start from NextSubNo of an empty value and advance once per row, in row
            // order.
            QString subNo;
            for (int i = 0; i < static_cast<int>(Rows.size()); ++i) {
                const TEstimateRow& r = Rows[static_cast<size_t>(i)];
                subNo = NextSubNo(subNo);
                const double price = ToNumber(PriceText(i));
                // Goods columns come from GOODS through INSERT ... SELECT, so a goods id no longer
                // in GOODS inserts no line yet still uses up a line number. Quantity and price are
                // in unit 3, with UNIT3 as the unit text.
                ExecBound(db,
                          QStringLiteral(
                              "INSERT INTO QUOTES (QUOTENO, GOODSID, GOODSNO, GOODSNAME, FORMATA, "
                              "GOODSCOST, UNIT, PRICE, SUBNO, QTY, QTYT2, CFGOODSNO, UNITID, QTYU, "
                              "TMP_QTYU, PRICEU, TMP_PRICEU, SGID) SELECT :N, GOODSID, GOODSNO, "
                              "GOODSNAME, FORMATA, GOODSCOST, UNIT3, :P, :S, :Q, :Q2, :CF, 3, :Q3, "
                              ":Q4, :P2, :P3, 0 FROM GOODS WHERE GOODSID = :G"),
                          {{"N", no},
                           {"P", price},
                           {"S", subNo},
                           {"Q", r.qty},
                           {"Q2", r.qty},
                           {"CF", GetCfGoodsNo(ctx_, CustomerId.toInt(), r.goodsId.toInt())},
                           {"Q3", r.qty},
                           {"Q4", r.qty},
                           {"P2", price},
                           {"P3", price},
                           {"G", r.goodsId}});
            }
        });
}

bool TEstimateSheet::ToSalesSlip(TOutdataRules& slip) {
    // The customer is checked by number here, where ToQuotation checks the id.
    if (CustomerNo.isEmpty()) {
        ctx_.tell(kNoCustomer);
        return false;
    }
    if (Rows.empty()) {
        ctx_.tell(kNoGoods);
        return false;
    }
    const QString shortage = ShortStockMessage();
    // A shortage only asks; answering yes goes on with the short rows included.
    if (!shortage.isEmpty() && !ctx_.askYesNo(shortage)) return false;
    TDatabase& db = *ctx_.database;
    // The slip's CopyingIn stays true while the lines are typed in and returns to its former value
    // on every return or exception.
    const QScopedValueRollback<bool> copying(slip.CopyingIn, true);
    TTable& head = slip.Table1;
    TTable& rows = slip.Table2;
    // With no slip edited a new header is appended. Otherwise a pending line edit is cancelled,
    // and lines are deleted only when the header is a saved slip in edit, so a new slip keeps
    // lines already typed.
    if (!slip.HeaderEditing()) {
        head.Append();
    } else {
        if (slip.LineEditing()) rows.Cancel();
        if (head.State() == dsEdit)
            for (rows.First(); !rows.IsEmpty();) rows.Delete();
    }
    const auto c =
        OpenBound(db,
                  QStringLiteral("SELECT CUSFACID, CUSFACNO, NAME1, TRADDRESS, BILLCORP, "
                                 "BIADDRESS, UNIFORM, SALESID FROM CUSFAC WHERE "
                                 "CUSFACNO = :N"),
                  {{"N", CustomerNo}});
    // Reached after the header was appended or its lines deleted, and still reports success.
    if (c->IsEmpty()) return true;  // the slip gets neither customer nor lines
    // Each customer column goes to the header field of the same name in upper case, CUSFACID and
    // SALESID included.
    for (int i = 0; i < c->FieldCount(); ++i)
        head.SetFieldValue(c->Fields()[i]->FieldName().toUpper(), c->Fields()[i]->AsVariant());
    head.SetFieldValue(QStringLiteral("SALETYPE"), QStringLiteral("O"));
    head.SetFieldValue(QStringLiteral("TAX"), 5);
    head.SetFieldValue(QStringLiteral("MONEYA"), 0);
    head.SetFieldValue(QStringLiteral("DISCOUNT"), 0);
    // Line letters follow the documents' sequence, after those the slip already has.
    QString subNo;
    {
        // The highest line letter already saved under this slip number is the start, so new lines
        // continue after the saved ones instead of reusing their letters.
        const auto top = OpenBound(
            db, QStringLiteral("SELECT MAX(SUBNO) FROM %1 WHERE OUTNO = :N").arg(slip.LinesTable()),
            {{"N", head.FieldValue(QStringLiteral("OUTNO"))}});
        if (!top->IsEmpty()) subNo = top->Fields()[0]->AsString();
    }
    // Read back from the header, where the customer lookup above set it.
    const int cusfacId = head.FieldValue(QStringLiteral("CUSFACID")).toInt();
    for (int i = 0; i < static_cast<int>(Rows.size()); ++i) {
        const TEstimateRow& r = Rows[static_cast<size_t>(i)];
        // Goods are found again by goods number, since rows loaded from a file carry only texts; a
        // number no longer in GOODS is skipped without taking a line letter.
        const auto g = OpenBound(db,
                                 QStringLiteral("SELECT GOODSID, GOODSNO, GOODSNAME, FORMATA, "
                                                "GOODSCOST, UNIT3 FROM GOODS WHERE GOODSNO = :N"),
                                 {{"N", r.goodsNo}});
        if (g->IsEmpty()) continue;
        rows.Append();
        subNo = NextSubNo(subNo);
        rows.SetFieldValue(QStringLiteral("SUBNO"), subNo);
        for (const char* f : {"GOODSID", "GOODSNO", "GOODSNAME", "FORMATA", "GOODSCOST"})
            rows.SetFieldValue(QString::fromUtf8(f), g->FieldByName(f)->AsVariant());
        rows.SetFieldValue(QStringLiteral("CFGOODSNO"),
                           GetCfGoodsNo(ctx_, cusfacId, g->FieldByName("GOODSID")->AsInteger()));
        rows.SetFieldValue(QStringLiteral("UNITID"), 3);
        rows.SetFieldValue(QStringLiteral("UNIT"), g->FieldByName("UNIT3")->AsVariant());
        rows.SetFieldValue(QStringLiteral("QTYU"), r.qty);
        // The price of the chosen kind as a number; an empty price gives 0.
        rows.SetFieldValue(QStringLiteral("PRICEU"), ToNumber(PriceText(i)));
        rows.Post();
    }
    return true;
}
