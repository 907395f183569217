// The inquiry and quotation sheet: its variants, the selection of documents, the sheet and the
// condition dialog.
#include "purchasing/qpg45form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/displayformats.h"
#include "core/floatedit.h"
#include "core/mainglobals.h"
#include "core/maskeditw.h"
#include "core/reportset.h"
#include "core/rocdate.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"

namespace {

// Built once, on the first call, and shared afterwards. There are four variants: the inquiry, its
// reply, the quotation and its reply. Each reply copies its base and changes only the caption, the
// title, and the quantity and price columns, which go from TMP_QTYU/TMP_PRICEU to QTYU/PRICEU. The
// captions are what QpgVariantOf matches against the form's caption.
const std::vector<TQpgVariant>& Variants() {
    static const std::vector<TQpgVariant> variants = [] {
        TQpgVariant askQ{
            "詢價單列印詢價條件", "詢價單列印",     "QUERYA",     "QUERYS",     "QUERYNO",
            "QUERYDATE",          "【詢價單詢價】", "詢價單號：", "詢價日期：", "廠商編號：",
            "TMP_QTYU",           "TMP_PRICEU"};
        TQpgVariant replyQ = askQ;
        replyQ.caption = QStringLiteral("詢價單列印回覆條件");
        replyQ.title = QStringLiteral("【詢價單回覆】");
        replyQ.qtyField = QStringLiteral("QTYU");
        replyQ.priceField = QStringLiteral("PRICEU");
        TQpgVariant offer{
            "報價單列印報價條件", "報價單列印",     "QUOTE",      "QUOTES",     "QUOTENO",
            "QUOTEDATE",          "【報價單報價】", "報價單號：", "報價日期：", "客戶編號：",
            "TMP_QTYU",           "TMP_PRICEU"};
        TQpgVariant replyO = offer;
        replyO.caption = QStringLiteral("報價單列印回覆條件");
        replyO.title = QStringLiteral("【報價單回覆】");
        replyO.qtyField = QStringLiteral("QTYU");
        replyO.priceField = QStringLiteral("PRICEU");
        return std::vector<TQpgVariant>{askQ, replyQ, offer, replyO};
    }();
    return variants;
}

// The single font used for every ordinary text item on the sheet.
const ReportFont kText(QStringLiteral("新細明體"), 10);

}  // namespace

// Needs an exact match with one of the four captions. Any other caption gives nullptr, and
// btnPreviewClick then prints nothing.
const TQpgVariant* QpgVariantOf(const QString& caption) {
    for (const TQpgVariant& v : Variants())
        if (v.caption == caption) return &v;
    return nullptr;
}

// "WHERE 1 = 1" lets every condition start with AND. Table and column names are pasted in from the
// variant, and only the typed values are bound. For example, Numbers mode with from "Q1" and a
// blank to gives "... AND QUERYNO >= :F ORDER BY QUERYNO".
TBuiltQuery QpgHeaderQuery(const TQpgVariant& v, const TQpgSelection& s) {
    TBuiltQuery q;
    q.sql = QStringLiteral("SELECT * FROM %1 WHERE 1 = 1").arg(v.table);
    const auto bound = [&](const QString& column, const char* op, const char* name,
                           const QString& value) {
        // A blank bound adds no condition, so a range with both ends blank selects every document
        // of the table. The trimmed value is what gets bound.
        if (value.trimmed().isEmpty()) return;
        q.sql += QStringLiteral(" AND %1 %2 :%3")
                     .arg(column, QString::fromUtf8(op), QString::fromUtf8(name));
        q.params.push_back({QString::fromUtf8(name), value.trimmed()});
    };
    // A date box left at its blank mask names no date.
    const auto date = [](const QString& d) {
        // Text made only of slashes and blanks counts as no date. Any other text is passed on
        // unchanged, slashes included.
        return QString(d).remove(QLatin1Char('/')).trimmed().isEmpty() ? QString() : d;
    };
    switch (s.mode) {
        // Single mode always binds the number, even when it is empty. An empty number then matches
        // only a document whose number equals the empty text.
        case TQpgSelection::Single:
            q.sql += QStringLiteral(" AND %1 = :NO").arg(v.noField);
            q.params.push_back({"NO", s.no});
            break;
        case TQpgSelection::Numbers:
            bound(v.noField, ">=", "F", s.from);
            bound(v.noField, "<=", "T", s.to);
            break;
        case TQpgSelection::Dates:
            bound(v.dateField, ">=", "F", date(s.from));
            bound(v.dateField, "<=", "T", date(s.to));
            break;
        // The partner and the date are each optional. Leaving both blank selects every document.
        case TQpgSelection::PartnerDate:
            bound(QStringLiteral("CUSFACNO"), "=", "P", s.partner);
            bound(v.dateField, "=", "D", date(s.date));
            break;
    }
    q.sql += QStringLiteral(" ORDER BY %1").arg(v.noField);
    return q;
}

