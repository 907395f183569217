// The sales return sheet: the selection of returns, the sheet and the condition dialog.
#include "sales/qpg5form.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/maskeditw.h"
#include "core/reportset.h"
#include "core/rocdate.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"
#include "reports/sheetoutput.h"

namespace {

// The report-set key that FormCreate and btnSaveSetClick use to read the file code and the
// signature line, and to save the signature line.
const QString kSetCode = QStringLiteral("G5");
// The height of one printed row. The header cells, column rows, detail rows and footer rows are
// all laid out in multiples of it.
constexpr double kRow = 5.0;

const ReportFont& Font() {
    static const ReportFont font(QStringLiteral("新細明體"), 9);
    return font;
}

// A date box left at its blank mask names no date.
QString DateOrEmpty(const QString& d) {
    // A blank mask such as "  /  /  " loses its slashes and trims to empty, so the result is empty
    // and Pg5HeaderQuery adds no condition for that side. A filled date comes back trimmed, with
    // its slashes kept.
    return QString(d).remove(QLatin1Char('/')).trimmed().isEmpty() ? QString() : d.trimmed();
}

// The payment term as the sheet words it.
QString WayText(const QString& code) {
    // The code is trimmed and upper-cased first, so " c" prints as cash. Any code other than C, A,
    // M or O, including an empty one, prints as "Local L/C".
    const QString c = code.trimmed().toUpper();
    if (c == QLatin1String("C")) return QStringLiteral("現金");
    if (c == QLatin1String("A")) return QStringLiteral("貨到幾日");
    if (c == QLatin1String("M")) return QStringLiteral("月結");
    if (c == QLatin1String("O")) return QStringLiteral("其他");
    return QStringLiteral("Local L/C");
}

QString NoteFirstLine(const QString& note) {
    // Only the note's first line fits its footer cell. split always returns at least one element,
    // so constFirst is defined even for an empty note.
    return note.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))).constFirst();
}

QString NumberText(const QVariant& v) {
    // An invalid or null value prints blank instead of 0.
    if (!v.isValid() || v.isNull()) return {};
    return FloatToStr(v.toDouble());
}

}  // namespace

QString Pg5Amount(double value) {
    // Rounds to whole money and right-justifies to ten characters so the footer totals line up,
    // e.g. 12345.6 gives "    12,346".
    return FormatFloat(QStringLiteral("#,##0"), std::round(value)).rightJustified(10);
}

TBuiltQuery Pg5HeaderQuery(const TPg5Selection& s) {
    TBuiltQuery q;
    const auto bound = [&](const char* column, const char* op, const char* name,
                           const QString& value) {
        if (value.trimmed().isEmpty()) return;
        q.sql +=
            QStringLiteral(" AND OUTDATB.%1 %2 :%3")
                .arg(QString::fromUtf8(column), QString::fromUtf8(op), QString::fromUtf8(name));
        q.params.push_back({QString::fromUtf8(name), value.trimmed()});
    };
    // Single mode inner-joins the lines, so a return without lines yields no number at all.
    // DISTINCT folds the one row per line back into a single number.
    if (s.mode == TPg5Selection::Single) {
        q.sql = QStringLiteral(
            "SELECT DISTINCT OUTDATB.OUTBNO FROM OUTDATB "
            "INNER JOIN OUTDATBS ON OUTDATB.OUTBNO = OUTDATBS.OUTBNO "
            "INNER JOIN CUSFAC ON OUTDATB.CUSFACID = CUSFAC.CUSFACID "
            "WHERE OUTDATB.OUTBNO = :NO");
        q.params.push_back({"NO", s.no.trimmed()});
        return q;
    }
    // "WHERE 1 = 1" lets every optional condition start with AND, whichever of them are present.
    q.sql = QStringLiteral(
        "SELECT OUTDATB.OUTBNO FROM OUTDATB "
        "INNER JOIN CUSFAC ON OUTDATB.CUSFACID = CUSFAC.CUSFACID WHERE 1 = 1");
    switch (s.mode) {
        case TPg5Selection::Numbers:
            bound("OUTBNO", ">=", "F", s.from);
            bound("OUTBNO", "<=", "T", s.to);
            break;
        case TPg5Selection::Dates:
            bound("OUTBDATE", ">=", "F", DateOrEmpty(s.from));
            bound("OUTBDATE", "<=", "T", DateOrEmpty(s.to));
            break;
        // Customer number and date must each match exactly when given. With both blank, every
        // return is listed in number order.
        case TPg5Selection::CustomerDate:
            bound("CUSFACNO", "=", "C", s.customer);
            bound("OUTBDATE", "=", "D", DateOrEmpty(s.date));
            break;
        // Never reached, because Single has already returned above.
        case TPg5Selection::Single:
            break;
    }
    q.sql += QStringLiteral(" ORDER BY OUTDATB.OUTBNO");
    return q;
}

