// The partner's number on every document form that has one: typed, Enter or Tab goes on to the
// next box to fill, never to the buttons beside it, where a key typed next would go nowhere.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "documents/docform.h"
#include "documents/documentkinds.h"
#include "formdriving.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "programcontextfixture.h"
#include "purchasing/purchasingforms.h"
#include "sales/salesforms.h"
#include "salesslipfixture.h"
#include "stock/stockforms.h"

namespace {

// The kinds whose form has a partner number typed in: the form and its partner box.
struct PartnerForm {
    const char* header;
    const char* form;
    const char* box;
    const char* partner;  // a partner of the form's side
};
const PartnerForm kPartnerForms[] = {
    {"INDATA", "INDATAFORM", "DBEditW4", "F001"},    {"INDATAB", "INDATABFORM", "DBEditW4", "F001"},
    {"BUY", "BUYFORM", "DBEditW4", "F001"},          {"QUERYA", "QUERYAFORM", "DBEditW4", "F001"},
    {"OUTDATA", "OUTDATAFORM", "DBEditW4", "C001"},  {"OUTDATB", "OUTDATBFORM", "DBEditW4", "C001"},
    {"ORDERA", "ORDERAFORM", "DBEditW4", "C001"},    {"QUOTE", "QUOTEFORM", "DBEditW4", "C001"},
    {"BORROW", "BORROWFORM", "PartnerEdit", "F001"}, {"LEND", "LENDFORM", "PartnerEdit", "C001"},
};
// The other kinds: no partner at all, one chosen by a button (the settlement, prepaid and
// deposit vouchers), or one taken from the slip returned (the borrowing's and lending's
// returns), never typed.
const char* const kNoTypedPartner[] = {
    "BORROWR", "LENDR",  "ASSEGET", "ASSEBAK", "ASSEIN",  "DECGET", "DECBACK", "DECIN",
    "RETAILS", "MOVEA",  "ADJUST",  "GOODSIO", "DECOMP",  "ASSE",   "PREPAYS", "PREGETS",
    "RECOUNT", "PMONEY", "PREPAYT", "GMONEY",  "PREGETT", "RECALC"};

// A box a key typed goes into: not a button, and not read-only.
bool TakesTyping(QWidget* w) {
    if (!w || qobject_cast<QAbstractButton*>(w)) return false;
    if (auto* e = qobject_cast<QLineEdit*>(w)) return !e->isReadOnly();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return !m->isReadOnly();
    return qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w);
}

class PartnerBox : public AsProgramContext<SalesSlipFixture, true> {
  protected:
    void SetUp() override {
        AsProgramContext::SetUp();
        rules_.reset();  // the forms hold their own rules
        RegisterPurchasingForms();
        RegisterSalesForms();
        RegisterStockForms();
    }
    void TearDown() override {
        for (TForm* f : TForm::Forms()) f->Free();
        AsProgramContext::TearDown();
    }
};

TEST_F(PartnerBox, EveryKindIsPlacedOnOneSide) {
    QStringList placed;
    for (const PartnerForm& p : kPartnerForms) placed << QString::fromUtf8(p.header);
    for (const char* h : kNoTypedPartner) placed << QString::fromUtf8(h);
    for (const DocumentKind& k : DocumentKinds())
        EXPECT_TRUE(placed.contains(k.header, Qt::CaseInsensitive)) << k.header.toStdString();
}

TEST_F(PartnerBox, EnterOrTabAfterThePartnerGoesOnToTheNextBoxToFill) {
    for (const PartnerForm& p : kPartnerForms) {
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Tab)}) {
            SCOPED_TRACE(std::string(p.form) + (key == Qt::Key_Tab ? " Tab" : " Enter"));
            auto* form = qobject_cast<TForm*>(FormRegistry::Create(QString::fromUtf8(p.form)));
            ASSERT_NE(form, nullptr);
            form->resize(1200, 800);
            form->Show();
            QApplication::setActiveWindow(form);
            // A new document, as the user starts one.
            if (auto* doc = qobject_cast<TDocForm*>(form))
                PressKey(doc, Qt::Key_F8);
            else
                form->findChild<DBNavigator*>(QStringLiteral("DBNavigator1"))
                    ->Button(nbInsert)
                    ->click();
            auto* box = form->findChild<QLineEdit*>(QString::fromUtf8(p.box));
            ASSERT_NE(box, nullptr);
            box->setFocus();
            ASSERT_EQ(form->focusWidget(), box);
            // A known partner opens no picker; should one open, it is closed and told.
            bool picker = false;
            QTimer::singleShot(0, [&picker] {
                if (auto* modal = qobject_cast<TForm*>(QApplication::activeModalWidget())) {
                    picker = true;
                    modal->Close();
                }
            });
            QTest::keyClicks(box, QString::fromUtf8(p.partner));
            QTest::keyClick(box, Qt::Key(key));
            QCoreApplication::processEvents();
            EXPECT_FALSE(picker);
            QWidget* next = QApplication::focusWidget();
            ASSERT_NE(next, nullptr);
            EXPECT_NE(next, box);
            EXPECT_TRUE(form->isAncestorOf(next));
            EXPECT_TRUE(TakesTyping(next))
                << next->metaObject()->className() << " " << next->objectName().toStdString();
            form->Free();
        }
    }
}

}  // namespace
