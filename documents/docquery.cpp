// The field-choice search: the statement builder, the value row and the "多功查詢" dialog.
#include "documents/docquery.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/maskeditw.h"
#include "core/rocdate.h"
#include "documents/docform.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"

namespace {
// The date boxes' edit mask; its nine places match the max length of 9 set on both boxes for a
// date range.
const QString kDateMask = QStringLiteral("!999/99/99;1;_");

// Code and id fields are picked from a list loaded into cbText, not typed, and their value travels
// in TSearchValue::code.
bool IsList(TMatch m) { return m == TMatch::Code || m == TMatch::Id; }
}  // namespace

// Puts a backslash before each backslash, % and _ so typed text matches literally under ESCAPE
// '\'. For example, "A_1%" becomes "A\_1\%", and a prefix search then binds "A\_1\%%".
QString LikeText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// The statement is built as selectFrom, then lineJoin for line fields, then where, then the
// field's condition, then the order. Every condition starts with " AND ", so search.where must
// already end in a clause that can take one. A field index out of range adds no condition at all,
// and a sort index out of range falls back to defaultSort.
TBuiltQuery BuildSearch(const TDocSearch& search, int field, const TSearchValue& value, int sort) {
    TBuiltQuery q;
    const TSearchField* f =
        field >= 0 && field < int(search.fields.size()) ? &search.fields[size_t(field)] : nullptr;
    // The file's planner, knowing nothing of how few rows a typed start matches, would rather walk
    // the whole index that gives the order than sort them: the documents are found apart (OFFSET
    // keeps the subquery whole on either engine) through the searched column's index, then sorted.
    // A DISTINCT goes out with the sort: inside, it has the planner walk the unique key of the
    // document's number (rows in its order are told apart cheaply) past the search index.
    const bool apart = f && f->match == TMatch::Prefix;
    q.sql = search.selectFrom;
    // For a prefix search only: the body is wrapped as "SELECT * FROM (" ... " LIMIT -1 OFFSET 0)"
    // with the ORDER BY outside it.
    if (apart) {
        static const QRegularExpression distinct(QStringLiteral("^\\s*SELECT\\s+DISTINCT\\s+"),
                                                 QRegularExpression::CaseInsensitiveOption);
        // A leading DISTINCT is taken off the inner select and put on the outer one. For example,
        // "SELECT DISTINCT a FROM t ..." becomes "SELECT DISTINCT * FROM (SELECT a FROM t ...
        // LIMIT -1 OFFSET 0) ORDER BY ...".
        const auto d = distinct.match(q.sql);
        if (d.hasMatch()) q.sql.replace(0, d.capturedLength(), QStringLiteral("SELECT "));
        q.sql.prepend(d.hasMatch() ? QStringLiteral("SELECT DISTINCT * FROM (")
                                   : QStringLiteral("SELECT * FROM ("));
    }
    // Only fields on the lines join the lines, since a document can match through several of its
    // lines.
    if (f && f->onLines) q.sql += QLatin1Char(' ') + search.lineJoin;
    q.sql += QLatin1Char(' ') + search.where;
    if (f) {
        const QString& col = f->column;
        switch (f->match) {
            case TMatch::Prefix:
                // Prefix binds the escaped text with a trailing %, so "IN01" finds every number
                // starting "IN01".
                q.sql += QStringLiteral(" AND %1 LIKE :V ESCAPE '\\'").arg(col);
                q.params.push_back({"V", LikeText(value.text) + QLatin1Char('%')});
                break;
            case TMatch::Contains:
                // Contains puts % on both sides of the escaped text.
                q.sql += QStringLiteral(" AND %1 LIKE :V ESCAPE '\\'").arg(col);
                q.params.push_back(
                    {"V", QLatin1Char('%') + LikeText(value.text) + QLatin1Char('%')});
                break;
            case TMatch::Equal:
                // Equal binds the text as typed, with no escaping, because no LIKE is involved.
                q.sql += QStringLiteral(" AND %1 = :V").arg(col);
                q.params.push_back({"V", value.text});
                break;
            case TMatch::DateRange:
                // Both ends are inclusive and bound as the raw box texts. Leaving the from-box
                // copies its date into the to-box, so by default the range covers one day.
                q.sql += QStringLiteral(" AND %1 BETWEEN :V1 AND :V2").arg(col);
                q.params.push_back({"V1", value.text});
                q.params.push_back({"V2", value.to});
                break;
            case TMatch::Code:
            case TMatch::Id:
                // An empty list leaves nothing to match: no document, and no error.
                if (!value.code.isValid() || value.code.isNull()) {
                    q.sql += QStringLiteral(" AND 1 = 0");
                } else {
                    q.sql += QStringLiteral(" AND %1 = :V").arg(col);
                    // An id is bound as a double and a code as a string, whatever type the list
                    // query returned.
                    q.params.push_back({"V", f->match == TMatch::Id
                                                 ? QVariant(value.code.toDouble())
                                                 : QVariant(value.code.toString())});
                }
                break;
        }
    }
    const QString order = sort >= 0 && sort < int(search.sorts.size())
                              ? search.sorts[size_t(sort)].orderBy
                              : search.defaultSort;
    // The subquery is closed before the order, so the sort runs on the matched documents only.
    if (apart) q.sql += QStringLiteral(" LIMIT -1 OFFSET 0)");
    q.sql += QLatin1Char(' ') + order;
    return q;
}

