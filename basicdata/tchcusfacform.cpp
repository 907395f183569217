// The partner picker: its search statement with bound filters and the pick.
#include "basicdata/tchcusfacform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basicdata/pickersearch.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/nonsharedata.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"

TCHCUSFACFORM::TCHCUSFACFORM(const PartnerKind& kind, QWidget* parent)
    : TForm(parent), kind_(kind) {
    SetName(kind_.pickerName);
    SetCaption(kind_.pickerCaption);
    SetPosition(poScreenCenter);
    resize(640, 420);
    if (ProgramContext().database)
        Query1.SetDatabaseName(ProgramContext().database->DatabaseName());
    Query1.SetName(QStringLiteral("Query1"));

    auto* layout = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    // Each filter occupies two grid cells in row 0, the label at column col*2 and the box at
    // col*2+1. For example, col 3 ("行業別") puts its label at 6 and its box at 7.
    auto edit = [&](const QString& name, const QString& caption, int col) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        filters->addWidget(new QLabel(caption, this), 0, col * 2);
        filters->addWidget(e, 0, col * 2 + 1);
        return e;
    };
    EditW1 = edit(QStringLiteral("EditW1"), QStringLiteral("編號"), 0);
    EditW2 = edit(QStringLiteral("EditW2"), QStringLiteral("名稱"), 1);
    EditW3 = edit(QStringLiteral("EditW3"), QStringLiteral("營業項目"), 2);
    EditW4 = edit(QStringLiteral("EditW4"), QStringLiteral("行業別"), 3);
    // Only the vendor picker upper-cases the number box. It reacts to textEdited, which fires on
    // typing but not on setText, so rewriting the text does not trigger the handler again.
    if (kind_.letter == QChar('F'))
        connect(EditW1, &QLineEdit::textEdited, EditW1, [this](const QString& t) {
            if (t != t.toUpper()) {
                // setText moves the cursor to the end, so the typing position is saved and
                // restored.
                const int pos = EditW1->cursorPosition();
                EditW1->setText(t.toUpper());
                EditW1->setCursorPosition(pos);
            }
        });
    // The box stays hidden but still matters. FormCreate sets it from SYSTEMS, and SearchClick
    // reads it to decide whether stopped rows are listed.
    CheckBox1 = NewNamed<QCheckBox>("CheckBox1", QStringLiteral("停用"), this);
    CheckBox1->hide();
    layout->addLayout(filters);
    auto* buttons = new QHBoxLayout;
    SearchButton = NewNamed<QPushButton>("SearchButton", QStringLiteral("執行查詢"), this);
    ClearButton = NewNamed<QPushButton>("ClearButton", QStringLiteral("清除"), this);
    buttons->addWidget(SearchButton);
    buttons->addWidget(ClearButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", this);
    DBGrid1->SetReadOnly(true);
    layout->addWidget(DBGrid1, 1);
    std::vector<DBGridColumn> cols = {
        {"CUSFACNO", kind_.pickerNumberTitle, 80}, {"CORP", QStringLiteral("名稱"), 170},
        {"NAMEA", QStringLiteral("負責人"), 70},   {"SALEWHAT", QStringLiteral("營業項目"), 150},
        {"PROFESS", QStringLiteral("行業別"), 80}, {"MARKSTOP", QStringLiteral("停用標記"), 60}};
    // Six colours for six columns; index i colours column i.
    const QColor colors[] = {QColor(255, 255, 220), QColor(230, 255, 230), QColor(230, 240, 255),
                             QColor(255, 235, 235), QColor(240, 230, 255), QColor(235, 235, 235)};
    for (size_t i = 0; i < cols.size(); ++i) cols[i].Color = colors[i];
    DBGrid1->SetColumns(cols);
    DBGrid1->SetDataSource(&DataSource1);
    DBGrid1->ChooseWith([this] { Choose(); });
    // Enter in a filter box searches; a search that finds one partner chooses it.
    for (QLineEdit* box : {EditW1, EditW2, EditW3, EditW4})
        connect(box, &QLineEdit::returnPressed, this, [this] {
            Application::Guard([this] {
                // The filter boxes always search on Enter. When the result has exactly one row,
                // that row is chosen and the picker closes with mrOk.
                SearchThenChooseSingle([this] { SearchClick(); }, &Query1, [this] { Choose(); });
            });
        });
    connect(SearchButton, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { SearchClick(); }); });
    connect(ClearButton, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { ClearClick(); }); });
    OnCreate = [this] { FormCreate(); };
    OnActivate = [this] { EditW1->setFocus(); };
    OnShow = [this] { formShow(); };
}

