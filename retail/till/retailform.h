// TRETAILFORM "門市系統": the full point of sale. Four tabs over one counter shift: "員工簽入"
// (the counter sign-in), "零售單" (the slips), "櫃台金額管理" (counter cash and the sign-out) and
// "櫃台交班作業" (the hand-over). Which tabs show follows the shift:
//   created, signed out           -> 員工簽入 only
//   signed in                     -> 零售單 (current) and 櫃台金額管理
//   hand-over                     -> 櫃台交班作業 only
// A slip being typed keeps the slip tab until it is saved or cancelled. Signing out and closing
// wait for the hand-over of the shift to be counted; "員工簽入" on the hand-over tab writes the
// hand-over row and returns to the sign-in tab.
#pragma once

#include <memory>

#include "platform/ui/tform.h"

class QPushButton;
class QTabWidget;
class CounterSignInPanel;
class CashMovesPanel;
class HandOverPanel;
class TShiftCash;
class RetailSlipPanel;
class TSaleRules;
class TShiftRules;

class TRETAILFORM : public TForm {
    Q_OBJECT
  public:
    enum Page { SignInPage, SlipPage, CashPage, TurnPage };

    explicit TRETAILFORM(QWidget* parent = nullptr);
    ~TRETAILFORM() override;

    void FormCreate();
    void SignedIn();
    void SignOutClick();   // "簽      出"
    void HandOverClick();  // "櫃台交班"
    TShiftCash* Cash() { return cash_.get(); }
    TShiftRules& Shift() { return *shift_; }
    TSaleRules* Sale() { return sale_.get(); }
    // The tabs shown now, in order.
    QList<Page> VisiblePages() const;

    QTabWidget* PageControl;
    CounterSignInPanel* SignInPanel;
    RetailSlipPanel* SlipPanel;
    QPushButton* SignOutButton;
    QPushButton *AddTakingsButton, *SettleButton, *HandOverButton;
    HandOverPanel* TurnPanel;
    CashMovesPanel* CashPanel;
    // The port of the drawer, as chosen at sign-in.
    QString DrawerPort;
    // The marks of the later tabs: the cash counted, the shift settled, the hand-over counted.
    bool CashCounted = false, Settled = false, HandOverCounted = false;

  private:
    void showPages(std::initializer_list<Page> pages, Page current);
    void pageChanging(int index);
    std::unique_ptr<TShiftRules> shift_;
    std::unique_ptr<TSaleRules> sale_;
    std::unique_ptr<TShiftCash> cash_;
    void syncMarks();
    void endShift();
    bool guardingPage_ = false;
};
