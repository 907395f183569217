// Settlement vouchers on a temporary installation, on 2025-11-05 with every message box
// scripted. Customer C001 (201) has finished slips S1 300, S2 500, S3 400 (dated in that order)
// and the finished return R1 of 200 from S2; customer C002 (202) has the return R2 of 50.
// Vendor F001 (301) has the finished receivings I1 of 100.4 and I2 of 1000, and the purchase
// return IB1 of 250.6 from I2. Nothing is settled yet.
#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "accounts/settlerules.h"
#include "core/messageboxprompts.h"
#include "core/stockupdates.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/sqlite/sqlitehandle.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "startfixture.h"

// A cash line of an amount.
inline TMoneyLine CashLine(double amount) {
    TMoneyLine l;
    l.moneyType = QStringLiteral("M");
    l.moneyA = amount;
    return l;
}

class SettleFixture : public StartFixture {
  protected:
    // The tables outside `small` that the recorded plans (statement -> plan lines) read whole,
    // one line each with the statement and its plan.
    static QStringList grownScans(const std::map<QString, QStringList>& plans,
                                  const QStringList& small) {
        static const QRegularExpression scan(QStringLiteral("^SCAN (\\S+)(.*)$"));
        QStringList scans;
        for (const auto& [sql, plan] : plans)
            for (const QString& line : plan) {
                const auto m = scan.match(line);
                if (!m.hasMatch()) continue;
                const QString table = m.captured(1).section(QLatin1Char('.'), -1).toUpper();
                // The values a statement selects or binds (no table).
                if (table == QStringLiteral("CONSTANT") ||
                    m.captured(2).startsWith(QStringLiteral(" CONSTANT ROW")))
                    continue;
                if (!small.contains(table))
                    scans << table + " scanned by: " + sql + "\n    plan: " + plan.join(" / ");
            }
        return scans;
    }
    void SetUp() override {
        StartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        LoginUserID = QStringLiteral("ZELVAR");
        exec(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, NAME1, AMOUNT, NOWMONEY, MAXMONEY, "
            "GETMONEY, PAYMONEY, MARKSTOP) VALUES (201, 'C001', '客戶甲', '陳小姐', 0, 0, 100000, "
            "0, 0, "
            "'False'), (202, 'C002', '客戶乙', '', 0, 0, 100000, 0, 0, 'False'), (301, 'F001', "
            "'廠商甲', '林先生', 0, 0, 100000, 0, 0, 'False')");
        exec(
            "INSERT INTO OUTDATA (OUTNO, OUTDATE, CUSFACID, CUSFACNO, GETWAY, GETDAY, TAX, MONEYA, "
            "DISCOUNT, TMONEY, OKMONEY, FINISH) VALUES "
            "('S1', '114/10/01', 201, 'C001', 'M', 30, 0, 300, 0, 300, 0, 'Y'), "
            "('S2', '114/10/02', 201, 'C001', 'M', 30, 0, 500, 0, 500, 0, 'Y'), "
            "('S3', '114/10/03', 201, 'C001', 'C', 0, 0, 400, 0, 400, 0, 'Y')");
        exec(
            "INSERT INTO OUTDATB (OUTBNO, OUTNO, OUTBDATE, CUSFACID, CUSFACNO, PAYWAY, PAYDAY, "
            "TAX, "
            "MONEYA, DISCOUNT, TMONEY, OKMONEY, FINISH) VALUES "
            "('R1', 'S2', '114/10/20', 201, 'C001', 'C', 0, 0, 200, 0, 200, 0, 'Y'), "
            "('R2', 'S9', '114/10/21', 202, 'C002', 'C', 0, 0, 50, 0, 50, 0, 'Y')");
        exec(
            "INSERT INTO INDATA (INNO, INDATE, CUSFACID, CUSFACNO, PAYWAY, PAYDAY, TAX, MONEYA, "
            "DISCOUNT, TMONEY, OKMONEY, FINISH) VALUES "
            "('I1', '114/10/01', 301, 'F001', 'M', 0, 0, 100.4, 0, 100.4, 0, 'Y'), "
            "('I2', '114/10/02', 301, 'F001', 'M', 0, 0, 1000, 0, 1000, 0, 'Y')");
        exec(
            "INSERT INTO INDATAB (INBNO, INNO, INBDATE, CUSFACID, CUSFACNO, GETWAY, GETDAY, TAX, "
            "MONEYA, DISCOUNT, TMONEY, OKMONEY, FINISH) VALUES "
            "('IB1', 'I2', '114/10/10', 301, 'F001', 'C', 0, 0, 250.6, 0, 250.6, 0, 'Y')");
        ctx_.database = db_.get();
        ctx_.prompts = MessageBoxPrompts::Instance();  // as the program installs them
        // The partners' totals as their documents give them.
        RecalcCusAmount(ctx_, 201);
        RecalcCusAmount(ctx_, 202);
        RecalcFacAmount(ctx_, 301);
        ctx_.today = [] { return QDate(2025, 11, 5); };
        ctx_.prompts = MessageBoxPrompts::Instance();
        boxes_ = std::make_unique<ScriptedMessageBoxes>();
        receivable_ = std::make_unique<TSettleRules>(ctx_, TSettleKind::Receivable());
        payable_ = std::make_unique<TSettleRules>(ctx_, TSettleKind::Payable());
        receivable_->SetPartner(201);
        payable_->SetPartner(301);
    }
    void TearDown() override {
        receivable_.reset();
        payable_.reset();
        boxes_.reset();
        StartFixture::TearDown();
    }

    static TMoneyLine cash(double amount) { return CashLine(amount); }
    double value(const QString& sql, const BoundParams& params = {}) {
        return scalar(sql, params).toDouble();
    }
    double okMoney(const QString& table, const QString& field, const QString& no) {
        return value(QStringLiteral("SELECT OKMONEY FROM %1 WHERE %2 = :N").arg(table, field),
                     {{"N", no}});
    }
    // The allocation lines of a table as "no:amount" in stored order.
    QStringList allocations(const QString& table, const QString& field) {
        QStringList all;
        auto q = OpenBound(
            *db_, QStringLiteral("SELECT %1, MONEYA FROM %2 ORDER BY SQNO").arg(field, table));
        for (q->First(); !q->Eof(); q->Next())
            all << q->Fields()[0]->AsString() + ":" + q->Fields()[1]->AsString();
        return all;
    }

    CoreContext ctx_;
    std::unique_ptr<ScriptedMessageBoxes> boxes_;
    std::unique_ptr<TSettleRules> receivable_;
    std::unique_ptr<TSettleRules> payable_;
};