std::unique_ptr<TPg5Sheet> BuildPg5Sheet(TDatabase& db, const QString& no, const TPg5Options& o) {
    auto sheet = std::make_unique<TPg5Sheet>();
    // The return form never writes the uniform number, the invoice address or the delivery
    // address: the customer's own values print, as the form shows them.
    const auto head = OpenBound(
        db,
        QStringLiteral(
            "SELECT OUTB.OUTBNO, OUTB.OUTNO, OUTB.OUTBDATE, OUTB.CUSFACNO, CUS.CORP, CUS.UNIFORM, "
            "OUTB.BILLCORP, CUS.BIADDRESS, CUS.TELNUM1, CUS.TRADDRESS, OUTB.NOTE, OUTB.TAX, "
            "OUTB.DISCOUNT, OUTB.NAME1, OUTB.BILLNO, OUTB.VOUCHERNO, SALES.NAMEA, OUTB.PAYWAY "
            "FROM OUTDATB OUTB INNER JOIN CUSFAC CUS ON OUTB.CUSFACID = CUS.CUSFACID "
            "LEFT JOIN SALES ON SALES.SALESID = OUTB.SALESID WHERE OUTB.OUTBNO = :NO"),
        {{"NO", no}});
    // An unknown number gives an empty map. Every text() is then empty and no lines are read, and
    // with printWhenEmpty off the sheet has no page.
    const QVariantMap h = head->Eof() ? QVariantMap() : RowByName(*head);
    const auto text = [&](const char* f) { return h.value(QString::fromUtf8(f)).toString(); };

    // The lines as entered (unit, quantity and price of that unit); the amount and the totals
    // from the stored base quantity and price. A line whose goods is gone still prints.
    sheet->lines = MemoryDataSource(
        {"GOODSNO", "GOODSNAME", "FORMATA", "UNIT", "QTY", "PRICE", "DISCOUNT", "AMOUNT", "NOTE"});
    double sum = 0;
    if (!h.isEmpty()) {
        // The unit falls back to the goods' UNIT3 when the line's unit is empty or null. Quantity
        // and price fall back to the base values when QTYU or PRICEU is null. The amount always
        // comes from the base values: qty 3, price 200 and discount 90 give 3*200*90/100 = 540.
        const auto lines = OpenBound(
            db,
            QStringLiteral(
                "SELECT L.GOODSNO, L.GOODSNAME, L.FORMATA, "
                "COALESCE(NULLIF(L.UNIT, ''), G.UNIT3), COALESCE(L.QTYU, L.QTY), "
                "COALESCE(L.PRICEU, L.PRICE), L.DISCOUNT, L.QTY*L.PRICE*L.DISCOUNT/100, L.NOTE "
                "FROM OUTDATBS L LEFT JOIN GOODS G ON L.GOODSID = G.GOODSID "
                "WHERE L.OUTBNO = :NO ORDER BY L.SUBNO, L.SQNO"),
            {{"NO", no}});
        for (; !lines->Eof(); lines->Next()) {
            QVariantList row;
            // Columns are copied by position, so the select list must keep the order of the nine
            // MemoryDataSource columns.
            for (int i = 0; i < 9; ++i) row << lines->Fields()[i]->AsVariant();
            // Column 7 is AMOUNT, and its sum is the pre-tax total shown in the footer.
            sum += row[7].toDouble();
            sheet->lines.addRow(row);
        }
    }
    // TAX is read as a percentage of the line sum: a sum of 10000 at TAX 5 gives 500, and the
    // total prints as 10500.
    const double tax = h.value("TAX").toDouble() * sum / 100;

    Report& r = sheet->report;
    r.caption = QStringLiteral("銷退單");
    r.page = PageSetup::a4().withMargins(10, 10, 10, 10);
    r.printWhenEmpty = false;  // a return without lines prints no page
    // The page header and footer print on every page, the first and last included.
    r.pageHeaderOnFirstPage = r.pageFooterOnLastPage = true;
    r.setSource(&sheet->lines);
    const double width = r.page.contentWidth();

    ReportBand& ph = r.pageHeader();
    ph.addLabel(0, 0, width, 4,
                QStringLiteral("製表日期：") + DateStrToRoc(o.today) +
                    QStringLiteral("　　製表人員：") + LoginUserName +
                    QStringLiteral("　　檔案名稱：") + o.fileCode + QStringLiteral("　　"),
                ReportFont(QStringLiteral("新細明體"), 8), Qt::AlignRight | Qt::AlignVCenter)
        .name = QStringLiteral("PAGEHEAD");
    ph.addLabel(0, 5, width, 7, LoginCompName, ReportFont(QStringLiteral("標楷體"), 14, true),
                Qt::AlignCenter)
        .name = QStringLiteral("COMPANY");
    ph.addLabel(0, 12, width, 7, QStringLiteral("【 銷 退 單 】"),
                ReportFont(QStringLiteral("標楷體"), 14, true), Qt::AlignCenter)
        .name = QStringLiteral("TITLE");
    // The customer and return cells start at 20, below the title row that ends at 19.
    const double top = 20;
    const auto cell = [&](double x, double y, double w, const QString& caption, const QString& v,
                          const char* name) {
        // y is a row index, not a position: y = 3 places the cell at 20 + 3*5 = 35.
        ph.addLabel(x, top + y * kRow, w, kRow, caption + v, Font()).name = QString::fromUtf8(name);
    };
    cell(0, 0, 45, QStringLiteral("客戶編號："), text("CUSFACNO"), "CUSFACNO");
    cell(45, 0, 40, QStringLiteral("統一編號："), text("UNIFORM"), "UNIFORM");
    cell(85, 0, 50, QStringLiteral("電話："), text("TELNUM1"), "TELNUM1");
    cell(0, 1, 135, QStringLiteral("客戶名稱："), text("CORP"), "CORP");
    cell(0, 2, 135, QStringLiteral("發票抬頭："), text("BILLCORP"), "BILLCORP");
    cell(0, 3, 135, QStringLiteral("交貨地址："), text("TRADDRESS"), "TRADDRESS");
    cell(0, 4, 135, QStringLiteral("發票地址："), text("BIADDRESS"), "BIADDRESS");
    cell(140, 0, 50, QStringLiteral("銷貨單號："), text("OUTNO"), "OUTNO");
    cell(140, 1, 50, QStringLiteral("銷退單號："), text("OUTBNO"), "OUTBNO");
    cell(140, 2, 50, QStringLiteral("銷退日期："), text("OUTBDATE"), "OUTBDATE");
    // The page number sits on row 3 of the right-hand column, under the return date.
    ph.addSystemValue(140, top + 3 * kRow, 50, kRow, ReportItem::System::PageNumber,
                      QStringLiteral("頁　　次："), Font())
        .name = QStringLiteral("PAGENO");
    // Five rows of cells below top: 20 + 25 + 1 = 46.
    ph.height = top + 5 * kRow + 1;

    // Columns: caption, field, width, number mask (empty: text), amount column.
    const struct {
        const char* caption;
        const char* field;
        double width;
        const char* mask;
        bool amount;
    } cols[] = {{"產品編號", "GOODSNO", 26, nullptr, false},
                {"產品名稱", "GOODSNAME", 44, nullptr, false},
                {"單位", "UNIT", 12, nullptr, false},
                {"數量", "QTY", 16, "#,##0.##", false},
                {"單價", "PRICE", 18, "#,##0.##", true},
                {"折扣(%)", "DISCOUNT", 14, "0.##", false},
                {"金額", "AMOUNT", 22, "#,##0", true},
                {"備　　　　　註", "NOTE", 38, nullptr, false}};
    ReportBand& ch = r.columnHeader();
    // The column header holds the caption row and the rule row, plus a "產品規格" row when the format
    // prints. Likewise the detail band adds a FORMATA row under the goods name.
    ch.height = 2 * kRow + 1 + (o.printFormat ? kRow : 0);
    ReportBand& d = r.detail();
    d.height = kRow + 1 + (o.printFormat ? kRow : 0);
    double x = 0;
    for (const auto& c : cols) {
        const bool number = c.mask != nullptr;
        const Qt::Alignment align =
            number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        // PRICE and AMOUNT hide their caption, rule and value when amounts are not printed. x
        // still advances by their width, so the other columns keep their places.
        const bool shown = !c.amount || o.printAmounts;
        const QString field = QString::fromUtf8(c.field);
        ReportItem& head = ch.addLabel(x + 0.5, 0.5, c.width - 1, kRow,
                                       QString::fromUtf8(c.caption), Font(), align);
        head.name = QStringLiteral("HEAD_") + field;
        head.visible = shown;
        if (field == QLatin1String("GOODSNAME") && o.printFormat)
            ch.addLabel(x + 0.5, 0.5 + kRow, c.width - 1, kRow, QStringLiteral("產品規格"), Font());
        // Every column's rule of "＝" on one row, under the goods' format (規格) caption when it
        // shows.
        const int marks = std::max(1, int((c.width - 1) / 3.2));
        // Placing the rule at ch.height - kRow - 0.5 puts it on the band's last row, which is the
        // third row when the format caption shows.
        ch.addLabel(x, ch.height - kRow - 0.5, c.width - 1, kRow, QString(marks, QChar(0xFF1D)),
                    Font())
            .visible = shown;
        ReportItem& v = d.addField(x + 0.5, 0.5, c.width - 1, kRow, field,
                                   number ? QString::fromUtf8(c.mask) : QString(), Font(), align);
        v.name = field;
        v.visible = shown;
        if (field == QLatin1String("GOODSNAME") && o.printFormat)
            d.addField(x + 0.5, 0.5 + kRow, c.width - 1, kRow, QStringLiteral("FORMATA"), {},
                       Font())
                .name = QStringLiteral("FORMATA");
        // The eight widths add up to 190, the left edge of the next column each time.
        x += c.width;
    }

    ReportBand& f = r.pageFooter();
    f.addLine(0, 0.5, width, 0.5, Qt::DashLine);
    const auto foot = [&](double fx, int row, double w, const QString& caption, const QString& v,
                          const char* name) -> ReportItem& {
        ReportItem& item = f.addLabel(fx, 1.5 + row * kRow, w, kRow, caption + v, Font());
        item.name = QString::fromUtf8(name);
        return item;
    };
    foot(0, 0, 80, QStringLiteral("備註："), NoteFirstLine(text("NOTE")), "NOTE");
    // The tax rate is printed as stored, followed by a percent sign, e.g. 5 gives "5%".
    foot(80, 0, 28, QStringLiteral("稅率："), NumberText(h.value("TAX")) + QStringLiteral("%"),
         "TAX");
    // The header discount of a return is an amount, not a rate.
    foot(108, 0, 32, QStringLiteral("折 扣："),
         FormatFloat(QStringLiteral("#,##0.##"), h.value("DISCOUNT").toDouble()), "DISCOUNT");
    foot(0, 1, 40, QStringLiteral("聯絡人："), text("NAME1"), "NAME1");
    foot(40, 1, 40, QStringLiteral("發 票："), text("BILLNO"), "BILLNO");
    foot(80, 1, 60, QStringLiteral("傳票號碼："), text("VOUCHERNO"), "VOUCHERNO");
    foot(0, 2, 80, QStringLiteral("業務員："), text("NAMEA"), "SALESNAME");
    const struct {
        const char* caption;
        double value;
        const char* name;
    } totals[] = {{"總 金 額：", sum, "SUM"},
                  {"加 值 稅：", tax, "TAXMONEY"},
                  {"含稅總計：", sum + tax, "TOTAL"}};
    int row = 0;
    // The three totals fill rows 0–2 of the footer's right-hand column, and the payment term
    // follows on row 3. Each caption and value is hidden when amounts are off.
    for (const auto& t : totals) {
        ReportItem& caption =
            f.addLabel(140, 1.5 + row * kRow, 20, kRow, QString::fromUtf8(t.caption), Font());
        caption.visible = o.printAmounts;
        ReportItem& value = f.addLabel(160, 1.5 + row * kRow, 30, kRow, Pg5Amount(t.value), Font(),
                                       Qt::AlignRight | Qt::AlignVCenter);
        value.name = QString::fromUtf8(t.name);
        value.visible = o.printAmounts;
        ++row;
    }
    foot(140, 3, 50, QStringLiteral("付款方式："), WayText(text("PAYWAY")), "PAYWAY");
    // The signature rule goes below the four footer rows: 1.5 + 20 + 1 = 22.5.
    const double signTop = 1.5 + 4 * kRow + 1;
    f.addLine(0, signTop, width, signTop);
    f.addLabel(0, signTop + 1, width, kRow, o.signLine, Font()).name = QStringLiteral("SIGNLINE");
    // The footer ends one unit below the signature text: 22.5 + 1 + 5 + 1 = 29.5.
    f.height = signTop + 1 + kRow + 1;

    sheet->document = std::make_unique<ReportDocument>(r);
    // The document is prepared before returning, so callers can test pageCount and skip a return
    // that produced no page.
    sheet->document->prepare();
    return sheet;
}

