// The rules every document form of purchasing and sales shares, kept apart from the widgets: a
// header table and a lines table that follows it, the rights of the user, the one transaction
// held from new or edit until save, cancel or delete, numbering, line numbering, unit conversion,
// totals, finishing on save, restore with its voucher and settlement guards, and the close guard.
// Each member derives and fills the hooks (its own checks, what finishing moves, what is rebuilt
// after a save, cancel or delete).
//
// Header states: browsing (no transaction) -> inserting / editing (transaction open) -> browsing
// by save (finish, then commit), cancel (rollback) or delete (commit). A finished header
// (FINISH "Y") is edited only through restore, which opens the transaction, sets FINISH "N" and
// reverses the member's effects inside it: cancelling the restored document rolls them back.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <vector>

#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "platform/db/datasource.h"
#include "platform/db/table.h"

// What differs between the members in the shared rules: names and texts.
struct TDocNames {
    QString headerTable;    // "INDATA"
    QString linesTable;     // "INDATAS"
    QString noField;        // "INNO"
    QString dateField;      // "INDATE"
    QString formCaption;    // "進貨單" (usage log)
    QString rightsCaption;  // "進貨單(&N)" (permission rows)
    QString docWord;        // "進貨單" in the guard texts
    QString finishedEditRefusal;
    // Where the members differ in field names and wording; the receiving's by default.
    QString payWayField = QStringLiteral("PAYWAY");
    QString payWayRefusal = QStringLiteral("收款條件尚未輸入,請輸入! ");
    QString restoreQuestion = QStringLiteral("確定還原？");
    QString failedWriteText = QStringLiteral("資料寫入失敗，系統將自動還原！");
    bool failedWriteShowsError = false;  // the engine's text in a box before failedWriteText
    QString noGoodsRefusal = QStringLiteral("無此產品或己經停用!");
    bool lineGoodsHonoursStop = true;  // stopped goods refused on a line save (SYSTEMS.STOPP "N")
    QString payDayField = QStringLiteral("PAYDAY");
    // The first letter every partner number of this document has (empty: any), and the refusal.
    QString partnerLetter;
    QString partnerLetterRefusal;
    // Header fields the partner's row fills where empty and the trading terms write back.
    QStringList partnerTerms = {QStringLiteral("NAME1")};
    // Header ids the partner's row fills where null and the trading terms always write back.
    QStringList partnerKeys;
    // The question when the partner's balance would pass its limit (empty: no credit check).
    QString creditQuestion;
    // Refusals of a typed line on a document of an order ("O") or a lend ("L"); empty: allowed.
    QString typedOrderLineRefusal;
    QString typedLendLineRefusal;
    // Price history column of the small unit ("INPRICE"); "L" and "M" name the large and middle.
    QString historyPriceField;
    // The returns that name this document (header, lines, their number); empty: none.
    QString returnsTable;
    QString returnLinesTable;
    QString returnNoField;
};

// The buttons a user's permission rows leave.
struct TDocRights {
    bool insert = true;
    bool remove = true;
    bool edit = true;
    bool finish = true;
    bool lines = true;
};

// The permission rows of one user and company for one menu caption. A row whose right is empty
// or only blanks grants the whole function.
TDocRights ReadDocRights(TDatabase& db, const QString& userId, const QString& compId,
                         const QString& caption);

// The line number after `highest` ("" gives "0"): "0" .. "9", then ":" and on in character order.
QString NextSubNo(const QString& highest);

// Quantity and price as entered, converted to the small unit. A unit factor of 0 (not set on the
// goods) counts as 1, so no goods divides by zero; an unknown unit leaves qty and price as given.
void ConvertToSmallUnit(int unitId, double qtyU, double priceU, double unit12, double unit23,
                        double& qty, double& price);

// The stored total of a document: tax on the lines' sum, less the document discount, whole units.
double DocTotal(double taxPercent, double moneyA, double discount);

// SYSTEMS.STOPP "N": stopped goods cannot be entered.
bool StoppedGoodsRefused(TDatabase& db);

// A saved line as finishing and restoring move it; `extra` is the one field a member adds.
struct TDocLine {
    int storeId;
    int goodsId;
    double qty;
    QVariant extra;
};

class TDocRules {
  public:
    TDocRules(const CoreContext& ctx, TDocNames names);
    virtual ~TDocRules();
    TDocRules(const TDocRules&) = delete;
    TDocRules& operator=(const TDocRules&) = delete;

