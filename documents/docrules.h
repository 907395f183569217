// The rules the trading kinds share on the header/lines skeleton (HeaderLinesDocument), kept
// apart from the widgets: numbering, line numbering, unit conversion, totals, the partner and its
// terms, finishing and restoring through the kind's postings, the voucher and settlement guards,
// and the close guard. A kind derives, fills its names and texts, and lists its postings.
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
#include "documents/docsession.h"
#include "documents/headerlinesdocument.h"
#include "documents/postings.h"
#include "documents/pricememory.h"
#include "platform/db/datasource.h"
#include "platform/db/table.h"

// What one document kind shows the user: its refusals and questions, the receiving's by default.
struct TDocTexts {
    QString formCaption;  // "進貨單" (usage log)
    QString docWord;      // "進貨單" in the guard texts
    QString finishedEditRefusal;
    QString payWayRefusal = QStringLiteral("收款條件尚未輸入,請輸入! ");
    QString restoreQuestion = QStringLiteral("確定還原？");
    QString finishQuestion = QStringLiteral("是否確定完成？");
    QString failedWriteText = QStringLiteral("資料寫入失敗，系統將自動還原！");
    QString noGoodsRefusal = QStringLiteral("無此產品或己經停用!");
    // Told once the trading terms are written back to the partner (empty: nothing is told).
    QString tradingTermsDone = QStringLiteral("資料更新完成!");
    QString partnerLetterRefusal;
    // The question when the partner's balance would pass its limit (empty: no credit check).
    QString creditQuestion;
    // Refusals of a typed line on a document of an order ("O") or a lend ("L"); empty: allowed.
    QString typedOrderLineRefusal;
    QString typedLendLineRefusal;
};

// What one document kind is made of: its tables and fields, and the few switches of its policy.
struct TDocNames {
    QString headerTable;    // "INDATA"
    QString linesTable;     // "INDATAS"
    QString noField;        // "INNO"
    QString dateField;      // "INDATE"
    QString rightsCaption;  // "進貨單(&N)" (permission rows)
    QString payWayField = QStringLiteral("PAYWAY");
    QString payDayField = QStringLiteral("PAYDAY");
    bool failedWriteShowsError = false;  // the engine's text in a box before failedWriteText
    bool lineGoodsHonoursStop = true;    // stopped goods refused on a line save (SYSTEMS.STOPP "N")
    bool finishChecksPayWay = true;      // finish and restore want a payment term first
    // False for a kind without finishing (the sales order): a stored document is edited at once,
    // its save asks no finish question and moves nothing.
    bool finishes = true;
    // The partner's own goods codes typed on the lines are remembered at save.
    bool remembersPartnerCodes = true;
    bool roundsLineValues = true;  // a line's quantities and prices kept to six decimals
    // The first letter every partner number of this document has (empty: any).
    QString partnerLetter;
    // Header fields the partner's row fills where empty and the trading terms write back.
    QStringList partnerTerms = {QStringLiteral("NAME1")};
    // Header ids the partner's row fills where null and the trading terms always write back.
    QStringList partnerKeys;
    // Price history column of the small unit ("INPRICE"); "L" and "M" name the large and middle.
    QString historyPriceField;
    // The returns that name this document (header, lines, their number); empty: none.
    QString returnsTable;
    QString returnLinesTable;
    QString returnNoField;
    TDocTexts texts;
};

// The line number after `highest` ("" gives "0"): "0" .. "9", then ":" and on in character order.
QString NextSubNo(const QString& highest);

// Quantity and price as entered, converted to the small unit. A unit factor of 0 (not set on the
// goods) counts as 1, so no goods divides by zero; an unknown unit leaves qty and price as given.
void ConvertToSmallUnit(int unitId, double qtyU, double priceU, double unit12, double unit23,
                        double& qty, double& price);

// The stored total of a document: tax on the lines' sum, less the document discount, whole units.
double DocTotal(double taxPercent, double moneyA, double discount);

// Where the returns of a kind of document stand: the document's lines and number field, the
// returns' header, lines and the field naming the document.
struct TReturnLink {
    QString linesTable;        // "INDATAS"
    QString noField;           // "INNO"
    QString returnsTable;      // "INDATAB"
    QString returnLinesTable;  // "INDATABS"
    QString returnNoField;     // "INBNO"
};

// QTYT3 of a stored document's lines from every stored return naming it: the returned total of a
// goods fills its lines in line order, each up to its quantity, rounded half to even. Worked out
// in memory on this connection, so two returns saved at once never share work rows.
void AllocateReturnedQty(TDatabase& db, const TReturnLink& link, const QString& no);

// SYSTEMS.STOPP "N": stopped goods cannot be entered.
bool StoppedGoodsRefused(TDatabase& db);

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
    bool linesCarryReturns() const { return Table2.FindField(QStringLiteral("QTYT3")) != nullptr; }

  protected:
    // Two-grid documents (an inquiry, a quotation): TMP_TPRICE totals the asked side, and on an
    // inserted line the reply's quantity and price follow the asked ones. From the constructor.
    void followAskedByReply();

    TDocNames names_;
    PriceMemory prices_;  // the partner's price memory the saved lines leave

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
    // Save checks of the payment days (way "A" or "M" wants at least one day).
    void checkPayDays();
    // The id of the header's partner number; refuses an unknown number.
    QVariant checkPartnerExists();
    // Refuses a partner number without the document's letter.
    void checkPartnerLetter();
    // The header's partner from its row: CUSFACID, and the terms, ids and payment term where the
    // header lacks them; with overwrite the number and terms always, ids and payment term where
    // the partner has them.
    void applyPartner(const QVariant& cusfacId, bool overwrite);
    // Whether the stored document of the session is finished (its postings are reverted at save).
    bool storedFinished() const { return storedFinished_; }
    // The partner of the stored document of the session (null for a new one).
    QVariant storedPartner() const { return storedPartner_; }
    // Fills the current line from a goods row as purchase documents do: numbers, names, the
    // partner's own code, the unit name of the line's unit and the three price suggestions
    // (history, wholesale, latest purchase); PRICEU takes the one SYSTEMS.InPiKind names.
    void fillBuyGoodsLine(int goodsId);
    // Fills the current line as sales documents do, up to its price: numbers, names, cost, the
    // partner's own code, the unit name and the four suggestions (history, retail, member,
    // wholesale), and the goods type in `type`. False when there is no such goods.
    bool fillSaleGoodsLine(int goodsId, std::array<float, 4>& suggestions, QString& type);
    // The moment the save being written stamps on what it writes (each line's price memory).
    const QDateTime& saveMoment() const { return saveMoment_; }

    // --- hooks of the members
    // The cancel of a header the user asked for (a question may abort it).
    virtual void CancelQuestion() {}
    // MONEYA from the lines' sum.
    virtual double MoneyA(double linesSum) const;
    virtual void NewHeaderDefaults() {}
    virtual void HeaderSaveChecks() {}  // payment days, partner, partner kind
    // The credit question (names.creditQuestion) on the partner's balance after this document.
    virtual void CreditCheck();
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
    void refuseTypedSourceLine(bool inserting);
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
    QString savedKind_, savedSourceNo_;
    QVariant savedPartner_;
    bool inFailedWrite_ = false;
    bool storedFinished_ = false;  // the stored document of the session is finished
    QVariant storedPartner_;
    QString finishBefore_;  // FINISH in the buffer before the save finished it
    QString typedFinish_;   // the finished flag of a typed header of a kind that stores none
};