// Builds one sheet per document: it fills two in-memory sources, lays out a report in code, then
// creates and prepares its document. The report points into the sheet's own sources, so the sheet
// must outlive any use of its document.
std::unique_ptr<TQpgSheet> BuildQpgSheet(TDatabase& db, const TQpgVariant& v, const QString& no,
                                         const QString& signLine, const TQpgPaper& paper,
                                         const QDate& today) {
    auto sheet = std::make_unique<TQpgSheet>();
    // CUSFAC is joined by CUSFACNO rather than by id. The LEFT JOIN keeps the header even when the
    // partner is missing, in which case CORP comes back null.
    const auto head =
        OpenBound(db,
                  QStringLiteral("SELECT H.%2 AS NO, H.%3 AS DOCDATE, H.CUSFACNO AS CUSFACNO, "
                                 "H.VALIDDATE AS VALIDDATE, H.NOTE AS NOTE, CUS.CORP AS CORP "
                                 "FROM %1 H LEFT JOIN CUSFAC CUS ON CUS.CUSFACNO = H.CUSFACNO "
                                 "WHERE H.%2 = :NO")
                      .arg(v.table, v.noField, v.dateField),
                  {{"NO", no}});
    sheet->header = MemoryDataSource({"NO", "DOCDATE", "CUSFACNO", "VALIDDATE", "NOTE", "CORP"});
    // Only the first row is copied, by position in select order. An unknown number leaves the
    // header source empty.
    if (!head->Eof()) {
        QVariantList row;
        for (int i = 0; i < 6; ++i) row << head->Fields()[i]->AsVariant();
        sheet->header.addRow(row);
    }
    sheet->lines = MemoryDataSource(
        {"GOODSNO", "GOODSNAME", "FORMATA", "SUBNO", "UNIT", "QTY", "PRICE", "NOTE", "TMONEY"});
    // The quantity and price columns come from the variant: the asking variants read TMP_QTYU and
    // TMP_PRICEU, the replies QTYU and PRICEU.
    const auto lines = OpenBound(
        db,
        QStringLiteral("SELECT GO.GOODSNO, GO.GOODSNAME, GO.FORMATA, QUS.SUBNO, QUS.UNIT, "
                       "QUS.%3 AS QTY, QUS.%4 AS PRICE, QUS.NOTE FROM %1 QUS "
                       "INNER JOIN GOODS GO ON QUS.GOODSID = GO.GOODSID "
                       "WHERE QUS.%2 = :NO ORDER BY QUS.SUBNO")
            .arg(v.linesTable, v.noField, v.qtyField, v.priceField),
        {{"NO", no}});
    // The amount and the total are worked out here, not read from the table. A line of 2.5 at 10
    // gets 25, stored as the ninth column TMONEY. A null quantity or price converts to 0 and so
    // adds nothing.
    double total = 0;
    for (; !lines->Eof(); lines->Next()) {
        QVariantList row;
        for (int i = 0; i < 8; ++i) row << lines->Fields()[i]->AsVariant();
        const double amount = row[5].toDouble() * row[6].toDouble();
        total += amount;
        row << amount;
        sheet->lines.addRow(row);
    }

    Report& r = sheet->report;
    r.caption = v.sheetCaption;
    // The page is 210 mm wide. With 10 mm left and right margins that leaves the 190 mm used as
    // the width below. The length and the top and bottom margins come from the dialog.
    r.page = PageSetup::custom(210, paper.length).withMargins(paper.top, paper.bottom, 10, 10);
    r.printDate = DateStrToRoc(today);
    r.setSource(&sheet->lines);
    r.pageFooterOnLastPage = true;
    const double width = 190;
    ReportBand& ph = r.pageHeader();
    ph.height = 27;
    ph.addSystemValue(150, 0, 40, 5, ReportItem::System::Date, QStringLiteral("製表日期："), kText);
    ph.addSystemValue(150, 5, 40, 5, ReportItem::System::PageNumber, QStringLiteral("頁 次："),
                      kText);
    ph.addLabel(0, 0, width, 7, LoginCompName, ReportFont(QStringLiteral("標楷體"), 14, true),
                Qt::AlignHCenter | Qt::AlignTop);
    ph.addLabel(0, 6, 60, 6, v.title, ReportFont(QStringLiteral("標楷體"), 12, true)).name =
        QStringLiteral("TITLE");
    // value() reads the current row, so the single header row is selected before any header label
    // is built.
    sheet->header.first();
    const auto value = [&](const char* f) {
        return sheet->header.value(QString::fromUtf8(f)).toString();
    };
    ph.addLabel(0, 12.5, 70, 5, v.noLabel + value("NO"), kText);
    ph.addLabel(75, 12.5, 60, 5, v.dateLabel + value("DOCDATE"), kText);
    ph.addLabel(0, 17.5, 70, 5, v.partnerLabel + value("CUSFACNO"), kText);
    // The check is for a null CORP, not empty text. A partner whose name is empty still gets the
    // second form with nothing after it.
    const QString corp = value("CORP");
    // A partner no longer in CUSFAC leaves the design text.
    ph.addLabel(75, 17.5, 115, 5,
                sheet->header.value("CORP").isNull() ? QStringLiteral("貴  寶  號：")
                                                     : QStringLiteral("貴 寶 號：") + corp,
                kText);
    ph.addLabel(0, 22, 70, 5, QStringLiteral("有效日期：") + value("VALIDDATE"), kText);

    ReportBand& ch = r.columnHeader();
    ch.height = 7;
    ch.addFrame(0, 0.5, width, 6, Qt::DashDotLine);
    // Each column starts where the one before it ends, and the last ends at 170 + 20 = 190, the
    // full width.
    const struct {
        double x, w;
        const char* head;
        const char* field;
        bool right;
        int format;  // 0 text, 1 quantity, 2 money
    } cols[] = {{0, 26, "產 品 編 號", "GOODSNO", false, 0},
                {26, 44, "產   品   名   稱", "GOODSNAME", false, 0},
                {70, 34, "產   品   規   格", "FORMATA", false, 0},
                {104, 16, "數量", "QTY", true, 1},
                {120, 12, "單位", "UNIT", false, 0},
                {132, 18, "單 價", "PRICE", true, 2},
                {150, 20, "金   額", "TMONEY", true, 2},
                {170, 20, "《備註》", "NOTE", false, 0}};
    ReportBand& d = r.detail();
    d.height = 6;
    for (const auto& c : cols) {
        ch.addLabel(c.x + 0.5, 1, c.w - 1, 5, QString::fromUtf8(c.head), kText, Qt::AlignCenter);
        // A dividing line is drawn at the left edge of every column except the first, whose edge
        // is given by the frame.
        if (c.x > 0) {
            ch.addLine(c.x, 0.5, c.x, 6.5);
            d.addLine(c.x, 0, c.x, 6);
        }
        // A whole-number quantity format would print 2.5 as 3 beside its amount of 25: the
        // fraction stays when there is one.
        const QString qtyMask = QtyFmt.contains(QLatin1Char('.')) ? QtyFmt : QtyFmt + ".##";
        const QString mask = c.format == 1 ? qtyMask : c.format == 2 ? MoneyFmt : QString();
        d.addField(c.x + 0.8, 0.5, c.w - 1.6, 5, QString::fromUtf8(c.field), mask, kText,
                   c.right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter)
            .name = QString::fromUtf8(c.field);
    }
    ReportBand& sum = r.summary();
    sum.height = 22;
    sum.addFrame(0, 1, width, 20);
    sum.addLabel(2, 2, 20, 5, QStringLiteral("總 金 額："), kText);
    // The total is not a field of the lines source. It is formatted once, with MoneyFmt through a
    // throwaway ReportItem, and the result becomes this label's text.
    ReportItem& t = sum.addLabel(22, 2, 40, 5, QString(), kText);
    t.name = QStringLiteral("TOTAL");
    {
        ReportItem probe;
        probe.mask = MoneyFmt;
        t.text = probe.formatValue(total);
    }
    // Only the first line of the note is printed, trimmed.
    const QString note = value("NOTE").section(QLatin1Char('\n'), 0, 0).trimmed();
    sum.addLabel(2, 7.5, width - 4, 5, QStringLiteral("◎備 註：") + note, kText);
    sum.addLine(0, 13.5, width, 13.5, Qt::DotLine);
    sum.addLabel(2, 14.5, width - 4, 5, signLine, kText).name = QStringLiteral("SIGNLINE");
    // A document with no lines still prints its header, its total of 0 and its sign line.
    r.printWhenEmpty = true;
    // The document is prepared before the function returns, so callers only preview or print it.
    sheet->document = std::make_unique<ReportDocument>(r);
    sheet->document->prepare();
    return sheet;
}

