// The rules the trading kinds share on the header/lines skeleton (HeaderLinesDocument), kept
// apart from the widgets: numbering, totals, finishing and restoring through the kind's postings,
// the line events and the close guard. The parts a kind has are members with their own files and
// invariants: the goods line as typed and stored (LineEntry), the partner and its terms
// (PartnerTerms), the partner's price memory (PriceMemory), the voucher and settlement guards
// (SettlementGuards), the lines' returned quantities (ReturnedQuantities); the goods-line filler a
// kind needs it holds itself (PurchaseGoodsLine, SaleGoodsLine). A kind derives, fills its names
// and texts, and lists its postings.
//
// States are the skeleton's. A finished header (FINISH "Y") is edited only through restore, which
// opens the session with FINISH "N" in the buffer; the stored document stays finished until the
// save reverts and reapplies its postings, and a cancel leaves it as it was. A kind that stores no
// finished flag (an inquiry, a purchase order) counts every stored document as finished; one that
// does not finish at all (names.finishes false: the sales order) is edited at once.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <vector>

#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "documents/docnames.h"
#include "documents/docsession.h"
#include "documents/headerlinesdocument.h"
#include "documents/lineentry.h"
#include "documents/partnerterms.h"
#include "documents/postings.h"
#include "documents/pricememory.h"
#include "documents/returnedqty.h"
#include "documents/settlementguards.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/table.h"

// The stored total of a document: tax on the lines' sum, less the document discount, whole units.
double DocTotal(double taxPercent, double moneyA, double discount);

// At save, the header's date in the long ROC form; an invalid one (year 000 too) is refused
// ("...是無效的民國日期"), an empty one too ("日期碼數不夠..."); a header without the field is left
// alone.
void NormalizeHeaderDate(const CoreContext& ctx, TTable& header, const QString& field);

class TDocRules : public HeaderLinesDocument {
  public:
    TDocRules(const CoreContext& ctx, TDocNames names);

    // What the form does on the rules' behalf; unset in tests without a window.
    struct View {
        std::function<void(bool readOnly)> setReadOnlyMode;
        std::function<void()> focusSourceNo;
        std::function<void()> focusNumber;
        std::function<void()> focusPayWay;
        std::function<void()> lineButtonsChanged;
    } view;

    // Form state of the skeleton.
    bool CopyingIn = false;
    QString PostIdle = QStringLiteral("Y");
    QString CurFinish;
    double SavedTotal = 0;
    QString SavedPartnerNo;
    QString SavedDocNo;
    std::array<float, 3> PriceSlots{};

    // The document's total with tax, less its discount.
    virtual double TotalM() const;
    void RecalcMoneyA();
    void CheckPayWay();
    // "還原": finishes an unfinished header, restores a finished one after "確定還原？".
    void bbtnFinishClick();
    // F12: the pending line change, then the pending header change; a failure cancels the line
    // change and ends there (the checks have shown their own messages).
    void SaveAll();
    // True when the form may close; otherwise shows why.
    bool CanClose() const;
    // "已沖金額重算": OKMONEY := the sum settled by the payable (or receivable) voucher lines.
    void RecountOkMoney(const QString& settledTable, const QString& settledNoField);

    // The partner number typed in the header (editing only): fills CUSFACID and, where the
    // header's are empty, the partner's terms, ids and payment term; then PartnerApplied. False
    // when no partner has that number (the form opens the picker). True without effect when the
    // header is not being edited.
    bool PartnerEntered(const QString& cusfacNo);
    // The trading terms ("請先進入編輯模式方可修改!" outside editing): the header's partner terms
    // (where not empty), ids and payment term (where the way is not empty) written to the
    // header's own partner, whichever row the shared partner table stands on.
    void RecordTradingTerms();
    // Qtyt3 of the current document's lines from every return that names it: the returned total
    // of a goods fills its lines in line order, each up to its quantity, rounded half to even.
    void RecalcReturnedQty();
    // The lines keep a returned quantity (QTYT3); a return's own lines do not.
    bool linesCarryReturns() const { return line_.CarriesReturns(); }

  protected:
    // Two-grid documents (an inquiry, a quotation): TMP_TPRICE totals the asked side, and on an
    // inserted line the reply's quantity and price follow the asked ones. From the constructor.
    void followAskedByReply();

    TDocNames names_;
    PriceMemory prices_;           // the partner's price memory the saved lines leave
    PartnerTerms partner_;         // the header's partner and its terms
    SettlementGuards guards_;      // what a voucher and a settlement forbid
    ReturnedQuantities returned_;  // the lines' returned quantities and their lock
    LineEntry line_;               // the goods line as typed and stored

    QSet<qint64> linesSavedThisEdit_;  // work-copy SQNO of the lines posted since the session began

    QString docNo() const;
    QString partnerNo() const;
    void setReadOnlyMode(bool readOnly);
    // A copy-in starts from no lines: the line being typed is dropped, then every line.
    void dropAllLines();
    void reopenLines();
    // A field the kind's header lacks reads empty (0).
    QString headerString(const QString& field) const;
    double headerFloat(const QString& field) const;
    void setHeaderIfPresent(const QString& field, const QVariant& value);
    // FINISH of the header; a kind that stores none is finished once stored (read-only until
    // restored), and its typed flag is kept by the rules.
    QString finishFlag() const;
    void setFinishFlag(const QString& flag);

