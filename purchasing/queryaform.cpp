// The purchase inquiry form: its widgets, their layout and the handlers that call its rules.
#include "purchasing/queryaform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "basicdata/tchcusfacform.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/displayformats.h"
#include "core/mainform.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "documents/docprint.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/newnamed.h"
#include "purchasing/buyform.h"

namespace {

// Gathers the inquiry form's names: the form name, caption, header table QUERYA, number field
// QUERYNO, date field QUERYDATE and partner label come from DocFormNames. The price menu, the
// vendor-side price captions, the finish button's name and the captions of the query and print
// buttons are then set on top.
TDocFormNames InquiryNames() {
    TDocFormNames n =
        DocFormNames("QUERYAFORM", "詢價單", "QUERYA", "QUERYNO", "QUERYDATE", "廠商");
    n.priceMenu = QStringLiteral("pmPrice1");
    n.priceCaptions = VendorSide::PriceCaptions();
    n.finishButton = QStringLiteral("bbtnFinish");
    n.queryCaption = QStringLiteral("執行查詢");
    n.printCaption = QStringLiteral("列印詢價");
    return n;
}

// Texts for the ask-and-reply form: the finish button reads as restore, and the order button names
// the purchase order form BUYFORM, with its rights caption.
AskReplyTexts InquiryTexts() {
    AskReplyTexts t;
    t.finishCaption = QStringLiteral("還   原");
    t.orderCaption = QStringLiteral("採購單");
    t.orderForm = QStringLiteral("BUYFORM");
    t.orderRight = QStringLiteral("採購單(&Y)");
    return t;
}

}  // namespace

// The first column set is the asked side of each line (TMP_ fields) and the second is the vendor's
// reply. PAYWAY and PAYDAY are the payment-term fields, with their caption. The lambda adds the
// inquiry's own fields to the terms panel.
TQUERYAFORM::TQUERYAFORM(QWidget* parent) : AskReplyForm(parent, InquiryNames(), InquiryTexts()) {
    layOut(false,
           LineColumns({{"GOODSNO", "產品編號", 110, true},
                        {"CFGOODSNO", "廠商產品編號", 110, true},
                        {"GOODSNAME", "產品名稱", 160, false},
                        {"FORMATA", "產品規格", 120, false},
                        {"UNIT", "單位", 50, false},
                        {"TMP_QTYU", "詢價量", 70, true},
                        {"TMP_PRICEU", "詢價單價", 80, true},
                        {"TMP_TPRICE", "詢價小計", 90, false},
                        {"NOTE", "備註", 90, true}}),
           LineColumns({{"UNIT", "單位", 50, false},
                        {"QTYU", "可供貨量", 80, true},
                        {"PRICEU", "單價", 80, true},
                        {"TPRICE", "總價", 90, false},
                        {"ARRIVEDAY", "到貨日數", 70, true}}),
           "PAYWAY", "PAYDAY", QStringLiteral("到貨後數日(月結日)"), [this](QWidget* terms) {
               // MUSTBILL is bound to the rules' header data source and limited to Y or N. New
               // headers start at N in TQueryaRules::NewHeaderDefaults. It joins headerEdits_ with
               // the other header editors.
               auto* bill = NewNamed<DBComboBox>("DBComboBox2", terms);
               bill->SetDataSource(&Rules().DataSource1);
               bill->SetDataField(QStringLiteral("MUSTBILL"));
               bill->SetItems({QStringLiteral("Y"), QStringLiteral("N")});
               headerEdits_.push_back(bill);
               place(QStringLiteral("是否開發票"), bill);
           });
    // Setup that needs the finished widgets is deferred to FormCreate through OnCreate.
    OnCreate = [this] { FormCreate(); };
}

TQUERYAFORM::~TQUERYAFORM() = default;

// The order button's target: a purchase order form made through CreateForm.
TForm* TQUERYAFORM::newOrderForm() { return CreateForm<TBUYFORM>(); }
