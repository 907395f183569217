// AskReplyForm: the inquiry-shaped document forms (the purchase inquiry, the quotation). The
// header holds the number, the date, the partner, the day the offer stays valid and a note; the
// upper grid what was asked, the lower the partner's reply with its terms. Restore, the quick
// query, the two print sheets (the asking and the reply) and the way on to the order it leads to
// work alike. `Frame` is the side's document frame; a member states its texts and grid columns.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "documents/docform.h"
#include "documents/docprint.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/application.h"

// What an inquiry-shaped form states besides its TDocFormNames; its number, date, captions and
// print sheets follow from those ("詢價單": "詢價單號", "詢價日期", "詢價", "詢價單列印詢價條件").
struct AskReplyTexts {
    QString finishCaption;  // the restore button's caption, its spacing included
    QString orderCaption;   // the button that opens the order form
    QString orderForm;      // the order form's registered name
    QString orderRight;     // the permission row that enables that button
};

// The two grids' own line menus; without them the shared ones answer.
struct AskReplyMenus {
    std::function<void(TDBGRIDW*)> key;
    std::function<void(TDBGRIDW*, const QPoint&)> mouse;
    std::function<void(int)> priceChosen;
};

template <class Frame>
class AskReplyForm : public Frame {
  public:
    AskReplyForm(QWidget* parent, TDocFormNames names, AskReplyTexts texts)
        : Frame(parent, std::move(names)), texts_(std::move(texts)) {
        offer_ = this->names().caption.chopped(1);
    }

    TDBGRIDW* DBGRIDW2 = nullptr;       // the reply
    QPushButton* bbtnFinish = nullptr;  // 還原
    QPushButton* BitBtn7 = nullptr;     // the order

    void SpeedButton2Click() override {}

    void FormCreate() {
        this->Rules().CopyingIn = false;
        LogFormUse(this->Caption());
        this->Rules().Open(LoginUserID, LoginCompID);
        this->applyRights();
        bbtnFinish->setVisible(true);
        this->BitBtn4->setEnabled(true);
        this->BitBtn5->setEnabled(true);
        this->BitBtn6->setEnabled(true);
        BitBtn7->setEnabled(HoldsAnyRight(texts_.orderRight));
        DBGRIDW2->SetReadOnly(true);
        this->showPartnerName();
    }
    void bbtnFinishClick() {
        if (this->Table1().IsEmpty() && !this->Rules().HeaderEditing()) return;
        this->Rules().bbtnFinishClick();
    }
    // The quick query.
    void BitBtn4Click() {
        QString key;
        if (!this->Rules().HeaderEditing()) this->Table1().Refresh();
        if (this->showQuickQuery(key)) this->Table1().Locate(this->names().noField, key);
        this->DBEditW1->setFocus();
    }
    // The order form, opened once.
    void BitBtn7Click() {
        if (this->Rules().HeaderEditing() && this->Table1().Modified()) this->Table1().Post();
        TForm* order = TForm::FindForm(texts_.orderForm);
        if (!order) order = newOrderForm();
        if (!order) return;
        order->SetWindowState(wsMaximized);
        order->Show();
    }

  protected:
    virtual TForm* newOrderForm() = 0;

    void PartnerPicked(TQuery& q) override {
        this->Rules().PartnerChosen(q.FieldByName(QStringLiteral("CUSFACID"))->AsVariant(),
                                    q.FieldByName(QStringLiteral("CUSFACNO"))->AsString(),
                                    q.FieldByName(QStringLiteral("GETWAY"))->AsString(),
                                    q.FieldByName(QStringLiteral("GETDAY"))->AsVariant());
    }

    // The whole form: the bar, the header, the buttons (the copy-ins and settlements go, and the
    // field-choice query unless `fieldChoiceQuery`), the asked
    // lines in `askColumns` and the reply in `replyColumns` beside its terms, each grid with its
    // line menus.
    QVBoxLayout* layOut(bool fieldChoiceQuery, std::vector<DBGridColumn> askColumns,
                        std::vector<DBGridColumn> replyColumns, const char* wayField,
                        const char* dayField, const QString& dayCaption,
                        const std::function<void(QWidget* terms)>& moreTerms = {},
                        AskReplyMenus menus = {}) {
        this->setUpPayWaysAndStores(false);
        QVBoxLayout* layout =
            this->addBarAndHeader([this](QWidget* header) { buildHeader(header); });
        // No function keys on this form: the bar's key hint goes.
        for (QLabel* hint : this->template findChildren<QLabel*>())
            if (hint->text().startsWith(QStringLiteral("F8"))) hint->setVisible(false);

        BitBtn7 = this->addButtonRow(layout, "BitBtn7", texts_.orderCaption);
        bbtnFinish = this->finishButton_;
        bbtnFinish->setText(texts_.finishCaption);
        this->BitBtn6->setText(QStringLiteral("列印回覆"));
        for (QPushButton* b : {this->BitBtn2, this->BitBtn3, this->bnQryGetM, this->bnCntOKM})
            b->setVisible(false);
        if (!fieldChoiceQuery) this->BitBtn1->setVisible(false);

        layout->addWidget(new QLabel(offer_, this));
        this->addLines(layout);
        this->DBGRIDW1->SetColumns(std::move(askColumns));
        this->DBGRIDW1->ApplyColumns();
        DBGRIDW2 = this->addReplySide(layout, std::move(replyColumns), wayField, dayField,
                                      dayCaption, moreTerms);
        this->connectTwoGrids(DBGRIDW2, std::move(menus.key), std::move(menus.mouse),
                              std::move(menus.priceChosen));
        this->onClick(bbtnFinish, [this] { bbtnFinishClick(); });
        this->onClick(this->BitBtn4, [this] { BitBtn4Click(); });
        // The sheet's dialog, by its registered name: one open dialog switches to this variant.
        this->onClick(this->BitBtn5, [this] { callUpSheet(offer_); });
        this->onClick(this->BitBtn6, [this] { callUpSheet(QStringLiteral("回覆")); });
        this->onClick(BitBtn7, [this] { BitBtn7Click(); });
        return layout;
    }

  private:
    void buildHeader(QWidget* panel) {
        this->beginHeader(panel, false);
        const TDocFormNames& n = this->names();
        this->DBEditW18 = this->headerEdit("DBEditW18", n.noField.toLatin1().constData());
        this->place(n.queryNoCaption, this->DBEditW18);
        this->DBEditW1 = this->headerEdit("DBEditW2", n.queryDateField.toLatin1().constData());
        this->place(n.queryDateCaption, this->DBEditW1);
        this->place(QStringLiteral("廠商/客戶編號"), this->partnerCell(QString()), 3);
        this->SpeedButton2->setVisible(false);  // an offer writes nothing back to the partner
        TDBEditW* valid = this->headerEdit("DBEditW3", "VALIDDATE");
        valid->OnExit = [this] { this->DBEditW1->setFocus(); };
        this->place(QStringLiteral("有效日期"), valid);
        this->place(QStringLiteral("備註"), this->headerMemo(nullptr, 48), 7);
    }
    // The sheet's dialog for the `part` printed ("詢價", "回覆"), by the dialog's registered name.
    void callUpSheet(const QString& part) {
        CallUpSheetDialog(
            QStringLiteral("QPG45FORM"),
            this->names().caption + QStringLiteral("列印") + part + QStringLiteral("條件"),
            this->Table1().FieldValue(this->names().noField).toString());
    }

    AskReplyTexts texts_;
    QString offer_;  // "詢價", "報價"
};
