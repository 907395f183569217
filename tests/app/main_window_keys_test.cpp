// The main window's keys with every form of the program: a key the menu binds is done by the
// window in front when that window binds it too. Ctrl+F is 估價單 on the menu and 第一筆 on the
// pop-up of the data windows: on a grid of rows or a bound box it goes to the first record, on a
// box that shows none it opens 估價單.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "analyses/analysesforms.h"
#include "basicdata/basicdataforms.h"
#include "core/dbeditw.h"
#include "mainformfixture.h"
#include "platform/db/dataset/table.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/layouttable.h"
#include "reports/periodreportform.h"
#include "sales/outdataform.h"
#include "sales/salesforms.h"

namespace {

class MainWindowKeys : public MainFormFixture {
  protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        if (IsSkipped()) return;
        RegisterSalesForms();
        RegisterAnalysesForms();
        RegisterBasicDataForms();
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE) VALUES "
            "(901, 'G1', '甲品', 'N')");
        exec(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, MARKSTOP) VALUES "
            "(201, 'C001', '客戶甲', 'False')");
        for (const auto& [no, date] : {std::pair{"S1", "089/05/03"}, {"S2", "089/06/03"}}) {
            exec(
                "INSERT INTO OUTDATA (OUTNO, OUTDATE, YM, CUSFACID, CUSFACNO, MONEYA, TAX, "
                "DISCOUNT, TMONEY, OKMONEY, FINISH) VALUES (:N, :D, :YM, 201, 'C001', 10, 0, 0, "
                "10, 0, 'Y')",
                {{"N", no}, {"D", date}, {"YM", QString::fromLatin1(date).left(6)}});
            exec(
                "INSERT INTO OUTDATAS (OUTNO, GOODSID, GOODSNO, GOODSNAME, QTY, PRICE, DISCOUNT, "
                "QTYU, PRICEU, GOODSCOST, UNIT) VALUES (:N, 901, 'G1', '甲品', 1, 10, 100, 1, 10, "
                "0, '個')",
                {{"N", no}});
        }
        ASSERT_TRUE(create({{DialogStep::Type, "ZELVAR", "864"}}));
        openData();
        main_->resize(1280, 900);
        main_->show();
        QApplication::setActiveWindow(main_.get());
        // A window the key opens asks its first questions modally: each is left unanswered.
        closer_.setInterval(5);
        QObject::connect(&closer_, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else if (auto* form = qobject_cast<TForm*>(modal))
                form->Close();
        });
        closer_.start();
    }
    void TearDown() override {
        closer_.stop();
        for (TForm* f : TForm::Forms())
            if (main_ && main_->ChildForms().contains(f)) f->Free();
        QApplication::processEvents();
        MainFormFixture::TearDown();
    }
    static void ctrlF(QWidget* focus) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier);
        QApplication::processEvents();
    }
    static bool estimateOpen() { return TForm::FindForm(QStringLiteral("APRForm")) != nullptr; }

    QTimer closer_;
};

TEST_F(MainWindowKeys, CtrlFGoesToTheFirstRecordOfTheWindowInFrontOrOpensTheEstimate) {
    // The yearly goods table over two months of G1: on its grid, the first month.
    main_->ItemClick(QStringLiteral("miYearProdSalesRpt"));
    auto* yearly = qobject_cast<PeriodReportForm*>(main_->ActiveChildForm());
    ASSERT_NE(yearly, nullptr);
    yearly->findChild<QLineEdit*>(QStringLiteral("Chosegoodno"))->setText(QStringLiteral("G1"));
    yearly->Conditions->setText(QStringLiteral("EditYM"), QStringLiteral("089/05/01"));
    yearly->QueryClick();
    QTableWidget* grid = yearly->Grids[0];
    ASSERT_EQ(grid->rowCount(), 2);
    grid->setCurrentCell(1, 0);
    ctrlF(grid);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_FALSE(estimateOpen());
    EXPECT_EQ(main_->ActiveChildForm(), yearly);

    // The sales slip on its last slip, the number box in focus: its first slip.
    main_->ItemClick(QStringLiteral("miSaleSiip"));
    auto* slip = qobject_cast<TOUTDATAFORM*>(main_->ActiveChildForm());
    ASSERT_NE(slip, nullptr);
    slip->Table1().Last();
    ASSERT_EQ(slip->Table1().FieldByName(QStringLiteral("OUTNO"))->AsString(), "S2");
    ctrlF(slip->DBEditW18);
    EXPECT_EQ(slip->Table1().FieldByName(QStringLiteral("OUTNO"))->AsString(), "S1");
    EXPECT_FALSE(estimateOpen());

    // The yearly table's date box shows no records: the menu's 估價單.
    yearly->BringToFront();
    QWidget* date = yearly->Conditions->findChild<QLineEdit*>(QStringLiteral("EditYM"));
    ASSERT_NE(date, nullptr);
    ctrlF(date);
    EXPECT_TRUE(estimateOpen());
}

}  // namespace
