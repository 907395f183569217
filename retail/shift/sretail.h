// TSRETAIL "門市系統簽入": the sign-in of the simple point of sale, with the invoice printer's
// port beside the drawer's. After the sign-in it hands the shift to the entry screen
// "RTSSForm" (when the program has one) and closes.
#pragma once

#include <memory>

#include "platform/ui/tform.h"

class CounterSignInPanel;
class TShiftRules;

class TSRETAIL : public TForm {
    Q_OBJECT
  public:
    explicit TSRETAIL(QWidget* parent = nullptr);
    ~TSRETAIL() override;

    void FormCreate();
    void SignedIn();
    TShiftRules& Shift() { return *shift_; }

    CounterSignInPanel* SignInPanel;

  private:
    std::unique_ptr<TShiftRules> shift_;
};
