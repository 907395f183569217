// The settlement voucher finders' screen.
#include "accounts/qrymoneyform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/digitlimit.h"
#include "platform/ui/newnamed.h"

namespace {

// Every grid is read-only and selects whole rows, so a double-click or Enter acts on a voucher
// rather than a cell; rows arrive only through fill.
QTableWidget* newGrid(QWidget* parent, const QString& name, const QStringList& titles) {
    auto* grid = new QTableWidget(0, titles.size(), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(titles);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

// Fills a grid with the rows of a statement, the columns in order.
void fill(QTableWidget* grid, const QString& sql, const BoundParams& params) {
    // Clearing first means a statement with no rows leaves the grid empty instead of keeping the
    // previous voucher's rows.
    grid->setRowCount(0);
    // A database error is not caught here. It reaches the caller, and SearchClick is the one
    // caller that catches it.
    auto q = OpenBound(*ProgramContext().database, sql, params);
    for (q->First(); !q->Eof(); q->Next()) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        // Bounded by both counts. A statement with more fields than titles drops the extra fields,
        // and one with fewer leaves the trailing cells without an item.
        for (int c = 0; c < q->FieldCount() && c < grid->columnCount(); ++c)
            grid->setItem(row, c, new QTableWidgetItem(q->Fields()[c]->AsString()));
    }
}

}  // namespace

TQrySettleForm::TQrySettleForm(const TFinderKind& kind, QWidget* parent)
    : TForm(parent), kind_(kind) {
    SetCaption(kind.caption);
    resize(1000, 640);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    FieldBox = NewNamed<QComboBox>("FieldBox", this);
    Edit1 = NewNamed<QLineEdit>("Edit1", this);
    Edit2 = NewNamed<QLineEdit>("Edit2", this);
    // Both amount edits get a limit with an empty caption. FieldChanged gives them the field's
    // caption once an amount range is chosen.
    amountLimits_[0] = DigitLimit::MaskDigits(Edit1, QString());
    amountLimits_[1] = DigitLimit::MaskDigits(Edit2, QString());
    KindBox = NewNamed<QComboBox>("KindBox", this);
    OrderBox = NewNamed<QComboBox>("OrderBox", this);
    SearchButton = NewNamed<QPushButton>("SearchButton", QStringLiteral("查詢"), this);
    ExitButton = NewNamed<QPushButton>("ExitButton", QStringLiteral("離開"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{FieldBox, Edit1, Edit2, KindBox, OrderBox,
                                                      SearchButton, ExitButton})
        bar->addWidget(w);
    layout->addLayout(bar);
    const bool r = kind.receivable;
    const QString in = r ? QStringLiteral("收款") : QStringLiteral("付款");
    const QString out = r ? QStringLiteral("付款") : QStringLiteral("收款");
    QStringList inTitles = {in + "方式", in + "金額", "銀行", "支票號碼",
                            "兌現日期",  "備註",      "帳號"};
    QStringList outTitles = {out + "方式", out + "金額", "銀行", "支票號碼",
                             "兌現日期",   "備註",       "帳號"};
    // On the receivable side both money grids gain the deposit and advance number columns,
    // matching the two extra fields that ShowDetails selects only on that side.
    if (r)
        inTitles << "訂金單號"
                 << "預收單號",
            outTitles << "訂金單號"
                      << "預收單號";
    VoucherGrid = newGrid(this, "VoucherGrid",
                          {"沖帳單號", "沖帳日期", "CUSFACID", "客戶編號", "客戶名稱", "聯絡人"});
    // Column 2 holds the partner's id. It stays hidden but is still read by Choose into
    // ResultCusfacID, so the search statement must keep it third.
    VoucherGrid->setColumnHidden(2, true);
    InGrid = newGrid(this, "InGrid", inTitles);
    DocGrid =
        newGrid(this, "DocGrid", {r ? "銷貨單號" : "進貨單號", r ? "沖銷單金額" : "沖進單金額"});
    OffsetGrid = newGrid(this, "OffsetGrid",
                         r ? QStringList{"銷貨單號", "銷退單", "金額", "方式"}
                           : QStringList{"進貨單號", "進退單", "金額", "方式"});
    OutGrid = newGrid(this, "OutGrid", outTitles);
    ReturnGrid =
        newGrid(this, "ReturnGrid", {r ? "銷退單號" : "進退單號", r ? "沖銷退金額" : "沖進退金額"});
    auto* grids = new QGridLayout;
    const QStringList captions =
        r ? QStringList{"沖帳單主檔資料",     "【收款】明細", "  己沖【銷貨單】",
                        "【銷貨】沖【銷退】", "【付款】明細", " 己沖【銷退單】"}
          : QStringList{"沖帳單主檔資料",     "【付款】明細", "  己沖【進貨單】",
                        "【進貨】沖【進退】", "【收款】明細", " 己沖【進退單】"};
    const QList<QTableWidget*> all = {VoucherGrid, InGrid,  DocGrid,
                                      OffsetGrid,  OutGrid, ReturnGrid};
    // The six grids fill two rows of three in the order of `all`, with captions at the same index.
    // For example, i = 4 (OutGrid) lands at row 4 / 3 = 1, column 4 % 3 = 1.
    for (int i = 0; i < all.size(); ++i) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QPushButton(captions[i], this));  // a caption, no action
        column->addWidget(all[i]);
        grids->addLayout(column, i / 3, i % 3);
    }
    // Stretch 1 gives the extra height to the grids rather than to the search bar.
    layout->addLayout(grids, 1);

