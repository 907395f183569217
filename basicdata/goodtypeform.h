// TGoodTypeForm: goods categories (PHRASE01). The id is typed as text and checked on save, so any
// typing gets the form's own message rather than a conversion error.
#pragma once

#include "basicdata/codetableform.h"

class TEditW;

class TGoodTypeForm : public TCodeTableForm {
    Q_OBJECT
  public:
    explicit TGoodTypeForm(QWidget* parent = nullptr);

    TEditW* TypeIdEdit;  // "產品類別代號 :"

  protected:
    void EditStateChanged() override;

  private:
    void showId();
};