void TCHCUSFACFORM::formShow() {
    EditW1->setFocus();
    // searchOnShow_ is set only by Prefill. Without it, showing the picker just focuses the number
    // box and runs no search.
    if (!searchOnShow_) return;
    SearchClick();
    // With no rows found, the focus returns to the number box, taking it back from the grid where
    // SearchClick put it.
    if (Query1.IsEmpty()) EditW1->setFocus();
}

void TCHCUSFACFORM::Prefill(const QString& number) {
    const QString typed = number.trimmed();
    if (typed.isEmpty()) return;
    // Blank input leaves the picker untouched. Otherwise the number is trimmed, upper-cased for
    // vendors, and the picker searches on show.
    EditW1->setText(kind_.letter == QChar('F') ? typed.toUpper() : typed);
    searchOnShow_ = true;
}

// Detaches the data source from its dataset before the members are destroyed.
TCHCUSFACFORM::~TCHCUSFACFORM() { DataSource1.SetDataSet(nullptr); }

void TCHCUSFACFORM::FormCreate() {
    QString everyNumber = QStringLiteral("N");
    QString stopped = QStringLiteral("N");
    if (NonShareData) {
        everyNumber = NonShareData->SYSTEMS.FieldByName(kind_.choiceSetting)->AsString();
        stopped = NonShareData->SYSTEMS.FieldByName(QStringLiteral("STOPF"))->AsString();
    }
    // When the SYSTEMS setting is "Y", the number box starts empty, so every number is listed.
    // Otherwise it holds the side's letter: for customers "C", which SearchClick turns into the
    // pattern "%C%".
    EditW1->setText(everyNumber == QStringLiteral("Y") ? QString() : QString(kind_.letter));
    CheckBox1->setChecked(stopped == QStringLiteral("Y"));
}

void TCHCUSFACFORM::SearchClick() {
    WaitCursor wait;
    Query1.Close();
    Query1.SQL().Clear();
    Query1.SQL().Add(QStringLiteral("SELECT * FROM CUSFAC WHERE CUSFACNO LIKE :CUSFAC"));
    // The number filter always applies and matches anywhere in CUSFACNO. An empty box gives "%%",
    // which matches every number.
    Query1.ParamByName("CUSFAC")->SetAsString(QStringLiteral("%") + EditW1->text() + "%");
    const std::pair<QLineEdit*, const char*> filters[] = {
        {EditW2, "CORP"}, {EditW3, "SALEWHAT"}, {EditW4, "PROFESS"}};
    for (const auto& [edit, field] : filters) {
        if (edit->text().isEmpty()) continue;
        const QString f = QString::fromLatin1(field);
        // Each non-empty box adds a condition whose parameter has the field's own name. For
        // example, "abc" typed in 名稱 adds "AND CORP LIKE :CORP" with the value "%abc%".
        Query1.SQL().Add(QStringLiteral(" AND %1 LIKE :%1").arg(f));
        Query1.ParamByName(f)->SetAsString(QStringLiteral("%") + edit->text() + "%");
    }
    // When the hidden box is unchecked, only rows whose MARKSTOP is 'False' are listed; checked,
    // stopped rows are listed too.
    if (!CheckBox1->isChecked()) Query1.SQL().Add(QStringLiteral(" AND MARKSTOP= 'False'"));
    Query1.SQL().Add(QStringLiteral(" ORDER BY CUSFACNO"));
    Query1.Open();
    // The focus moves to the grid so the user can choose a row from the list.
    DBGrid1->setFocus();
}

void TCHCUSFACFORM::ClearClick() {
    // Clearing also unchecks the hidden box, so searches made after a clear leave out stopped rows
    // even if SYSTEMS allowed them.
    for (QLineEdit* e : {EditW1, EditW2, EditW3, EditW4}) e->clear();
    CheckBox1->setChecked(false);
}

void TCHCUSFACFORM::Choose() {
    // Callers read the current row; with no row there is nothing to read, so nothing is chosen.
    Chosen = Query1.Active() && !Query1.IsEmpty();
    // An empty or closed result ends the picker with mrCancel. A current row ends it with mrOk and
    // Chosen set.
    SetModalResult(Chosen ? mrOk : mrCancel);
}