    for (const TFinderField& f : kind.fields) FieldBox->addItem(f.item);
    OrderBox->addItems(kind.orders);
    connect(FieldBox, &QComboBox::currentIndexChanged, this, [this] { FieldChanged(); });
    connect(SearchButton, &QPushButton::clicked, this, [this] { SearchClick(); });
    connect(ExitButton, &QPushButton::clicked, this, [this] { ExitClick(); });
    connect(VoucherGrid, &QTableWidget::cellDoubleClicked, this, [this] { Choose(); });
    // The lambda takes only the new row. Moving across columns of the same row reloads the same
    // details, and an emptied grid reports row -1, which clears them.
    connect(VoucherGrid, &QTableWidget::currentCellChanged, this,
            [this](int row) { ShowDetails(row); });
    // Finishing Edit1 copies its value into Edit2 while a range is shown, so typing one value
    // searches that single value: entering 500 gives 500 to 500.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] {
        if (Edit2->isVisible()) Edit2->setText(Edit1->text());
    });
    // The filter turns Enter on these four widgets into moving focus along the bar, or into
    // choosing on the list.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, OrderBox, VoucherGrid})
        w->installEventFilter(this);
    // Runs on each showing, so an earlier choice is never handed back by a later showing.
    OnShow = [this] { FormShow(); };
}

void TQrySettleForm::FormShow() {
    FieldBox->setCurrentIndex(0);
    OrderBox->setCurrentIndex(0);
    FieldChanged();
    // The results start empty, so closing without choosing leaves them empty.
    ResultNo.clear();
    ResultCusfacID.clear();
    ResultCusfacNo.clear();
    ResultCorp.clear();
}

