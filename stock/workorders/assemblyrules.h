// The assembly work order (ASSE, its material lines ASSES and its receipts ASSEIN) and the
// material issue and return slips of an order (ASSEGET/ASSEGETS, ASSEBAK/ASSEBAKS).
//
// Every action is one short transaction: a refusal or a failure leaves the order, its slips and
// the stock as they were. Stock moves only here, and always together with the row that records
// it, so that every movement can be recomputed from the stored rows:
//   ASSEIN rows (all stored rows):          +QTY of ASSE.GOODSID into ASSEIN.STOREID
//   ASSEGETS of ASSEGET with FINISH = 'Y':  -QTY of GOODSID out of STOREID
//   ASSEBAKS of ASSEBAK with FINISH = 'Y':  +QTY of GOODSID into STOREID
// A slip is open (stored, nothing applied) until its confirmation sets FINISH; a confirmed slip is
// never applied again.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>

#include "core/corecontext.h"

// A date field holds a date: the masked edit leaves "   /  /  " when nothing was typed.
inline bool RocDateFilled(const QString& date) {
    QString digits = date;
    digits.remove(QLatin1Char('/'));
    return !digits.trimmed().isEmpty();
}
// A work order is closed once its closing date is filled.
inline bool WorkOrderClosed(const QString& finishDate2) { return RocDateFilled(finishDate2); }

// The two slip kinds of an order: issue (materials leave stock) and return (they come back).
struct TAsseSlipKind {
    QString headerTable;   // "ASSEGET"
    QString linesTable;    // "ASSEGETS"
    QString noField;       // "ASSEGETNO"
    QString dateField;     // "ASSEGETDATE"
    double sign;           // stock direction of a line: -1 issue, +1 return
    QString closedText;    // "此加工單已結案無法領料"
    QString noNumberText;  // "缺少領料單號"
    QString openText;      // "請先確認領料單"

    static const TAsseSlipKind& Issue();
    static const TAsseSlipKind& Return();
};

// What the rules of both work orders share: the question box, numbering and today's date.
class TWorkOrderRules {
  public:
    explicit TWorkOrderRules(const CoreContext& ctx);

    // The number without its kind character, or "4" when the user types numbers.
    QString NextNumber(const QString& table, const QString& field) const;
    QString Today() const;

  protected:
    // A Yes/No question with No preselected.
    bool ask(const QString& question, const QString& caption) const {
        return ctx_.askYesNo(question, caption, false);
    }

    const CoreContext& ctx_;
};

class TAssemblyRules : public TWorkOrderRules {
  public:
    using TWorkOrderRules::TWorkOrderRules;

    // --- the order
    bool Exists(const QString& asseNo) const;
    bool Closed(const QString& asseNo) const;
    int MaterialCount(const QString& asseNo) const;
    int ReceiptCount(const QString& asseNo) const;

    // "產生原料": the material lines from the product's bill of materials (once per order).
    bool GenerateMaterials(const QString& asseNo);
    // A receipt of the finished product: stored with its date, stock and FINISHQTY raised.
    bool AddReceipt(const QString& asseNo, const QString& receiptNo, const QVariant& storeId,
                    double qty, const QString& note);
    // Deleting a stored receipt lowers stock and FINISHQTY again; not on a closed order.
    bool DeleteReceipt(int sqno);
    // "結案": FINISHDATE2, COST, and the product's goods cost from the receipts.
    bool Close(const QString& asseNo);

    // --- the slips
    // A new open slip for the order; its number, or empty when refused.
    QString StartSlip(const TAsseSlipKind& kind, const QString& asseNo, QString slipNo = {});
    // The open slip's lines := the order's materials still to issue.
    bool FillSlip(const TAsseSlipKind& kind, const QString& slipNo);
    // The unit cost of a line as its post takes it: RoundMoney(GOODS.GOODSCOST); null if no goods.
    QVariant LineCost(int goodsId) const;
    // Applies the open slip: materials' TRUEQTY and STOCKCOST, stock, and (issues) the product's
    // goods cost. False for a slip without lines or one already applied.
    bool ConfirmSlip(const TAsseSlipKind& kind, const QString& slipNo);
    // Drops an open slip with its lines; a confirmed one stays.
    void CancelSlip(const TAsseSlipKind& kind, const QString& slipNo);
    bool SlipConfirmed(const TAsseSlipKind& kind, const QString& slipNo) const;
};
