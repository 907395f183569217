// The goods picker: boxes for the conditions, the search on the caller's query, and the choice by
// Enter or a double-click in the grid.
#include "basicdata/chgoodsform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "basicdata/goodssearch.h"
#include "basicdata/pickersearch.h"
#include "core/bindtable.h"
#include "core/dbgridw.h"
#include "core/editw.h"
#include "core/mainglobals.h"
#include "core/maskeditw.h"
#include "core/nonsharedata.h"
#include "core/rocdate.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/application.h"
#include "platform/ui/gridrows.h"
#include "platform/ui/newnamed.h"

// The constructor points this at the newest picker. OnDestroy clears it only while it still points
// at the form being destroyed, so an older picker going away leaves a newer one's pointer alone.
TCHGOODSFORM* CHGOODSFORM = nullptr;

namespace {

// This is the text the date mask reads back when nothing is typed. Conditions treats it, an
// all-blank text and a bare "/  /" alike as no date.
const QString kBlankDate = QStringLiteral("   /  /  ");

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Today's date as a normalized ROC date text. It is the date box's default and is also passed into
// every search as today.
QString todayText() { return NormRocDate(DateStrToRoc(ProgramContext().today())); }

}  // namespace

TCHGOODSFORM::TCHGOODSFORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("CHGOODSFORM"));
    SetCaption(QStringLiteral("產品選擇"));
    ownTable_.SetName(QStringLiteral("Table1"));
    // ownTable_ is bound to GOODS but never opened here. PickGoods replaces it with the caller's
    // query, which BitBtn1Click needs before it will search.
    BindTable(ownTable_, QStringLiteral("ZELVAR"), QStringLiteral("GOODS"));
    DataSource1.SetDataSet(&ownTable_);
    DataSource1.SetAutoEdit(false);

    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QGridLayout;
    // Each box takes two layout columns, with the label at col*2 and the edit at col*2+1. For
    // example, EditW4 at col 2 lands in columns 4 and 5 of row 0.
    auto edit = [this, boxes](const QString& name, const QString& caption, int row, int col) {
        auto* e = new TEditW(this);
        e->setObjectName(name);
        boxes->addWidget(new QLabel(caption, this), row, col * 2);
        boxes->addWidget(e, row, col * 2 + 1);
        return e;
    };
    Edit1 = edit(QStringLiteral("Edit1"), QStringLiteral("產品編號"), 0, 0);
    Edit2 = edit(QStringLiteral("Edit2"), QStringLiteral("產品名稱"), 0, 1);
    EditW4 = edit(QStringLiteral("EditW4"), QStringLiteral("規格"), 0, 2);
    EditW3 = edit(QStringLiteral("EditW3"), QStringLiteral("產品型態"), 1, 0);
    EditW5 = edit(QStringLiteral("EditW5"), QStringLiteral("型態"), 1, 1);
    // Each of the two type filters holds one character.
    EditW3->setMaxLength(1);
    EditW5->setMaxLength(1);
    MaskEditW1 = NewNamed<TMaskEditW>("MaskEditW1", this);
    // The mask keeps the slashes in the text, which is why an untouched box reads back as
    // kBlankDate rather than as an empty string.
    MaskEditW1->SetEditMask(QStringLiteral("!999/99/99;1;"));
    AddCaptioned(boxes, 1, 4, QStringLiteral("日期"), MaskEditW1);
    CheckBox1 = NewNamed<QCheckBox>("CheckBox1", QStringLiteral("  停用"), this);
    boxes->addWidget(CheckBox1, 0, 6);
    BitBtn1 = NewNamed<QPushButton>("BitBtn1", QStringLiteral("執行查詢"), this);
    BitBtn1->setAutoDefault(true);
    boxes->addWidget(BitBtn1, 1, 6);
    layout->addLayout(boxes);

    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", this);
    DBGrid1->SetReadOnly(true);
    std::vector<DBGridColumn> columns = {{"GOODSNO", QStringLiteral("產品編號"), 120},
                                         {"GOODSNAME", QStringLiteral("產品名稱"), 220},
                                         {"GOODSTYPE", QStringLiteral("形態"), 40},
                                         {"FORMATA", QStringLiteral("產品規格"), 180},
                                         {"NOTE", QStringLiteral("備註"), 180},
                                         {"GOODSCOST", QString(), 60}};
    const QColor colors[] = {QColor(0xFF, 0xFF, 0xE0), QColor(0xE0, 0xFF, 0xE0),
                             QColor(0xE0, 0xF0, 0xFF), QColor(0xFF, 0xE8, 0xE8),
                             QColor(0xF0, 0xF0, 0xF0)};
    // The first five columns each get their own background colour. GOODSCOST at index 5 is hidden:
    // it stays in the column list but is not shown.
    for (size_t i = 0; i < 5; ++i) columns[i].Color = colors[i];
    columns[5].Visible = false;
    DBGrid1->SetColumns(columns);
    DBGrid1->SetDataSource(&DataSource1);
    layout->addWidget(DBGrid1, 1);
    resize(860, 520);

    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { BitBtn1Click(); }); });
    // Enter in the number or name box searches; a search that finds one goods chooses it.
    auto searchAndChooseSingle = [this] {
        SearchThenChooseSingle([this] { BitBtn1Click(); }, DataSource1.DataSet(),
                               [this] { DBGrid1Choose(); });
    };
    Edit1->OnKeyDown = [this, searchAndChooseSingle](int& key, Qt::KeyboardModifiers) {
        if (!isEnter(key)) return;
        // Zeroing key uses up the Enter here, so the form does not handle it again.
        key = 0;
        // An empty number box moves focus to the name box instead of searching, so Enter steps
        // from number to name.
        if (Edit1->text().isEmpty())
            Edit2->setFocus();
        else
            searchAndChooseSingle();
    };
    Edit2->OnKeyDown = [searchAndChooseSingle](int& key, Qt::KeyboardModifiers) {
        if (!isEnter(key)) return;
        key = 0;
        searchAndChooseSingle();
    };
    DBGrid1->ChooseWith([this] { DBGrid1Choose(); });
    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
    OnDestroy = [this] {
        if (CHGOODSFORM == this) CHGOODSFORM = nullptr;
    };
    CHGOODSFORM = this;
}