void TQrySettleForm::FieldChanged() {
    // An index of -1 (no selection, e.g. while the box is refilled) is read as the first field.
    const int at = std::max(0, FieldBox->currentIndex());
    const TFinderField& f = kind_.fields.at(at);
    // Edit1 shows for every entry but a money kind, Edit2 only for the two ranges, and KindBox
    // only for a money kind.
    Edit1->setVisible(f.entry != TFinderField::MoneyKind);
    Edit2->setVisible(f.entry == TFinderField::DateRange || f.entry == TFinderField::AmountRange);
    KindBox->setVisible(f.entry == TFinderField::MoneyKind);
    switch (f.entry) {
        case TFinderField::Text:
            Edit1->setInputMask(QString());
            Edit1->clear();
            Edit1->setFocus();
            break;
        // Both ends of a date range start at today, so a search without typing finds today's
        // vouchers.
        case TFinderField::DateRange: {
            const QString today = NormRocDate(DateStrToRoc(ProgramContext().today()));
            for (QLineEdit* e : {Edit1, Edit2}) {
                e->setInputMask(QStringLiteral("999/99/99;_"));
                e->setText(today);
            }
            Edit1->setFocus();
            break;
        }
        case TFinderField::AmountRange:
            for (QLineEdit* e : {Edit1, Edit2}) {
                e->setInputMask(QStringLiteral("999999999;_"));
                e->setText(QStringLiteral("0"));
            }
            // The caption is the item's text after its last 】, e.g. "【收款】金額" gives "金額". An item
            // with no 】 keeps its whole text.
            for (DigitLimit* limit : amountLimits_) limit->SetCaption(f.item.section(u'】', -1));
            Edit1->setFocus();
            break;
        case TFinderField::MoneyKind: {
            // kindCodes_ stays parallel to KindBox: the name at index i has the code at index i.
            // The list is read again each time a money kind is chosen.
            KindBox->clear();
            kindCodes_.clear();
            auto q = OpenBound(*ProgramContext().database,
                               QStringLiteral("Select WayNo, WayName From %1 Order by WayNo ")
                                   .arg(kind_.kindTable));
            for (q->First(); !q->Eof(); q->Next()) {
                kindCodes_ << q->Fields()[0]->AsString();
                KindBox->addItem(q->Fields()[1]->AsString());
            }
            KindBox->setCurrentIndex(0);
            KindBox->setFocus();
            break;
        }
    }
}

