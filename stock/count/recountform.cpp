// The stock count form.
#include "stock/count/recountform.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "basicdata/chgoodtypeform.h"
#include "basicdata/chstoreplaceform.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/displayformats.h"
#include "core/mainglobals.h"
#include "core/paperselform.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "platform/report/datasetreportsource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/application.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/gridrows.h"
#include "stock/count/qpb3form.h"
#include "stock/count/recountprint.h"
#include "stock/prints/stockprint.h"

namespace {

// The names the shared slip form uses for counts: the RECOUNT table keyed by RECOUNTNO and dated
// by RECOUNTDATE, and a query listing number, date, warehouse name and note, searchable by
// STORENAME.
TStockFormNames RecountNames() {
    return {.formName = "RECOUNTFORM",
            .caption = "盤點單",
            .helpContext = 29,
            .keyField = "RECOUNTNO",
            .dateField = "RECOUNTDATE",
            .queryNoCaption = "盤點單號",
            .queryDateCaption = "盤點日期",
            .queryNameCaption = "倉庫",
            .queryNameField = "STORENAME",
            .querySql =
                "SELECT RECOUNTNO,RECOUNTDATE,STORENAME,NOTE FROM RECOUNT WHERE RECOUNTNO<>'@' "};
}

// Returns the first column of the first row for one ID. A null or empty id skips the query, and an
// id with no row gives an empty string, so a range with no bound shows a blank label. For example,
// an id of 5 with the PHRASE01 query returns TYPEA of the row whose TypeID is 5.
QString NameOf(const QString& sql, const QVariant& id) {
    if (id.isNull() || id.toString().isEmpty()) return QString();
    const auto q = OpenBound(*ProgramContext().database, sql, {{"ID", id}});
    return q->IsEmpty() ? QString() : q->Fields()[0]->AsString();
}

}  // namespace

