// Stock forms under test. They use the program's context, so the fixture's own stands in for the
// test and the one before comes back after it, once the forms the test left are freed.
#pragma once

#include <QToolButton>

#include "platform/ui/dbnavigator.h"
#include "platform/ui/tform.h"
#include "programcontextfixture.h"
#include "stock/slips/moveaform.h"
#include "stock/stockforms.h"

template <class Base>
class StockFormFixture : public AsProgramContext<Base> {
  protected:
    void SetUp() override {
        AsProgramContext<Base>::SetUp();
        RegisterStockForms();
    }
    void TearDown() override {
        for (TForm* f : TForm::Forms())
            if (freeEveryForm_ || f->objectName().endsWith("FORM")) f->Free();
        AsProgramContext<Base>::TearDown();
    }
    template <class Form>
    Form* open() {
        auto* form = CreateForm<Form>();
        form->resize(1000, 700);
        form->Show();
        return form;
    }
    static void press(DBNavigator* nav, TNavigateBtn b) { nav->Button(b)->click(); }

    // Also the print forms and dialogs, whose names do not end in FORM.
    bool freeEveryForm_ = false;
};