void TQrySettleForm::SearchClick() {
    const int field = std::max(0, FieldBox->currentIndex());
    const TFinderField& f = kind_.fields.at(field);
    // Only an empty text search asks first, and any answer but OK abandons it. Date, amount and
    // money kind searches run at once.
    if (f.entry == TFinderField::Text && Edit1->text().trimmed().isEmpty() &&
        MessageBox(kind_.emptyQuestion, kProductName, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const TFinderSearch s =
        BuildFinderSearch(kind_, field, Edit1->text().trimmed(), Edit2->text().trimmed(),
                          kindCodes_.value(KindBox->currentIndex()), OrderBox->currentIndex());
    try {
        fill(VoucherGrid, s.sql, s.params);
    } catch (const EDatabaseError& e) {
        // On a database error the message is shown and the details are not reloaded.
        ShowMessage(e.Message());
        return;
    }
    // Selecting the first found voucher shows its details at once. When nothing was found,
    // ShowDetails gets -1 and the detail grids are emptied.
    if (VoucherGrid->rowCount() > 0) VoucherGrid->setCurrentCell(0, 0);
    ShowDetails(VoucherGrid->currentRow());
}

void TQrySettleForm::ShowDetails(int row) {
    // With no row or no number cell, every detail statement is bound to an empty number.
    const QString no =
        row >= 0 && VoucherGrid->item(row, 0) ? VoucherGrid->item(row, 0)->text() : QString();
    const bool r = kind_.receivable;
    // The receivable side reads PAYWAYS2 and the G tables, and the payable side reads PAYWAYS1 and
    // the P tables. Only the receivable side adds the two deposit and advance columns.
    const QString moneyKinds = r ? QStringLiteral("PAYWAYS2") : QStringLiteral("PAYWAYS1");
    const QString deposit = r ? QStringLiteral(", L.PREGETTNO, L.PREGETNO") : QString();
    const QString inTable = r ? QStringLiteral("GMONEYG") : QStringLiteral("PMONEYG");
    const QString outTable = r ? QStringLiteral("GMONEYP") : QStringLiteral("PMONEYP");
    // The inner join lists only lines whose MONEYTYPE has a row in the money kind table. The grid
    // shows the kind's name rather than its code.
    auto money = [&](const QString& table) {
        return QStringLiteral(
                   "SELECT W.WAYNAME, L.MONEYA, L.BANK, L.CHECKNO, L.CHECKDATE, L.NOTE, "
                   "L.ACCOUNT%1 FROM %2 L INNER JOIN %3 W ON L.MONEYTYPE = W.WAYNO "
                   "WHERE L.%4 = :NO ORDER BY L.SQNO")
            .arg(deposit, table, moneyKinds, kind_.noField);
    };
    const BoundParams p = {{"NO", no}};
    fill(InGrid, money(inTable), p);
    fill(OutGrid, money(outTable), p);
    fill(DocGrid,
         QStringLiteral("SELECT %1, MONEYA FROM %2 WHERE %3 = :NO ORDER BY SQNO")
             .arg(r ? "OUTNO" : "INNO", r ? "GMONEYO" : "PMONEYI", kind_.noField),
         p);
    fill(ReturnGrid,
         QStringLiteral("SELECT %1, MONEYA FROM %2 WHERE %3 = :NO ORDER BY SQNO")
             .arg(r ? "OUTBNO" : "INBNO", r ? "GMONEYOB" : "PMONEYIB", kind_.noField),
         p);
    // The offset grid always takes its kind names from PAYWAYS2, on either side, and has no ORDER
    // BY.
    fill(OffsetGrid,
         QStringLiteral("SELECT B.%1, B.%2, B.MONEYA, W.WAYNAME FROM %3 B INNER JOIN PAYWAYS2 W "
                        "ON B.MONEYTYPE = W.WAYNO WHERE B.%4 = :NO")
             .arg(r ? "OUTNO" : "INNO", r ? "OUTBNO" : "INBNO", r ? "GMONEYB" : "PMONEYB",
                  kind_.noField),
         p);
}

void TQrySettleForm::Choose() {
    const int row = VoucherGrid->currentRow();
    // A double-click or Enter on an empty list, or on a row without a number, hands nothing back.
    if (row < 0 || !VoucherGrid->item(row, 0)) return;
    ResultNo = VoucherGrid->item(row, 0)->text();
    auto text = [this, row](int col) {
        return VoucherGrid->item(row, col) ? VoucherGrid->item(row, col)->text() : QString();
    };
    ResultCusfacID = text(2);
    ResultCusfacNo = text(3);
    ResultCorp = text(4);
    // A modal finder ends with mrOk so the caller reads the four results. Otherwise the form just
    // closes.
    if (Modal())
        SetModalResult(mrOk);
    else
        Close();
}

void TQrySettleForm::ExitClick() {
    // All four results are cleared so the caller sees that nothing was chosen.
    ResultNo.clear();
    ResultCusfacID.clear();
    ResultCusfacNo.clear();
    ResultCorp.clear();
    if (Modal())
        SetModalResult(mrCancel);
    else
        Close();
}

bool TQrySettleForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter walks Edit1, then Edit2 (taking Edit1's value), then OrderBox, then
            // SearchButton. When Edit2 is hidden, Edit1 goes straight to OrderBox.
            if (watched == Edit1) {
                if (Edit2->isVisible()) {
                    Edit2->setText(Edit1->text());
                    Edit2->setFocus();
                } else {
                    OrderBox->setFocus();
                }
            } else if (watched == Edit2) {
                OrderBox->setFocus();
            } else if (watched == OrderBox) {
                SearchButton->setFocus();
            } else if (watched == VoucherGrid) {
                Choose();
            }
            // Every Enter on the four filtered widgets is consumed here, even one that moved
            // nothing, so it never reaches the widget's own handling.
            return true;
        }
    }
    // Every other event goes on to TForm's filter.
    return TForm::eventFilter(watched, event);
}