void TCHGOODSFORM::FormCreate() {
    // Each new picker starts unchosen.
    Chosen = false;
    MaskEditW1->SetText(todayText());
    bool stopp = false;
    // STOPP = "Y" in the shared SYSTEMS settings presets the 停用 box. When NonShareData is missing
    // or SYSTEMS is closed, the box stays unchecked.
    if (NonShareData && NonShareData->SYSTEMS.Active())
        stopp = NonShareData->SYSTEMS.FieldByName(QStringLiteral("STOPP"))->AsString() ==
                QStringLiteral("Y");
    CheckBox1->setChecked(stopp);
}

void TCHGOODSFORM::FormShow() {
    Edit1->setFocus();
    // The search on show happens only after Prefill with a non-empty number. BitBtn1Click moves
    // focus to the grid, so focus goes back to the number box when the search found nothing.
    if (!searchOnShow_) return;
    BitBtn1Click();
    TDataSet* ds = DataSource1.DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) Edit1->setFocus();
}

void TCHGOODSFORM::Prefill(const QString& number) {
    Edit1->setText(number.trimmed());
    // The trimmed text decides, so a number of only spaces leaves the box empty and no search runs
    // on show.
    searchOnShow_ = !Edit1->text().isEmpty();
}

GoodsSearch TCHGOODSFORM::Conditions() const {
    GoodsSearch s;
    s.numberPrefix = Edit1->text();
    s.nameContains = Edit2->text();
    s.type1 = EditW3->text();
    s.type2 = EditW5->text();
    s.specContains = EditW4->text();
    const QString date = MaskEditW1->Text();
    // validOn is set only when the date box holds more than the blank mask or bare slashes.
    // Otherwise the search has no date condition.
    if (date != kBlankDate && !date.trimmed().isEmpty() && date.trimmed() != QStringLiteral("/  /"))
        s.validOn = date;
    s.includeStopped = CheckBox1->isChecked();
    s.storeFilter = StoreFilter;
    s.today = todayText();
    return s;
}

void TCHGOODSFORM::BitBtn1Click() {
    // The data set must be a TQuery. While ownTable_ is still in place the cast yields null and
    // the search does nothing.
    auto* query = dynamic_cast<TQuery*>(DataSource1.DataSet());
    if (!query) return;  // the caller has not handed over its query
    // The query is rewritten from the boxes, opened and put on its first row. Focus then moves to
    // the grid, ready for Enter to choose.
    Conditions().Apply(*query);
    query->Open();
    query->First();
    DBGrid1->setFocus();
}

void TCHGOODSFORM::DBGrid1Choose() {
    TDataSet* ds = DataSource1.DataSet();
    // Enter or a double-click does nothing unless the data set is open and has rows. In that case
    // Chosen stays false.
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    Chosen = true;
    SetModalResult(mrOk);
    // A modal picker ends through its modal result; only a modeless one is closed here.
    if (!Modal()) Close();
}

bool PickGoods(TDataSet& rows, const std::function<void(TCHGOODSFORM&)>& setUp) {
    auto* picker = CreateForm<TCHGOODSFORM>();
    // The caller's rows replace ownTable_ before setUp runs, so Prefill and any search inside
    // setUp already work on that query.
    picker->DataSource1.SetDataSet(&rows);
    try {
        setUp(*picker);
        picker->ShowModal();
    } catch (...) {
        picker->Free();
        throw;
    }
    // Chosen alone is not enough: rows must still be open and non-empty when the picker returns,
    // or the result is false.
    const bool chosen = picker->Chosen && rows.Active() && !rows.IsEmpty();
    picker->Free();
    return chosen;
}
