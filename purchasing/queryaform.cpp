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
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/newnamed.h"
#include "purchasing/buyform.h"

namespace {

TDocFormNames InquiryNames() {
    TDocFormNames n;
    n.formName = QStringLiteral("QUERYAFORM");
    n.caption = QStringLiteral("詢價單");
    n.noField = QStringLiteral("QUERYNO");
    n.priceMenu = QStringLiteral("pmPrice1");
    n.priceCaptions = {QStringLiteral("歷史價   "), QStringLiteral("批發價   "),
                       QStringLiteral("最新價   ")};
    n.finishButton = QStringLiteral("bbtnFinish");
    n.queryCaption = QStringLiteral("執行查詢");
    n.printCaption = QStringLiteral("列印詢價");
    n.queryNoCaption = QStringLiteral("詢價單號");
    n.queryDateCaption = QStringLiteral("詢價日期");
    n.queryNameCaption = QStringLiteral("廠商");
    n.queryDateField = QStringLiteral("QUERYDATE");
    n.querySql = QStringLiteral(
        "SELECT QUERYNO,QUERYDATE,CORP,QUERYA.NOTE FROM QUERYA,CUSFAC WHERE "
        "QUERYA.CUSFACID=CUSFAC.CUSFACID ");
    return n;
}

}  // namespace

TQUERYAFORM::TQUERYAFORM(QWidget* parent) : PurchaseDocForm(parent, InquiryNames()) {
    setUpPayWaysAndStores(false);
    auto* layout = new QVBoxLayout(this);
    addTopBar(layout);
    // No function keys on this form: the bar's key hint goes.
    for (QLabel* hint : findChildren<QLabel*>())
        if (hint->text().startsWith(QStringLiteral("F8"))) hint->setVisible(false);
    auto* header = new QWidget(this);
    buildHeader(header);
    layout->addWidget(header);

    BitBtn7 = addButtonRow(layout, "BitBtn7", QStringLiteral("採購單"));
    bbtnFinish = finishButton_;
    bbtnFinish->setText(QStringLiteral("還   原"));
    BitBtn6->setText(QStringLiteral("列印回覆"));
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, bnQryGetM, bnCntOKM}) b->setVisible(false);

    layout->addWidget(new QLabel(QStringLiteral("詢價"), this));
    addLines(layout);
    DBGRIDW1->SetColumns(LineColumns({{"GOODSNO", "產品編號", 110, true},
                                      {"CFGOODSNO", "廠商產品編號", 110, true},
                                      {"GOODSNAME", "產品名稱", 160, false},
                                      {"FORMATA", "產品規格", 120, false},
                                      {"UNIT", "單位", 50, false},
                                      {"TMP_QTYU", "詢價量", 70, true},
                                      {"TMP_PRICEU", "詢價單價", 80, true},
                                      {"TMP_TPRICE", "詢價小計", 90, false},
                                      {"NOTE", "備註", 90, true}}));
    DBGRIDW1->ApplyColumns();

    DBGRIDW2 = addReplySide(layout,
                            LineColumns({{"UNIT", "單位", 50, false},
                                         {"QTYU", "可供貨量", 80, true},
                                         {"PRICEU", "單價", 80, true},
                                         {"TPRICE", "總價", 90, false},
                                         {"ARRIVEDAY", "到貨日數", 70, true}}),
                            "PAYWAY", "PAYDAY", QStringLiteral("到貨後數日(月結日)"),
                            [this](QWidget* terms) {
                                auto* bill = NewNamed<DBComboBox>("DBComboBox2", terms);
                                bill->SetDataSource(&Rules().DataSource1);
                                bill->SetDataField(QStringLiteral("MUSTBILL"));
                                bill->SetItems({QStringLiteral("Y"), QStringLiteral("N")});
                                headerEdits_.push_back(bill);
                                place(QStringLiteral("是否開發票"), bill);
                            });
    connectTwoGrids(DBGRIDW2);
    onClick(bbtnFinish, [this] { bbtnFinishClick(); });
    onClick(BitBtn4, [this] { BitBtn4Click(); });
    // The sheet's dialog, by its registered name: one open dialog switches to this variant.
    onClick(BitBtn5, [this] {
        CallUpSheetDialog(QStringLiteral("QPG45FORM"), QStringLiteral("詢價單列印詢價條件"),
                          Table1().FieldValue(QStringLiteral("QUERYNO")).toString());
    });
    onClick(BitBtn6, [this] {
        CallUpSheetDialog(QStringLiteral("QPG45FORM"), QStringLiteral("詢價單列印回覆條件"),
                          Table1().FieldValue(QStringLiteral("QUERYNO")).toString());
    });
    onClick(BitBtn7, [this] { BitBtn7Click(); });
    OnCreate = [this] { FormCreate(); };
}

TQUERYAFORM::~TQUERYAFORM() = default;

void TQUERYAFORM::buildHeader(QWidget* panel) {
    beginHeader(panel, false);
    DBEditW18 = headerEdit("DBEditW18", "QUERYNO");
    place(QStringLiteral("詢價單號"), DBEditW18);
    DBEditW1 = headerEdit("DBEditW2", "QUERYDATE");
    place(QStringLiteral("詢價日期"), DBEditW1);
    place(QStringLiteral("廠商/客戶編號"), partnerCell(QString()), 3);
    SpeedButton2->setVisible(false);  // an inquiry writes nothing back to the vendor
    TDBEditW* valid = headerEdit("DBEditW3", "VALIDDATE");
    valid->OnExit = [this] { DBEditW1->setFocus(); };
    place(QStringLiteral("有效日期"), valid);
    place(QStringLiteral("備註"), headerMemo(nullptr, 48), 7);
}

void TQUERYAFORM::FormCreate() {
    Rules().CopyingIn = false;
    LogFormUse(Caption());
    Rules().Open(LoginUserID, LoginCompID);
    applyRights();
    bbtnFinish->setVisible(true);
    BitBtn4->setEnabled(true);
    BitBtn5->setEnabled(true);
    BitBtn6->setEnabled(true);
    BitBtn7->setEnabled(HoldsAnyRight(QStringLiteral("採購單(&Y)")));
    DBGRIDW2->SetReadOnly(true);
    showPartnerName();
}

void TQUERYAFORM::PartnerPicked(TQuery& q) {
    Rules().PartnerChosen(q.FieldByName(QStringLiteral("CUSFACID"))->AsVariant(),
                          q.FieldByName(QStringLiteral("CUSFACNO"))->AsString(),
                          q.FieldByName(QStringLiteral("GETWAY"))->AsString(),
                          q.FieldByName(QStringLiteral("GETDAY"))->AsVariant());
}

void TQUERYAFORM::bbtnFinishClick() {
    if (Table1().IsEmpty() && !Rules().HeaderEditing()) return;
    Rules().bbtnFinishClick();
}

void TQUERYAFORM::BitBtn4Click() {
    QString key;
    if (!Rules().HeaderEditing()) Table1().Refresh();
    if (showQuickQuery(key)) Table1().Locate(QStringLiteral("QUERYNO"), key);
    DBEditW1->setFocus();
}

void TQUERYAFORM::BitBtn7Click() {
    if (Rules().HeaderEditing() && Table1().Modified()) Table1().Post();
    auto* order = qobject_cast<TBUYFORM*>(TForm::FindForm(QStringLiteral("BUYFORM")));
    if (!order) order = CreateForm<TBUYFORM>();
    order->SetWindowState(wsMaximized);
    order->Show();
}