    TTable Table1;  // header
    TTable Table2;  // lines of the current header
    TDataSource DataSource1{&Table1};
    TDataSource DataSource2{&Table2};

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
    QString DocNoKind;
    std::array<float, 3> PriceSlots{};
    TDocRights rights;

    // Reads the rights, opens both tables (lines read-only without "增修細項") and moves to the
    // last document.
    void Open(const QString& userId, const QString& compId);

    bool HeaderEditing() const;
    bool LineEditing() const;
    double TotalM() const;
    void RecalcMoneyA();
    // A header already holds this number (a typed number is checked as it is left and saved).
    bool DocNoTaken(const QString& no) const;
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

  protected:
    const CoreContext& ctx_;
    TDocNames names_;

    QString docNo() const;
    QString partnerNo() const;
    void setReadOnlyMode(bool readOnly);
    // Starts the connection's transaction or refuses (another form holds it).
    void startTransaction();
    // Only the transaction this document started: the connection is shared by every form.
    void rollbackIfOpen();
    void commitIfOpen();
    void reopenLines();
    QString headerString(const QString& field) const;
    double headerFloat(const QString& field) const;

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
    // The lines as saved, in line order.
    std::vector<TDocLine> savedLines(const QString& extraField) const;
    // STOCK's date column of this kind (named as the header's date) := the header's date.
    void setStockDate(int storeId, int goodsId);
    // The price history column of a unit; empty for a unit that is none of the three.
    QString historyPriceColumn(int unitId) const;
    // The history price of the line's unit for the header's partner.
    double partnerHistoryPrice(int unitId, int cusfacId, int goodsId) const;
    // The price memory of the header's partner and the line's goods after a line save: the row
    // is added when missing; `set` and `params` are the member's columns, the unit's price
    // follows.
    void writePriceHistory(QString set, BoundParams params);

    // --- hooks of the members
    virtual void NewHeaderDefaults() {}
    virtual void HeaderSaveChecks() {}  // payment days, partner, partner kind
    // The credit question (names.creditQuestion) on the partner's balance after this document.
    virtual void CreditCheck();
    // After the partner's row filled the header by its number.
    virtual void PartnerApplied() {}
    // True while finishing and restoring are to do nothing (a copy driving the form).
    virtual bool FinishSuppressed() const { return false; }
    virtual void FinishEffects() {}
    virtual void RestoreEffects() {}
    // After a commit of a save (saved = false) or after a cancel or delete (saved = true: from the
    // values kept before it).
    virtual void AfterSaveRecalc() {}
    virtual void AfterRollbackRecalc(const QString& /*kind*/, const QString& /*sourceNo*/,
                                     const QVariant& /*partnerId*/) {}
    virtual void LineNewDefaults() {}
    virtual void LineSaveChecks(bool /*inserting*/) {}
    // After the unit conversion of a line save (QTY and PRICE in the small unit).
    virtual void LineConvertedChecks() {}
    virtual void LineBeforeDelete() {}
    virtual void LineAfterDelete() {}
    virtual void LineSourceLink() {}
    virtual void LineAfterPost() {}
    virtual void LineSourceRecalc(const QString& /*kind*/, const QString& /*sourceNo*/) {}
    virtual QString SourceKindField() const { return QStringLiteral("SALETYPE"); }
    virtual QString SourceNoField() const { return QStringLiteral("BUYNO"); }

  private:
    void finish();
    void restore();
    void failedWrite(const QString& error = QString());
    void refuseTypedSourceLine(bool inserting);
    // The number to save the new document under: the drawn one, or a fresh one when another
    // workstation saved the drawn one meanwhile and this document has written nothing yet.
    QString redrawTakenDocNo();

    // dataset events
    void Table1BeforeInsert();
    void Table1NewRecord();
    void Table1BeforeEdit();
    void Table1BeforePost();
    void Table1AfterPost();
    void Table1BeforeCancel();
    void Table1AfterCancel();
    void Table1BeforeDelete();
    void Table1AfterDelete();
    void Table1CalcFields();
    void Table2NewRecord();
    void Table2BeforeEdit(bool inserting);
    void Table2BeforePost();
    void Table2AfterPost();
    void Table2BeforeDelete();
    void Table2AfterDelete();
    void Table2BeforeCancel();
    void Table2AfterCancel();
    void Table2CalcFields();

    QString savedKind_, savedSourceNo_;
    QVariant savedPartner_;
    QString lineKind_, lineSourceNo_;
    bool inFailedWrite_ = false;
    bool ownTransaction_ = false;
    bool linesWritten_ = false;  // a line of the new document is written under its number
    QString redrawnDocNo_;       // taken by the header after the line written under it
};