// Builds the header, the range group, the command buttons and the line grid in that order, and
// only then calls openRules. UpdateState checks each button and label for null because it may run
// before these widgets exist.
TRECOUNTFORM::TRECOUNTFORM(QWidget* parent)
    : TStockSlipForm(parent, std::make_unique<TRecountRules>(ProgramContext()), RecountNames()) {
    beginHeader();
    NoEdit = headerEdit("NoEdit", "RECOUNTNO");
    place(QStringLiteral("盤點單號"), NoEdit);
    place(QStringLiteral("盤點日期"), headerEdit("DateEdit", "RECOUNTDATE"));
    place(QStringLiteral("倉庫名稱"), storeLookup("StoreBox", "STOREID"));
    place(QStringLiteral("預計完成日期"), headerEdit("PreOkEdit", "PREOKDATE"));
    // The finish date is shown but never typed into. Popping headerEdits_ takes back the entry
    // that headerEdit just appended, which leaves the read-only finish date out of that list.
    auto* finish = headerEdit("FinishEdit", "FINISHDATE");
    finish->setEnabled(false);
    headerEdits_.pop_back();
    place(QStringLiteral("完成日期"), finish);
    place(QStringLiteral("備註、盤點種類、盤點原因"), headerMemo(), 3);

    auto* ranges = new QGroupBox(QStringLiteral("盤點範圍"), this);
    auto* grid = new QGridLayout(ranges);
    // Takes the label and button pointers by reference, so each call fills the matching members.
    // The label takes all spare width and the button stays at most 30 wide.
    auto rangeCell = [&](QLabel*& name, QPushButton*& button, const char* buttonName) {
        auto* cell = new QWidget(ranges);
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        name = new QLabel(cell);
        name->setMinimumWidth(80);
        button = newButton(buttonName, QStringLiteral("..."));
        button->setMaximumWidth(30);
        row->addWidget(name, 1);
        row->addWidget(button);
        return cell;
    };
    AddCaptioned(grid, 0, 0, QStringLiteral("類別編號"),
                 rangeCell(TypeFromName, TypeFromButton, "TypeFromButton"));
    AddCaptioned(grid, 0, 2, QStringLiteral("~"),
                 rangeCell(TypeToName, TypeToButton, "TypeToButton"));
    AddCaptioned(grid, 1, 0, QStringLiteral("存放位置"),
                 rangeCell(PlaceFromName, PlaceFromButton, "PlaceFromButton"));
    AddCaptioned(grid, 1, 2, QStringLiteral("~"),
                 rangeCell(PlaceToName, PlaceToButton, "PlaceToButton"));
    AddCaptioned(grid, 2, 0, QStringLiteral("開始料號"), headerEdit("GoodsNo1Edit", "GOODSNO1"));
    AddCaptioned(grid, 2, 2, QStringLiteral("截止料號"), headerEdit("GoodsNo2Edit", "GOODSNO2"));
    grid->addWidget(new QLabel(QStringLiteral("產品名稱"), ranges), 3, 0);
    grid->addWidget(headerEdit("GoodsNameEdit", "GOODSNAME"), 3, 1, 1, 3);
    layout()->addWidget(ranges);
    // Type buttons open the goods type picker and place buttons open the storage place picker.
    // Each writes the picked id into the named RECOUNT field.
    onClick(TypeFromButton, [this] { pickRange("TypeIdFrom", true); });
    onClick(TypeToButton, [this] { pickRange("TypeIdTo", true); });
    onClick(PlaceFromButton, [this] { pickRange("PlaceIdFrom", false); });
    onClick(PlaceToButton, [this] { pickRange("PlaceIdTo", false); });

    FillButton = newButton("FillButton", QStringLiteral("代入盤點明細"));
    CompleteButton = newButton("CompleteButton", QStringLiteral("盤點完成"));
    AdjustButton = newButton("AdjustButton", QStringLiteral("數量調整單"));
    PrintButton = newButton("PrintButton", QStringLiteral("印列盤點單"));
    // The list across counts, beside the print of this one.
    ListButton = newButton("ListButton", QStringLiteral("盤點報表列印條件"));
    addButtons({FillButton, CompleteButton, AdjustButton, PrintButton, ListButton});
    // Filling needs the count open for lines first; if openForLines refuses, nothing is filled.
    // UpdateState afterwards refreshes the buttons for the new state.
    onClick(FillButton, [this] {
        if (!openForLines()) return;
        CountRules().Fill();
        UpdateState();
    });
    onClick(CompleteButton, [this] {
        CountRules().Complete();
        UpdateState();
    });
    // A pending header edit is posted before switching forms. An ADJUSTFORM that is already open
    // is reused; otherwise the registry creates one, and if that fails the click does nothing.
    onClick(AdjustButton, [this] {
        if (Rules().HeaderEditing()) Table1().Post();
        TForm* adjust = TForm::FindForm(QStringLiteral("ADJUSTFORM"));
        if (!adjust) adjust = FormRegistry::Create(QStringLiteral("ADJUSTFORM"));
        if (!adjust) return;
        adjust->SetWindowState(wsMaximized);
        adjust->Show();
    });
    onClick(PrintButton, [this] { PrintClick(); });
    onClick(ListButton, [] { OpenCountListConditions(); });

    addLines(false);
    // A line goes only from a count being edited: the rules say so on a browsed one.
    LineDelete->BeforeAction = nullptr;
    // Only the counted quantity and the note can be typed; the other columns come from the goods
    // and the book stock. ApplyColumns runs once, after every column is added.
    DBGrid1->AddColumn(QStringLiteral("GOODSNO"), QStringLiteral("產品編號"), 110).ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("GOODSNAME"), QStringLiteral("產品名稱"), 200).ReadOnly =
        true;
    DBGrid1->AddColumn(QStringLiteral("WHEREA"), QStringLiteral("存放位置"), 90).ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("STOCKQTY"), QStringLiteral("帳面存量"), 80).ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("RECOUNTQTY"), QStringLiteral("盤點數量"), 80);
    DBGrid1->AddColumn(QStringLiteral("UNIT3"), QStringLiteral("小單位"), 60).ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("NOTE"), QStringLiteral("備註"), 120);
    DBGrid1->ApplyColumns();
    // Leaving the number field hands it to the rules, run through Application::Guard.
    connect(NoEdit, &QLineEdit::editingFinished, this,
            [this] { Application::Guard([this] { Rules().NumberLeft(); }); });
    resize(900, 620);
    openRules();
}

