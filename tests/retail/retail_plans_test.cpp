// Every statement the tills run while a cashier waits (sign-in, a goods scanned or picked, a slip
// completed, edited, browsed and deleted, the simple till's checkout and close) reads by an index:
// no full scan of a table that grows with the shop's sales, goods or stock.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <map>

#include "planrecorder.h"
#include "platform/db/sqlite/sqlitehandle.h"
#include "retail/till/simpletill.h"
#include "retailfixture.h"

namespace {

using TillPlans = RetailFixture;

TEST_F(TillPlans, NoStatementOfTheTillScansAGrowingTable) {
    std::map<QString, QStringList> plans;
    zelvar::db::SetStatementHookForTesting(
        [&](const QString& sql, const QStringList& plan) { plans[sql] = plan; });
    signIn();
    ringUp({"G1", "P1", "F1"});
    sale_->FindGoodsInStore("G2");
    sale_->FindGoodsByPrefix("G");
    ASSERT_TRUE(sale_->Complete());
    ASSERT_TRUE(sale_->Edit());
    sale_->SetMember(true);
    ASSERT_TRUE(sale_->Complete());
    sale_->LoadLast();
    ASSERT_TRUE(sale_->Delete());
    // The simple till: a goods scanned, checked out with the shift's takings row, the shift
    // settled.
    TSimpleTill till(ctx_, TTillShift{shift_->CounterId(), shift_->RetailId(), 1});
    ASSERT_TRUE(till.Start());
    till.AddLine(till.Find("G1"), 1, 0, false, 100, QString());
    till.Sale().SetSalesperson(7, "王小明");
    till.Sale().SetTender(1, 100);
    ASSERT_TRUE(till.Checkout(nullptr, nullptr, QString()));
    till.CloseShift();
    TShiftRules next(ctx_);
    next.QueryCounter("收銀台");
    zelvar::db::SetStatementHookForTesting({});

    // Tables of a handful of rows that no shop grows: settings, counters, phrases, users.
    static const QStringList small = {"SYSTEMS",       "RECEIVECOUNTER", "PHRASE08",
                                      "PHRASE09",      "USERA",          "SQLITE_MASTER",
                                      "SQLITE_SCHEMA", "CONSTANT",       "PRAGMA_TABLE_INFO"};
    static const QRegularExpression scan(QStringLiteral("^SCAN (\\S+)(.*)$"));
    QStringList scans;
    for (const auto& [sql, plan] : plans) {
        const QStringList subqueries = PlanRecorder::MadeRows(plan);
        for (const QString& line : plan) {
            const auto m = scan.match(line);
            if (!m.hasMatch()) continue;
            const QString table = m.captured(1).section(QLatin1Char('.'), -1).toUpper();
            // A virtual table or constant rows are a list bound to the statement (json_each or
            // a VALUES list of grouped moves).
            if (m.captured(2).contains("VIRTUAL TABLE") ||
                m.captured(2).startsWith(" CONSTANT ROW") || subqueries.contains(table))
                continue;
            // A table or index walked in its own order up to a LIMIT reads only that far.
            if (sql.contains("LIMIT") && !plan.join(" ").contains("TEMP B-TREE")) continue;
            if (!small.contains(table)) scans << table + " by " + sql + " | " + plan.join(" / ");
        }
    }
    EXPECT_GT(plans.size(), 10u);
    EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
}

}  // namespace