// --- the dialog

TQPG5FORM::TQPG5FORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("QPG5FORM"));
    SetCaption(QStringLiteral("列印條件"));
    auto* layout = new QVBoxLayout(this);
    auto* signRow = new QHBoxLayout;
    edtSign = NewNamed<QLineEdit>("edtSign", this);
    btnSaveSet = NewNamed<QPushButton>("btnSaveSet", QStringLiteral("儲存設定"), this);
    // The button stays disabled until the signature text is edited by hand. textEdited does not
    // fire on setText, so loading the saved text leaves it off.
    btnSaveSet->setEnabled(false);
    signRow->addWidget(new QLabel(QStringLiteral("簽名欄"), this));
    signRow->addWidget(edtSign, 1);
    signRow->addWidget(btnSaveSet);
    layout->addLayout(signRow);

    addRunChoice(this, layout, QStringLiteral("銷退單號"), QStringLiteral("銷退日期"),
                 QStringLiteral("客戶編號"));

    auto* checks = new QHBoxLayout;
    chkAmounts = new QCheckBox(QStringLiteral("列印金額"), this);
    chkFormat = new QCheckBox(QStringLiteral("列印產品規格"), this);
    chkAmounts->setChecked(true);
    chkFormat->setChecked(true);
    checks->addWidget(chkAmounts);
    checks->addWidget(chkFormat);
    checks->addStretch(1);
    layout->addLayout(checks);

    auto* buttons = new QHBoxLayout;
    btnPrint = NewNamed<QPushButton>("btnPrint", QStringLiteral("列　　印"), this);
    btnSave = NewNamed<QPushButton>("btnSave", QStringLiteral("存　　檔"), this);
    btnExit = NewNamed<QPushButton>("btnExit", QStringLiteral("離　　開"), this);
    buttons->addStretch(1);
    for (QPushButton* b : {btnPrint, btnSave, btnExit}) buttons->addWidget(b);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // Every radio toggle re-runs showGroups, so only the group of the checked mode stays visible.
    for (QRadioButton* b : {rbSingle, rbContinuous, rbNumbers, rbDates, rbPartnerDate})
        connect(b, &QRadioButton::toggled, this, [this] { showGroups(); });
    connect(edtSign, &QLineEdit::textEdited, this, [this] { btnSaveSet->setEnabled(true); });
    connect(btnSaveSet, &QPushButton::clicked, this,
            Application::Guarded([this] { btnSaveSetClick(); }));
    connect(btnPrint, &QPushButton::clicked, this,
            Application::Guarded([this] { btnPrintClick(); }));
    connect(btnSave, &QPushButton::clicked, this, Application::Guarded([this] { btnSaveClick(); }));
    connect(btnExit, &QPushButton::clicked, this, [this] { Close(); });
    SetDefaultCloseAction(caFree);
    SetWindowState(wsMaximized);
    OnCreate = [this] { FormCreate(); };
    showGroups();
}