// --- the dialog

TQPG45FORM::TQPG45FORM(QWidget* parent) : TSheetConditionForm(parent) {
    SetName(QStringLiteral("QPG45FORM"));
    SetCaption(QStringLiteral("列印條件"));
    auto* layout = new QVBoxLayout(this);
    auto* signRow = new QHBoxLayout;
    edtSign = NewNamed<QLineEdit>("edtSign", this);
    signRow->addWidget(new QLabel(QStringLiteral("簽名欄"), this));
    signRow->addWidget(edtSign, 1);
    layout->addLayout(signRow);

    // Sets up the run choice and its captions. showGroups and selection() read rbSingle,
    // rbContinuous, rbNumbers, rbDates, rbPartnerDate and their edit boxes.
    addRunChoice(this, layout, QStringLiteral("銷貨單號"), QStringLiteral("銷貨日期"),
                 QStringLiteral("客戶編號"));

    auto* paper = new QGroupBox(QStringLiteral("列印設定"), this);
    auto* paperRow = new QHBoxLayout(paper);
    feLength = new TFloatEdit(paper);
    feTop = new TFloatEdit(paper);
    feBottom = new TFloatEdit(paper);
    // Paper defaults in millimetres: 139.75 long, with top and bottom margins of 3 and 10. The
    // caption strings are UTF-8 literals and are converted with fromUtf8.
    const struct {
        TFloatEdit* e;
        const char* caption;
        double value;
    } sizes[] = {
        {feLength, "紙張長度", 139.75}, {feTop, "上邊界", 3.0}, {feBottom, "下邊界", 10.0}};
    for (const auto& s : sizes) {
        s.e->SetDigits(2);
        s.e->SetMin(0);
        s.e->SetMax(999999.999);
        s.e->SetValue(s.value);
        s.e->setToolTip(QStringLiteral("單位為公釐mm"));
        paperRow->addWidget(new QLabel(QString::fromUtf8(s.caption), paper));
        paperRow->addWidget(s.e);
    }
    layout->addWidget(paper);

    auto* buttons = new QHBoxLayout;
    btnPreview = NewNamed<QPushButton>("btnPreview", QStringLiteral("預覽列印"), this);
    btnExit = NewNamed<QPushButton>("btnExit", QStringLiteral("離　　開"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnPreview);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // Any toggle recomputes which boxes show. The call at the end of the constructor sets the
    // first state before any toggle happens.
    for (QRadioButton* b : {rbSingle, rbContinuous, rbNumbers, rbDates, rbPartnerDate})
        connect(b, &QRadioButton::toggled, this, [this] { showGroups(); });
    // The preview click runs through Application::Guarded.
    connect(btnPreview, &QPushButton::clicked, this,
            Application::Guarded([this] { btnPreviewClick(); }));
    connect(btnExit, &QPushButton::clicked, this, [this] { Close(); });
    SetDefaultCloseAction(caFree);
    // The signature is read when the form is created, and only when a database is open. Otherwise
    // the sign box stays empty.
    OnCreate = [this] { FormCreate(); };
    showGroups();
}

void TQPG45FORM::FormCreate() {
    if (ProgramContext().database)
        edtSign->setText(
            ReportSetText(*ProgramContext().database, QStringLiteral("G4"), kReportSetSignature));
}

// Each edit box is visible only while its own radio button is checked, and each group only while
// its button is.
void TQPG45FORM::showGroups() {
    singleGroup_->setVisible(rbSingle->isChecked());
    continuousGroup_->setVisible(rbContinuous->isChecked());
    edtNoFrom->setVisible(rbNumbers->isChecked());
    edtNoTo->setVisible(rbNumbers->isChecked());
    edtDateFrom->setVisible(rbDates->isChecked());
    edtDateTo->setVisible(rbDates->isChecked());
    edtPartner->setVisible(rbPartnerDate->isChecked());
    edtPartnerDate->setVisible(rbPartnerDate->isChecked());
}

// The caption must be set first, because btnPreviewClick picks the variant by this caption.
void TQPG45FORM::ShowFor(const QString& caption, const QString& docNo) {
    SetCaption(caption);
    edtNo->setText(docNo);
    SetWindowState(wsMaximized);
    Show();
}

// The mode is left at its default only in the single branch. Any state in which none of single,
// numbers or dates is checked falls into PartnerDate.
TQpgSelection TQPG45FORM::selection() const {
    TQpgSelection s;
    if (rbSingle->isChecked()) {
        s.no = edtNo->text().trimmed();
    } else if (rbNumbers->isChecked()) {
        s.mode = TQpgSelection::Numbers;
        s.from = edtNoFrom->text();
        s.to = edtNoTo->text();
    } else if (rbDates->isChecked()) {
        s.mode = TQpgSelection::Dates;
        s.from = edtDateFrom->Text();
        s.to = edtDateTo->Text();
    } else {
        s.mode = TQpgSelection::PartnerDate;
        s.partner = edtPartner->text();
        s.date = edtPartnerDate->Text();
    }
    return s;
}

// Finds the variant from the caption, lists the matching document numbers in number order, builds
// one sheet per number, then passes the documents on.
void TQPG45FORM::btnPreviewClick() {
    const TQpgVariant* variant = QpgVariantOf(Caption());
    if (!variant) return;
    TDatabase& db = *ProgramContext().database;
    const TBuiltQuery q = QpgHeaderQuery(*variant, selection());
    QStringList numbers;
    for (auto heads = OpenBound(db, q.sql, q.params); !heads->Eof(); heads->Next())
        numbers << heads->FieldByName(variant->noField)->AsString();
    // No matching documents means no hook call, no preview and no print.
    if (numbers.isEmpty()) return;  // nothing selected: nothing printed
    const TQpgPaper paper{feLength->Value(), feTop->Value(), feBottom->Value()};
    // The sheets live until their preview closes or their print ends.
    std::vector<std::unique_ptr<TQpgSheet>> sheets;
    std::vector<ReportDocument*> documents;
    for (const QString& no : numbers) {
        sheets.push_back(
            BuildQpgSheet(db, *variant, no, edtSign->text(), paper, QDate::currentDate()));
        documents.push_back(sheets.back()->document.get());
    }
    // When OutputHook is set, it receives every document, and there is no preview and no printer.
    if (OutputHook) {
        OutputHook(documents);
    } else if (documents.size() == 1) {
        ReportPreview preview(*documents.front(), this);
        preview.setWindowTitle(variant->sheetCaption);
        preview.exec();
    } else {
        QPrinter printer(QPrinter::HighResolution);
        QString error;
        // A message is shown only when printing fails and gives a non-empty error text.
        if (!ReportPrinter::print(documents, printer, &error) && !error.isEmpty())
            ShowMessage(error);
    }
}