// Looks the sort up by caption; when captions repeat, the last one wins. An unknown caption gives
// -1 and so the default sort.
TBuiltQuery BuildSearch(const TDocSearch& search, int field, const TSearchValue& value,
                        const QString& sortCaption) {
    int sort = -1;
    for (size_t i = 0; i < search.sorts.size(); ++i)
        if (search.sorts[i].caption == sortCaption) sort = int(i);
    return BuildSearch(search, field, value, sort);
}

// --- the value row

TSearchRow::TSearchRow(QWidget* parent, const TDocSearch& search, const QStringList& sortCaptions)
    : search_(search) {
    // Every box is created on parent and is placed later by placeIn.
    cbSelFields = new QComboBox(parent);
    cbSelFields->setObjectName(QStringLiteral("cbSelFields"));
    for (const TSearchField& f : search.fields) cbSelFields->addItem(f.caption);
    cbText = new QComboBox(parent);
    cbText->setObjectName(QStringLiteral("cbText"));
    edtText1 = new TMaskEditW(parent);
    edtText1->setObjectName(QStringLiteral("edtText1"));
    edtText2 = new TMaskEditW(parent);
    edtText2->setObjectName(QStringLiteral("edtText2"));
    cbOrder = new QComboBox(parent);
    cbOrder->setObjectName(QStringLiteral("cbOrder"));
    // The order box shows the kind's sortCaptions, but build() matches its text against
    // search.sorts captions. A caption found only in sortCaptions therefore sorts by defaultSort.
    cbOrder->addItems(sortCaptions);
    cbSelFields->setCurrentIndex(0);
    cbOrder->setCurrentIndex(0);
    // Leaving the from-date makes a one-day range unless the to-date is changed after.
    edtText1->OnExit = [this] {
        if (edtText2->isVisible() || edtText2->isVisibleTo(edtText2->parentWidget()))
            edtText2->SetText(edtText1->Text());
    };
}

// The row takes five adjacent grid columns from col; the query dialog puts its buttons in columns
// 5 and 6.
void TSearchRow::placeIn(QGridLayout* grid, int row, int col) {
    grid->addWidget(cbSelFields, row, col);
    grid->addWidget(cbText, row, col + 1);
    grid->addWidget(edtText1, row, col + 2);
    grid->addWidget(edtText2, row, col + 3);
    grid->addWidget(cbOrder, row, col + 4);
}

const TSearchField& TSearchRow::field() const {
    // An empty field box gives index -1, which is clamped to 0, so search.fields must not be
    // empty.
    const int i = std::max(0, cbSelFields->currentIndex());
    return search_.fields[size_t(i)];
}

bool TSearchRow::textField() const {
    const TMatch m = field().match;
    return m == TMatch::Prefix || m == TMatch::Contains || m == TMatch::Equal;
}

