// TStockSlipRules: what the stock slips share (the transfer, other goods in and out, the
// quantity adjustment, the count, borrow and lend) on the header/lines skeleton
// (HeaderLinesDocument, whose states they take): numbering checks, goods of a line, and finishing
// and restoring by a button of their own. A saved slip is finished by its button in one short
// write (the finished flag and the postings of its lines) and restored the same way (the flag and
// the exact inverse). A slip being typed is finished by saving it with the flag set, in the
// save's one write.
//
// Invariant: STOCK.STOCKQTY = opening quantity + the postings of every slip stored finished; a
// save of a finished slip reverts the stored slip's postings and applies the saved one's.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <utility>

#include "core/corecontext.h"
#include "documents/docrules.h"
#include "documents/headerlinesdocument.h"
#include "documents/postings.h"

struct TStockSlipNames {
    QString headerTable{};    // "MOVEA"
    QString linesTable{};     // "MOVES"
    QString noField{};        // "MOVENO"
    QString dateField{};      // "MOVEDATE"
    QString rightsCaption{};  // "調撥單(&A)"; empty: the slip applies no rights
    QString finishField = QStringLiteral("FINISH");
    QString finishedValue = QStringLiteral("Y");
    QString finishQuestion = QStringLiteral("確定完成？");
    QString restoreQuestion = QStringLiteral("確定還原？");
    bool yesNoQuestions = false;  // Yes/No with No preselected instead of OK/Cancel
    // Told instead of the database's own error when a write fails (empty: the error shows).
    QString failedWriteText{};
    QString newFinishValue = QStringLiteral("N");  // empty: a new header leaves the field empty
};

class TStockSlipRules : public HeaderLinesDocument {
  public:
    TStockSlipRules(const CoreContext& ctx, TStockSlipNames names);

    // What the form does on the rules' behalf; unset in tests without a window.
    struct View {
        std::function<void()> stateChanged;  // header state or finished flag changed
        std::function<void()> focusNumber;
    } view;

    // The slip on screen is finished (as the buffer holds it).
    virtual bool Finished() const;
    QString DocNo() const;
    int LineCount() const;

    // Leaving the typed number of a new slip: false, after "單號重覆!!此單號已經被使用了!!",
    // when another slip holds it.
    bool NumberLeft();
    // The delete button: a new slip is cancelled, an edited one is cancelled and then deleted.
    void DeleteSlip();
    // The finish button: finishes an unfinished slip, restores a finished one.
    void bbtnFinishClick();
    // True when the form may close. A slip being typed is dropped by the caller (cancel).
    virtual bool CanClose() const { return true; }
    // The goods id of a goods number; -1 if none.
    int FindGoodsNo(const QString& goodsNo) const;
    // The current line takes the goods: GOODSID and GOODSNO (and the name where the line has one).
    virtual void TakeGoods(int goodsId);
    // The first goods, in number order, whose number begins with the text; -1 if none.
    int FirstGoodsLike(const QString& text) const;

  protected:
    TStockSlipNames names_;
    bool loading_ = false;  // lines appended by the slip's own load

    QString headerString(const QString& field) const;
    double headerFloat(const QString& field) const;
    void stateChanged();

    // --- hooks of the kinds
    virtual void NewHeaderDefaults() {}
    // The date as typed, before the save normalises it.
    virtual void HeaderDateChecks() {}
    virtual void HeaderSaveChecks() {}
    // What finishing the stored slip moves; reverted exactly by restore.
    TPostings Postings(const TDocSnapshot& doc) const override = 0;
    // Inside the save's write, after the header and lines are stored.
    virtual void AfterSaveWrite() {}
    // The delete's question (ConfirmDelete by default); an abort stops the delete.
    virtual void DeleteQuestion();
    virtual void LineNewDefaults() {}
    // Before a line is stored in the work copy: the kind's checks and computed fields.
    virtual void LineSaveChecks(bool inserting) = 0;
    // The header may be put into edit state (a finished slip: not by default).
    virtual bool HeaderEditAllowed() const { return !Finished(); }
    // The stored slip may be deleted (a finished one: not by default).
    virtual bool DeleteAllowed() const { return !Finished(); }
    // After the restore's write.
    virtual void AfterRestore() {}
    // Inside the delete's write, once the slip's rows are gone (a finished slip's postings are
    // already reverted): what the slip leaves behind elsewhere.
    virtual void AfterDeleteWrite(const TDocSnapshot& /*deleted*/) {}
    // Before the user deletes a line (the slip's own loads delete without it).
    virtual void LineBeforeDelete();
    bool ask(const QString& question) const;
    void Opened() override { stateChanged(); }

  private:
    // The skeleton's states, as the stock slips take them.
    void NewHeader() override;
    void EditChecks() override;
    void SaveChecks() override;
    void SettleWrite() override;
    bool StoredFinished() const override { return storedFinished_; }
    bool SavedFinished() const override { return Finished(); }
    void SaveWritten(const TDocSnapshot& /*saved*/) override { AfterSaveWrite(); }
    void Saved() override { stateChanged(); }
    void Cancelled() override { stateChanged(); }
    void DeleteChecks() override;
    void DeleteWritten(const TDocSnapshot& deleted) override { AfterDeleteWrite(deleted); }
    void Deleted() override { stateChanged(); }
    // A failed save tells the kind's own text in place of the error, which then ends quietly;
    // another workstation's write and a lost connection are told as such.
    void WriteFailed(const EDatabaseError& error) override;

    void Table2NewRecord();
    void Table2BeforeEdit(bool inserting);
    void Table2BeforePost();
    void Table2BeforeDelete();

    bool storedFinished_ = false;
};

// The stock slips' goods check at a line save: the line's goods number must name goods
// ("無此產品!" otherwise, the save abandoned); GOODSID follows the number.
void CheckLineGoods(const CoreContext& ctx, TDatabase& db, TTable& lines);
// SYSTEMS.STOREID, the default warehouse.
QVariant DefaultStore(TDatabase& db);
// The bounds of the values that begin with a text (case as typed), for an indexed prefix search:
// value >= first and value < second.
std::pair<QString, QString> PrefixBounds(const QString& text);
