// What the tests of the document query and print screens share: the pages a sheet prints as
// plain values, the numbers a built search finds, and the hooks that catch the messages and the
// previews instead of showing them.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/maskeditw.h"
#include "documents/docprint.h"
#include "documents/docquery.h"
#include "planrecorder.h"
#include "platform/report/reportcontext.h"
#include "platform/report/reportsink.h"
#include "platform/ui/messagebox.h"

// What each page of a sheet shows: lines, whether "以下空白" and the totals print, the page text.
struct PrintedPage {
    int lines = 0;
    bool blankNote = false;
    QString total;  // MONEYA as printed; empty when blank
    QString page;   // "n/m" of the document
    QStringList texts;
};

// Which bands count as lines: the document sheets print their lines as sub-details; the sheets
// of one band a line (the sales return sheet) as details.
enum class LineBands { SubDetail, AlsoDetail };

class PageSink : public ReportSink {
  public:
    explicit PageSink(LineBands lineBands) : lineBands_(lineBands) {}
    std::vector<PrintedPage> pages;
    void beginPage(const ReportContext&) override { pages.emplace_back(); }
    void placeBand(const ReportBand& band, double, const ReportContext& c, Layer layer) override {
        PrintedPage& p = pages.back();
        if (band.kind() == ReportBand::Kind::SubDetail ||
            (lineBands_ == LineBands::AlsoDetail && band.kind() == ReportBand::Kind::Detail))
            ++p.lines;
        if (band.kind() == ReportBand::Kind::SubDetailFooter) p.blankNote = true;
        if (layer == Layer::Drawings) return;
        for (const auto& item : band.items()) {
            if (!item->isText() || !item->visible) continue;
            const QString text = c.textOf(*item, band);
            p.texts << text;
            if (item->name == QLatin1String("MONEYA")) p.total = text;
            if (item->kind == ReportItem::Kind::SystemValue &&
                item->system == ReportItem::System::GroupPageOfCount)
                p.page = text.mid(item->text.size());
        }
    }

  private:
    LineBands lineBands_;
};

inline std::vector<PrintedPage> Pages(ReportDocument& document,
                                      LineBands lineBands = LineBands::SubDetail) {
    PageSink sink(lineBands);
    document.render(sink);
    return sink.pages;
}

// Line numbers SUBNO, one letter a line.
inline const char kLineLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The values of field in the rows q finds, in order.
inline QStringList FoundValues(TDatabase& db, const TBuiltQuery& q, const QString& field) {
    QStringList out;
    for (auto r = OpenBound(db, q.sql, q.params); !r->Eof(); r->Next())
        out << r->FieldByName(field)->AsString();
    return out;
}

// Every field of searches matched by its start, run in each of its sorts with a start typed in
// lower case: the plans that read a grown table whole (a shop's documents are to be found by the
// start of a number through an index, on either engine). alsoSmall: code tables the statements
// join.
inline QStringList PrefixSearchScans(TDatabase& db, const std::vector<TDocSearch>& searches,
                                     const QStringList& alsoSmall) {
    PlanRecorder recorder(PlanRecorder::Values::Bound);
    for (const TDocSearch& s : searches)
        for (size_t f = 0; f < s.fields.size(); ++f) {
            if (s.fields[f].match != TMatch::Prefix) continue;
            for (int sort = 0; sort < std::max(1, int(s.sorts.size())); ++sort) {
                const TBuiltQuery q = BuildSearch(s, int(f), {QStringLiteral("c0")}, sort);
                OpenBound(db, q.sql, q.params);
            }
        }
    return recorder.Count() ? recorder.FullScans(alsoSmall) : QStringList{"nothing was run"};
}

// The sheet of kind for the one document numbered no, as pages.
inline std::vector<PrintedPage> PrintOne(TDatabase& db, const TDocPrintKind& kind,
                                         const QString& no, TSheetLayout layout,
                                         const TSheetOptions& options, LineBands lineBands) {
    TSheetRows rows = LoadSheetRows(db, kind, BuildSearch(kind.search, 0, {no}, 0));
    return Pages(*BuildDocSheet(kind, layout, options, rows)->document, lineBands);
}

// Puts ctx in as the program's context for company 001, answers every message box with answer_
// (keeping its text in messages_) and keeps each print screen's sheet in printed_; remove()
// puts back what was there.
class PrintScreenHooks {
  protected:
    void install(const CoreContext& ctx, LineBands lineBands) {
        savedContext_ = ProgramContext();
        ProgramContext() = ctx;
        LoginCompID = QStringLiteral("001");
        previousHook_ = SetMessageBoxHook([this](const MessageBoxRequest& r) {
            messages_ << r.text;
            return answer_;
        });
        TDocPrintForm::PreviewHook = [this, lineBands](ReportDocument& d) {
            printed_.push_back(Pages(d, lineBands));
        };
    }
    // Each document is found by its number in its query dialog, and its print screen prints it
    // with the number on the first page.
    void expectFoundAndPrinted(const std::vector<std::pair<TDocQueryKind, const char*>>& queries,
                               const std::vector<std::pair<TDocPrintKind, const char*>>& prints) {
        for (const auto& [kind, no] : queries) {
            SCOPED_TRACE(no);
            auto* dialog = CreateForm<TDocQueryForm>(nullptr, kind);
            dialog->Show();
            dialog->FormShow();
            dialog->Search->edtText1->SetText(QString::fromUtf8(no));
            dialog->btnQueryClick();
            EXPECT_EQ(dialog->qryMData.RecordCount(), 1);
            dialog->Free();
        }
        for (const auto& [kind, no] : prints) {
            SCOPED_TRACE(no);
            printed_.clear();
            auto* screen = CreateForm<TDocPrintForm>(nullptr, kind);
            screen->DocNo = QString::fromUtf8(no);
            screen->Show();
            screen->FormShow();
            EXPECT_EQ(screen->qryMData.RecordCount(), 1);
            screen->btnPrintClick();
            screen->Free();
            ASSERT_EQ(printed_.size(), 1u);
            ASSERT_FALSE(printed_[0].empty());
            EXPECT_TRUE(printed_[0][0].texts.join(QLatin1Char('|')).contains(QString::fromUtf8(no)))
                << printed_[0][0].texts.join('|').toStdString();
        }
    }
    void remove() {
        TDocPrintForm::PreviewHook = nullptr;
        SetMessageBoxHook(previousHook_);
        ProgramContext() = savedContext_;
    }

    CoreContext savedContext_;
    MessageBoxHook previousHook_;
    int answer_ = IDOK;
    QStringList messages_;
    std::vector<std::vector<PrintedPage>> printed_;
};