// Resets the boxes for the chosen field. A list field fills cbText and codes_ in step, a date
// range puts today's date in both date boxes, and a text field clears the mask and the text.
void TSearchRow::cbSelFieldsChange(TDatabase& db) {
    const TSearchField& f = field();
    codes_.clear();
    cbText->clear();
    if (IsList(f.match)) {
        edtText1->setVisible(false);
        edtText2->setVisible(false);
        // The list statement's first column is the code kept in codes_, and its second, trimmed,
        // is the caption shown.
        const auto q = OpenBound(db, f.listSql);
        for (; !q->Eof(); q->Next()) {
            codes_ << q->Fields()[0]->AsVariant();
            cbText->addItem(q->Fields()[1]->AsString().trimmed());
        }
        cbText->setCurrentIndex(codes_.isEmpty() ? -1 : 0);
        cbText->setVisible(true);
        cbText->setFocus();
    } else if (f.match == TMatch::DateRange) {
        cbText->setVisible(false);
        const QString today = RocToday(QDate::currentDate());
        for (TMaskEditW* e : {edtText1, edtText2}) {
            e->SetEditMask(kDateMask);
            e->setMaxLength(9);
            e->SetText(today);
            e->setVisible(true);
        }
        edtText1->setFocus();
    } else {
        cbText->setVisible(false);
        edtText2->setVisible(false);
        edtText1->SetEditMask(QString());
        edtText1->setMaxLength(32767);
        edtText1->SetText(QString());
        edtText1->setVisible(true);
        edtText1->setFocus();
    }
}

void TSearchRow::chainKeys(QWidget* query) {
    EnterMovesTo(cbText, cbOrder);
    EnterMovesTo(cbOrder, query);
    // Enter moves the focus on and is consumed by zeroing the key; any other key is left alone.
    const auto enterTo = [](int& key, QWidget* next) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        next->setFocus(Qt::TabFocusReason);
        key = 0;
    };
    edtText1->OnKeyDown = [this, enterTo](int& key, Qt::KeyboardModifiers) {
        // Enter goes to the to-box when it is shown and otherwise straight to the order box.
        enterTo(key, edtText2->isVisibleTo(edtText2->parentWidget())
                         ? static_cast<QWidget*>(edtText2)
                         : static_cast<QWidget*>(cbOrder));
    };
    edtText2->OnKeyDown = [this, enterTo](int& key, Qt::KeyboardModifiers) {
        enterTo(key, cbOrder);
    };
}

TSearchValue TSearchRow::value() const {
    TSearchValue v;
    // Text is trimmed and upper-cased; date texts are taken untouched instead.
    v.text = edtText1->Text().trimmed().toUpper();
    if (field().match == TMatch::DateRange) {
        v.text = edtText1->Text();
        v.to = edtText2->Text();
    }
    const int i = cbText->currentIndex();
    // The code is set only for a list field whose chosen index falls inside codes_.
    if (IsList(field().match) && i >= 0 && i < codes_.size()) v.code = codes_[i];
    return v;
}

TBuiltQuery TSearchRow::build() const {
    return BuildSearch(search_, cbSelFields->currentIndex(), value(), cbOrder->currentText());
}

// --- the dialog