    // The save check of a number the user typed (CheckTypedDocNo): a new document's when its
    // numbering is kind "4"; a stored one's whenever it changed, as its lines would merge with
    // another's.
    void checkTypedDocNo();
    // Whether the stored document of the session is finished (its postings are reverted at save).
    bool storedFinished() const { return storedFinished_; }
    // The partner of the stored document of the session (null for a new one).
    QVariant storedPartner() const { return storedPartner_; }
    // The moment the save being written stamps on what it writes (each line's price memory).
    const QDateTime& saveMoment() const { return saveMoment_; }

    // --- hooks of the members
    // The cancel of a header the user asked for (a question may abort it).
    virtual void CancelQuestion() {}
    // MONEYA from the lines' sum.
    virtual double MoneyA(double linesSum) const;
    virtual void NewHeaderDefaults() {}
    virtual void HeaderSaveChecks() {}  // payment days, partner, partner kind
    // The credit question (names.texts.creditQuestion) on the partner's balance after this
    // document.
    virtual void CreditCheck() { partner_.CreditCheck(SavedTotal); }
    // After the partner's row filled the header by its number.
    virtual void PartnerApplied() {}
    // True while finishing and restoring are to do nothing (a copy driving the form).
    virtual bool FinishSuppressed() const { return false; }
    // The buffer was finished or restored (the kind's own state; the postings follow at save).
    virtual void Finished() {}
    virtual void Restored() {}
    // The session ended by save, cancel or delete.
    virtual void SessionEnded() {}
    // Inside the save's write, after the header and lines are stored and the postings applied:
    // what the kind rebuilds (partner totals, backlogs).
    virtual void AfterSaveRecalc() {}
    // Inside the delete's write, from the values the deleted header had.
    virtual void AfterDeleteRecalc(const QString& /*kind*/, const QString& /*sourceNo*/,
                                   const QVariant& /*partnerId*/) {}
    // Inside the save's write, once per stored line in line order: what the line leaves behind
    // beyond the document (the partner's price memory).
    virtual void SavedLine(const QVariantMap& /*line*/) {}
    // A header delete the user confirmed, before anything is written: the kind's further
    // questions (an abort stops the delete).
    virtual void HeaderDeleteConfirmed() {}
    virtual void LineNewDefaults() {}
    virtual void LineSaveChecks(bool /*inserting*/) {}
    // After the unit conversion of a line save (QTY and PRICE in the small unit).
    virtual void LineConvertedChecks() {}
    // At the save, once every question of the header is answered and before the write: what the
    // kind asks again of the lines against what other workstations stored meanwhile.
    virtual void LinesChecksAtSave() {}
    virtual void LineBeforeDelete() {}
    virtual void LineAfterDelete() {}
    virtual void LineSourceLink() {}
    // What the kind reads of a line at its save, with its goods row (LineEntry::Store); the values
    // stand in LineReadValues() for LineSourceLink and LineConvertedChecks.
    virtual LineReads LineReadsAtSave(bool /*inserting*/) const { return {}; }
    const QVariantList& LineReadValues() const { return lineReads_; }
    virtual QString SourceKindField() const { return QStringLiteral("SALETYPE"); }
    virtual QString SourceNoField() const { return QStringLiteral("BUYNO"); }

  private:
    // The skeleton's states, as the trading kinds take them.
    void Opened() override;
    void NewHeader() override;
    void NewHeaderRefused() override;
    void EditChecks() override;
    void EditStarted() override;
    void SaveChecks() override;
    void SettleWrite() override;
    bool StoredFinished() const override { return storedFinished_; }
    bool SavedFinished() const override { return finishFlag() == QStringLiteral("Y"); }
    void SaveWritten(const TDocSnapshot& saved) override;
    void Saved() override;
    void CancelChecks() override { CancelQuestion(); }
    void Cancelled() override;
    void DeleteChecks() override;
    void DeleteWritten(const TDocSnapshot& deleted) override;
    void Deleted() override;
    // A write that failed: the header stays open for save or cancel as typed. A database another
    // workstation held too long is told as such, nothing else.
    void WriteFailed(const EDatabaseError& error) override;
    void WriteAbandoned() override { backToTyped(); }

    void finish();
    void restore();
    void backToTyped();
    void dropLineQuietly();
    void refuseTypedSourceLine(bool inserting);
    // The statement of the lines' total (MONEYA), and sending it with the line write to come.
    QString linesTotalSql() const;
    void readTotalAlong();
    // Inside the save's write: a drawn number another workstation saved meanwhile is drawn again;
    // a typed one is refused.
    void settleDocNo();
    void settleVoucherGuards();
    // The refusal of the voucher and settlement guards for the header as typed; empty: none.
    QString guardRefusal(const QString& voucher, double okMoney) const;

    // dataset events of the lines
    void Table1CalcFields();
    void Table2NewRecord();
    void Table2BeforeEdit(bool inserting);
    void Table2BeforePost();
    void Table2AfterPost();
    void Table2BeforeDelete();
    void Table2AfterDelete();
    void Table2AfterCancel();
    void Table2CalcFields();

    QDateTime saveMoment_;
    QVariantList lineReads_;
    QString savedKind_, savedSourceNo_;
    QVariant savedPartner_;
    bool inFailedWrite_ = false;
    bool storedFinished_ = false;  // the stored document of the session is finished
    QVariant storedPartner_;
    QString finishBefore_;  // FINISH in the buffer before the save finished it
    QString typedFinish_;   // the finished flag of a typed header of a kind that stores none
};
