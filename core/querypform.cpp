// The document-number lookup: conditions on number and date, newest number first, a row chosen
// by double-click or Enter.
#include "core/querypform.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dbgridw.h"
#include "core/editw.h"
#include "core/maskeditw.h"
#include "core/rocdate.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/application.h"
#include "platform/ui/gridrows.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"

namespace {
// The mask takes nine characters, three digits, slash, two, slash, two, which matches
// setMaxLength(9) below.
const QString kDateMask = QStringLiteral("!999/99/99;1;_");
// Compared as text in DefaultToDate. With the zero-padded three-digit year this orders dates
// correctly.
const QString kLastFixedDate = QStringLiteral("109/12/31");
}  // namespace

TQUERYPFORM::TQUERYPFORM(QWidget* parent)
    : TForm(parent), query_(std::make_unique<TQuery>()), source_(std::make_unique<TDataSource>()) {
    SetName(QStringLiteral("QUERYPFORM"));
    SetCaption(QStringLiteral("查詢單號"));
    SetPosition(poScreenCenter);
    resize(627, 400);
    Query1 = query_.get();
    // Searches run on the company database name.
    Query1->SetDatabaseName(QStringLiteral("ZELVAR"));
    source_->SetDataSet(Query1);

    auto* box = new QGroupBox(QStringLiteral("查詢條件"), this);
    auto* grid = new QGridLayout(box);
    noLabel_ = new QLabel(QStringLiteral("單 號"), box);
    dateLabel_ = new QLabel(QStringLiteral("日 期"), box);
    EditW1 = NewNamed<TEditW>("EditW1", box);
    EditW2 = NewNamed<TEditW>("EditW2", box);
    MaskEditW1 = NewNamed<TMaskEditW>("MaskEditW1", box);
    MaskEditW2 = NewNamed<TMaskEditW>("MaskEditW2", box);
    for (TMaskEditW* m : {MaskEditW1, MaskEditW2}) {
        m->SetEditMask(kDateMask);
        m->setMaxLength(9);
    }
    BitBtn1 = NewNamed<QPushButton>("BitBtn1", QStringLiteral("執行查詢"), box);
    BitBtn1->setFocusPolicy(Qt::ClickFocus);  // out of the tab order; Enter reaches it by code
    // Clicking and Enter reach the button; BitBtn1Click is reached through its clicked signal.
    BitBtn1->setAutoDefault(true);
    AddRangeRow(grid, 0, noLabel_, EditW1, EditW2);
    AddRangeRow(grid, 1, dateLabel_, MaskEditW1, MaskEditW2);
    // The button spans both condition rows in column 4.
    grid->addWidget(BitBtn1, 0, 4, 2, 1);

    DBCtrlGrid1 = NewNamed<TDBGRIDW>("DBCtrlGrid1", this);
    DBCtrlGrid1->SetDataSource(source_.get());
    DBCtrlGrid1->SetReadOnly(true);
    DBCtrlGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBCtrlGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBCtrlGrid1->horizontalHeader()->setStretchLastSection(true);
    QPalette p = DBCtrlGrid1->palette();
    p.setColor(QPalette::Highlight, QColor(0, 0, 255));
    p.setColor(QPalette::HighlightedText, Qt::white);
    DBCtrlGrid1->setPalette(p);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(DBCtrlGrid1, 1);
    setTabOrder(EditW1, EditW2);
    setTabOrder(EditW2, MaskEditW1);
    setTabOrder(MaskEditW1, MaskEditW2);
    setTabOrder(MaskEditW2, DBCtrlGrid1);

    // Enter moves focus to next. Setting key to 0 keeps the key from being handled any further.
    const auto enterTo = [](int& key, QWidget* next) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        next->setFocus(Qt::TabFocusReason);
        key = 0;
    };
    EditW1->OnKeyDown = [this, enterTo](int& key, Qt::KeyboardModifiers) { enterTo(key, EditW2); };
    EditW2->OnKeyDown = [this, enterTo](int& key, Qt::KeyboardModifiers) {
        // With an end number typed, Enter skips the dates and goes to the search button. Left
        // empty, it goes on to the date range.
        enterTo(key, EditW2->Text().isEmpty() ? static_cast<QWidget*>(MaskEditW1) : BitBtn1);
    };
    MaskEditW1->OnKeyDown = [this, enterTo](int& key, Qt::KeyboardModifiers) {
        enterTo(key, MaskEditW2);
    };
    MaskEditW2->OnKeyDown = [this, enterTo](int& key, Qt::KeyboardModifiers) {
        enterTo(key, BitBtn1);
    };
    // Leaving the first number copies it into the second, so by default the search finds that
    // single number.
    EditW1->OnExit = [this] { EditW2->SetText(EditW1->Text()); };
    MaskEditW1->OnExit = [this] {
        // A first date of "001/01/01" is not copied; any other first date also becomes the end
        // date.
        if (MaskEditW1->Text() != QStringLiteral("001/01/01"))
            MaskEditW2->SetText(MaskEditW1->Text());
    };
    connect(BitBtn1, &QPushButton::clicked, this, Application::Guarded([this] { BitBtn1Click(); }));
    DBCtrlGrid1->OnDblClick = [this] { choose(); };
    DBCtrlGrid1->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        key = 0;
        choose();
    };
    OnShow = [this] { FormShow(); };
}