void TQPG5FORM::FormCreate() {
    // Without a database, the file code and signature stay empty.
    if (!ProgramContext().database) return;
    TDatabase& db = *ProgramContext().database;
    // FileCode reaches every sheet's page header through options().
    FileCode = ReportSetText(db, kSetCode, kReportSetFileCode).trimmed();
    edtSign->setText(ReportSetText(db, kSetCode, kReportSetSignature));
    btnSaveSet->setEnabled(false);
}

// The shipped database has no "G5" rows: the first save makes the signature row.
void TQPG5FORM::btnSaveSetClick() {
    TDatabase& db = *ProgramContext().database;
    // The signature is saved inside a transaction, and the button is disabled again afterwards.
    WithTransaction(db,
                    [&] { SaveReportSetText(db, kSetCode, kReportSetSignature, edtSign->text()); });
    btnSaveSet->setEnabled(false);
}

void TQPG5FORM::showGroups() {
    singleGroup_->setVisible(rbSingle->isChecked());
    continuousGroup_->setVisible(rbContinuous->isChecked());
}

TPg5Selection TQPG5FORM::selection() const {
    TPg5Selection s;
    // Single mode sets only the number and leaves mode at the TPg5Selection default. If none of
    // the three range buttons is checked, the customer-and-date branch is taken.
    if (rbSingle->isChecked()) {
        s.no = edtNo->text();
    } else if (rbNumbers->isChecked()) {
        s.mode = TPg5Selection::Numbers;
        s.from = edtNoFrom->text();
        s.to = edtNoTo->text();
    } else if (rbDates->isChecked()) {
        s.mode = TPg5Selection::Dates;
        s.from = edtDateFrom->Text();
        s.to = edtDateTo->Text();
    } else {
        s.mode = TPg5Selection::CustomerDate;
        s.customer = edtPartner->text();
        s.date = edtPartnerDate->Text();
    }
    return s;
}