// Does nothing unless the count can take lines, or when the picker is closed without a choice. The
// picker is freed before the field is written. An empty choice stores null and any other id is
// stored as an integer, so "12" becomes 12.
void TRECOUNTFORM::pickRange(const char* field, bool type) {
    if (!openForLines()) return;
    QString id;
    bool chosen = false;
    if (type) {
        auto* picker = CreateForm<TCHGoodTypeForm>();
        picker->ShowModal();
        chosen = picker->Chosen;
        id = picker->ChosenTypeID;
        picker->Free();
    } else {
        // The place picker tells a choice or a clear only by what it leaves in its fields.
        const QString untouched = QStringLiteral("\x01");
        auto* picker = CreateForm<TChstoreplaceForm>();
        // Presetting the marker lets any value the picker leaves other than it, an empty one
        // included, count as a choice.
        picker->ChosenPlaceID = untouched;
        picker->ShowModal();
        chosen = picker->ChosenPlaceID != untouched;
        id = picker->ChosenPlaceID;
        picker->Free();
    }
    if (!chosen) return;
    // An emptied choice clears the range.
    Table1().SetFieldValue(QString::fromLatin1(field),
                           id.isEmpty() ? QVariant() : QVariant(id.toInt()));
    UpdateState();
}

// Fill and Complete are enabled while the header is being edited, or when the count is not
// finished and a record exists. So a browsed finished count disables both, and so does an
// unfinished empty table. Range buttons go dark once the count is finished.
void TRECOUNTFORM::UpdateState() {
    TStockSlipForm::UpdateState();
    const bool finished = Rules().Finished();
    const bool editing = Rules().HeaderEditing();
    for (QPushButton* b : {FillButton, CompleteButton})
        if (b) b->setEnabled((!finished && !Table1().IsEmpty()) || editing);
    for (QPushButton* b : {TypeFromButton, TypeToButton, PlaceFromButton, PlaceToButton})
        if (b) b->setEnabled(!finished);
    // TypeFromName is null until the constructor builds the range group, so a call before that
    // stops after setting the buttons.
    if (!TypeFromName) return;
    const QString type = QStringLiteral("SELECT TYPEA FROM PHRASE01 WHERE TypeID = :ID");
    const QString place = QStringLiteral("SELECT PlaceName FROM STOREPLACE WHERE PlaceID = :ID");
    // Each label is reloaded from the database on every state update, with one query for each
    // bound that is set.
    TypeFromName->setText(NameOf(type, Table1().FieldValue(QStringLiteral("TypeIdFrom"))));
    TypeToName->setText(NameOf(type, Table1().FieldValue(QStringLiteral("TypeIdTo"))));
    PlaceFromName->setText(NameOf(place, Table1().FieldValue(QStringLiteral("PlaceIdFrom"))));
    PlaceToName->setText(NameOf(place, Table1().FieldValue(QStringLiteral("PlaceIdTo"))));
}

// With no count shown, nothing prints. A header still being edited is posted first, because the
// lines are read by a separate query on the same database, looked up by the count number.
void TRECOUNTFORM::PrintClick() {
    if (Table1().IsEmpty()) return;
    if (Rules().HeaderEditing()) Table1().Post();
    TQuery lines;
    lines.SetDatabaseName(ProgramContext().database->DatabaseName());
    OpenRecountLines(lines, Rules().DocNo());
    // choosePaper decides the paper when it is set; otherwise the paper dialog asks.
    const QString paper = ChoosePaperKind(choosePaper);
    // The page header takes the warehouse, number and dates from the current record, copied before
    // the preview is built.
    QVariantMap header;
    for (const char* f : {"STORENAME", "RECOUNTNO", "FINISHDATE", "RECOUNTDATE"})
        header.insert(QString::fromLatin1(f), Table1().FieldValue(QString::fromLatin1(f)));
    PreviewDataSetReport(
        lines, [&](Report& report) { BuildRecountReport(report, paper, header, QtyFmt); }, this,
        QStringLiteral("RecountPreview"));
}