// source_ is destroyed with the members, before the base QWidget deletes the grid. Detaching first
// keeps the grid from holding a pointer to a freed source.
TQUERYPFORM::~TQUERYPFORM() { DBCtrlGrid1->SetDataSource(nullptr); }

QString TQUERYPFORM::DefaultFromDate() { return QStringLiteral("080/01/01"); }

// The fixed end of the range hid every later document; today keeps current ones in.
QString TQUERYPFORM::DefaultToDate(const QDate& today) {
    const QString now = RocToday(today);
    // The comparison is textual: "113/05/01" is later than "109/12/31", so that today is used.
    return now > kLastFixedDate ? now : kLastFixedDate;
}

QString TQUERYPFORM::noteField() const {
    return NoteFieldName.isEmpty() ? QStringLiteral("NOTE") : NoteFieldName;
}

// Done once when the dialog comes up (not on every activation: coming back from a message box
// must not undo what the user typed).
void TQUERYPFORM::FormShow() {
    noLabel_->setText(NoCaption);
    dateLabel_->setText(DateCaption);
    std::vector<DBGridColumn> cols;
    // Empty captions fall back to the dialog's own column titles. The key column is 110 wide, the
    // date 100, the name 220 and the note 160.
    cols.emplace_back(KeyFieldName, NoCaption.isEmpty() ? QStringLiteral("單  號") : NoCaption,
                      110);
    cols.emplace_back(DateFieldName,
                      DateCaption.isEmpty() ? QStringLiteral("日   期") : DateCaption, 100);
    cols.emplace_back(NameFieldName,
                      NameCaption.isEmpty() ? QStringLiteral("成   品") : NameCaption, 220);
    cols.emplace_back(noteField(), NoteCaption.isEmpty() ? QStringLiteral("備    註") : NoteCaption,
                      160);
    DBCtrlGrid1->SetColumns(cols);
    MaskEditW1->SetText(DefaultFromDate());
    MaskEditW2->SetText(DefaultToDate(QDate::currentDate()));
    // Only the first line of Query1 is kept, read when the dialog is shown. The caller must fill
    // it before showing, and every search rebuilds from this line, so conditions never pile up
    // across searches.
    baseSQL_ = Query1->SQL().Count() > 0 ? Query1->SQL()[0] : QString();
    // Chosen starts false on each show, so closing without a choice leaves it false and ResultKey
    // as preset.
    Chosen = false;
    EditW1->setFocus();
}

void TQUERYPFORM::BitBtn1Click() {
    WaitCursor wait(Application::crSQLWait);
    Query1->Close();
    TStringList& sql = Query1->SQL();
    sql.Clear();
    sql.Add(baseSQL_);
    // Typed values are bound, never pasted into the statement.
    QList<QPair<QString, QString>> binds;
    const auto condition = [&](const QString& field, const char* op, const QString& name,
                               const QString& value) {
        // For example, a key field PNO with "A001" typed adds " AND PNO>=:NOFROM" bound to A001.
        // The base statement must end in a WHERE clause for AND to follow.
        sql.Add(QStringLiteral(" AND %1%2:%3").arg(field, QLatin1String(op), name));
        binds.append({name, value});
    };
    if (!EditW1->Text().isEmpty())
        condition(KeyFieldName, ">=", QStringLiteral("NOFROM"), EditW1->Text());
    if (!EditW2->Text().isEmpty())
        condition(KeyFieldName, "<=", QStringLiteral("NOTO"), EditW2->Text());
    // A cleared date box shows the mask's empty text and adds no condition.
    const QString emptyDate = MaskEditW1->Mask().EmptyText();
    if (MaskEditW1->Text() != emptyDate)
        condition(DateFieldName, ">=", QStringLiteral("DATEFROM"), MaskEditW1->Text());
    if (MaskEditW2->Text() != emptyDate)
        condition(DateFieldName, "<=", QStringLiteral("DATETO"), MaskEditW2->Text());
    sql.Add(QStringLiteral(" ORDER BY %1 DESC").arg(KeyFieldName));
    // Parameters are set only after the statement is complete, since the query finds them in its
    // text.
    for (const auto& [name, value] : binds) Query1->ParamByName(name)->SetAsString(value);
    Query1->Open();
    DBCtrlGrid1->setFocus();
}

void TQUERYPFORM::choose() {
    Chosen = true;
    ResultKey.clear();
    // With no open query or no rows, Chosen is still true but ResultKey is empty.
    if (Query1->Active() && !Query1->IsEmpty())
        ResultKey = Query1->FieldByName(KeyFieldName)->AsString();
    SetModalResult(mrOk);
    // The modal result ends a modal run; a dialog shown modelessly has to be closed explicitly.
    if (!Modal()) Close();
}