TDocQueryForm::TDocQueryForm(QWidget* parent, TDocQueryKind kind)
    : TForm(parent), kind_(std::move(kind)) {
    SetName(kind_.formName);
    SetCaption(kind_.caption);
    SetPosition(poScreenCenter);
    resize(738, 464);
    // Falls back to the database name "ZELVAR" when the program has no open database.
    const QString dbName = ProgramContext().database ? ProgramContext().database->DatabaseName()
                                                     : QStringLiteral("ZELVAR");
    qryMData.SetDatabaseName(dbName);
    qryDData.SetDatabaseName(dbName);

    auto* top = new QGridLayout;
    Search = new TSearchRow(this, kind_.search, kind_.sortCaptions);
    Search->placeIn(top, 0, 0);
    btnQuery = new QPushButton(QStringLiteral("查詢"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnExit = new QPushButton(QStringLiteral("離開"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    top->addWidget(btnQuery, 0, 5);
    top->addWidget(btnExit, 0, 6);

    DBGrid1 = new TDBGRIDW(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&sourceM_);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetColumns(kind_.docColumns);
    DBGridD = new TDBGRIDW(this);
    DBGridD->setObjectName(QStringLiteral("DBGridD"));
    DBGridD->SetDataSource(&sourceD_);
    DBGridD->SetReadOnly(true);
    DBGridD->SetColumns(kind_.lineColumns);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 3);
    // With side columns, a second lines grid shows the same lines source beside the first grid.
    if (kind_.sideColumns.empty()) {
        layout->addWidget(DBGridD, 2);
    } else {
        DBGridD2 = new TDBGRIDW(this);
        DBGridD2->setObjectName(QStringLiteral("DBGridD2"));
        DBGridD2->SetDataSource(&sourceD_);
        DBGridD2->SetReadOnly(true);
        DBGridD2->SetColumns(kind_.sideColumns);
        auto* lines = new QHBoxLayout;
        lines->addWidget(DBGridD, 1);
        lines->addWidget(DBGridD2, 1);
        layout->addLayout(lines, 2);
    }

    Search->chainKeys(btnQuery);
    connect(
        Search->cbSelFields, &QComboBox::currentIndexChanged, this,
        Application::Guarded([this] { Search->cbSelFieldsChange(*ProgramContext().database); }));
    connect(btnQuery, &QPushButton::clicked, this,
            Application::Guarded([this] { btnQueryClick(); }));
    // Leaving through this button clears ChosenNo, so RunDocQuery returns empty.
    connect(btnExit, &QPushButton::clicked, this, [this] {
        ChosenNo.clear();
        Close();
    });
    // A null field means the current document row changed, so that document's lines are reopened.
    sourceM_.OnDataChange = [this](TDataSource*, TField* field) {
        if (!field) openLines();
    };
    DBGrid1->OnDblClick = [this] { choose(); };
    DBGrid1->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        key = 0;
        choose();
    };
    OnShow = [this] { FormShow(); };
}

// The grids and the callback are detached first, so they stop using the sources and queries while
// the members are being destroyed.
TDocQueryForm::~TDocQueryForm() {
    DBGrid1->SetDataSource(nullptr);
    DBGridD->SetDataSource(nullptr);
    if (DBGridD2) DBGridD2->SetDataSource(nullptr);
    sourceM_.OnDataChange = nullptr;
}

// Each showing starts again from the first field and the first sort, with no chosen number.
void TDocQueryForm::FormShow() {
    Search->cbSelFields->setCurrentIndex(0);
    Search->cbOrder->setCurrentIndex(0);
    Search->cbSelFieldsChange(*ProgramContext().database);
    ChosenNo.clear();
}

void TDocQueryForm::btnQueryClick() {
    // For a text field with an empty box, the search runs only after the user confirms it.
    if (Search->textField() && Search->edtText1->Text().trimmed().isEmpty() &&
        MessageDlg(kEmptyTextQuestion, mtConfirmation, {mbOK, mbCancel}) != mrOk)
        return;
    const TBuiltQuery q = Search->build();
    // The lines are closed before the documents, so they never outlive the row they belong to.
    qryDData.Close();
    qryMData.Close();
    qryMData.SQL().Clear();
    qryMData.SQL().Add(q.sql);
    for (const auto& [name, value] : q.params) qryMData.ParamByName(name)->SetValue(value);
    qryMData.Open();
    // This call is explicit because reopening the documents is not relied on to fire the
    // row-change callback.
    openLines();
    DBGrid1->setFocus();
}

// The lines follow the current document row.
void TDocQueryForm::openLines() {
    qryDData.Close();
    // No documents, or no open query, leaves the lines closed.
    if (!qryMData.Active() || qryMData.IsEmpty()) return;
    qryDData.SQL().Clear();
    qryDData.SQL().Add(kind_.linesSql);
    qryDData.ParamByName(QStringLiteral("NO"))
        ->SetAsString(qryMData.FieldByName(kind_.noField)->AsString());
    qryDData.Open();
}

// Double-click and Enter both end up here; with no row, the dialog stays open.
void TDocQueryForm::choose() {
    if (!qryMData.Active() || qryMData.IsEmpty()) return;
    ChosenNo = qryMData.FieldByName(kind_.noField)->AsString();
    Close();
}

// Returns the chosen number, or an empty string when the dialog closed without a choice.
QString RunDocQuery(const TDocQueryKind& kind) {
    auto* dialog = CreateForm<TDocQueryForm>(nullptr, kind);
    dialog->ShowModal();
    const QString chosen = dialog->ChosenNo;
    dialog->Free();
    return chosen;
}