TPg5Options TQPG5FORM::options() const {
    TPg5Options o;
    o.printAmounts = chkAmounts->isChecked();
    o.printFormat = chkFormat->isChecked();
    o.signLine = edtSign->text();
    o.fileCode = FileCode;
    // options() is called per sheet, so the print date and checkboxes are read anew for each
    // return.
    o.today = QDate::currentDate();
    return o;
}

void TQPG5FORM::btnPrintClick() {
    TDatabase& db = *ProgramContext().database;
    // Continuous printing asks for confirmation first; any answer but OK prints nothing.
    if (rbContinuous->isChecked() &&
        MessageDlg(kContinuousQuestion, mtConfirmation, {mbOK, mbCancel}) != mrOk)
        return;
    const TBuiltQuery q = Pg5HeaderQuery(selection());
    QStringList numbers;
    // All numbers are collected before any sheet is built.
    for (auto heads = OpenBound(db, q.sql, q.params); !heads->Eof(); heads->Next())
        numbers << heads->Fields()[0]->AsString();
    for (const QString& no : numbers) {
        const auto sheet = BuildPg5Sheet(db, no, options());
        ReportDocument& document = *sheet->document;
        if (document.pageCount() == 0) continue;  // a return without lines prints nothing
        // In single mode, the first return that has pages is previewed (or handed to PreviewHook),
        // and the loop ends there.
        if (rbSingle->isChecked()) {
            if (PreviewHook) {
                PreviewHook(document);
            } else {
                ReportPreview preview(document, this);
                preview.setWindowTitle(sheet->report.caption);
                preview.exec();
            }
            return;
        }
        // When PrintHook is set, each document goes to it instead of a printer.
        if (PrintHook) {
            PrintHook(document);
            continue;
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(document.report().documentTitle());
        QString error;
        // A failed print stops the whole run. A message appears only when the printer reports
        // error text.
        if (!ReportPrinter::print(document, printer, &error)) {
            if (!error.isEmpty()) ShowMessage(error);
            return;
        }
    }
}

void TQPG5FORM::btnSaveClick() {
    // Saving works only for one return, so continuous mode is refused with a message.
    if (rbContinuous->isChecked()) {
        ShowMessage(kNoContinuousSave);
        return;
    }
    TDatabase& db = *ProgramContext().database;
    const TBuiltQuery q = Pg5HeaderQuery(selection());
    const auto heads = OpenBound(db, q.sql, q.params);
    // Only the first return the query lists is saved; with no match nothing happens.
    if (heads->Eof()) return;  // nothing to save
    const QString no = heads->Fields()[0]->AsString();
    QString fileName;
    if (SaveNameHook) {
        fileName = SaveNameHook();
    } else {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The dialog suggests XLS, and the filters offer Excel or text.
        dialog.setDefaultSuffix(QStringLiteral("XLS"));
        dialog.setNameFilters(
            {QStringLiteral("EXCEL檔 (*.XLS)"), QStringLiteral("文字檔 (*.TXT)")});
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            fileName = dialog.selectedFiles().constFirst();
    }
    // A cancelled dialog, or a hook returning an empty name, stops before any sheet is built.
    if (fileName.isEmpty()) return;
    const auto sheet = BuildPg5Sheet(db, no, options());
    QString error;
    if (!SheetOutput::ExportText(*sheet->document, fileName, &error)) ShowMessage(error);
}
