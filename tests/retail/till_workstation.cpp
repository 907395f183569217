// A till for the two-workstation test: on the folder of alias ZELVAR (alias file given) it signs
// counter 0 in on warehouse 1 and completes slips of one goods each, every step timed. Prints
// "<step> <ms>" per step; exits 0 when every step succeeded within the limit, 1 when one took
// longer, 2 when one failed.
//   till_workstation <aliases.ini> <goods id> <slips> <limit ms>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "core/userprompts.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "retail/shift/shiftrules.h"
#include "retail/till/salerules.h"

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    QCoreApplication app(argc, argv);
    AliasConfig::SetConfigFile(QString::fromLocal8Bit(argv[1]));
    const int goodsId = std::atoi(argv[2]);
    const int slips = std::atoi(argv[3]);
    const qint64 limit = std::atoll(argv[4]);
    int result = 0;
    try {
        TDatabase db(QStringLiteral("TILL"), AliasConfig::BaseAlias());
        db.Open();
        RecordingPrompts prompts;  // every question its default: Yes
        CoreContext ctx;
        ctx.database = &db;
        ctx.prompts = &prompts;
        auto step = [&](const char* name, const std::function<bool()>& work) {
            QElapsedTimer t;
            t.start();
            const bool done = work();
            const qint64 ms = t.elapsed();
            std::printf("%s %lld\n", name, static_cast<long long>(ms));
            if (!done)
                result = 2;
            else if (ms > limit && result == 0)
                result = 1;
        };
        TShiftRules shift(ctx);
        step("signin", [&] {
            if (!shift.QueryCounter(QString::fromUtf8("收銀台"))) return false;
            shift.NewShift().storeId = 1;
            return shift.SignIn();
        });
        TSaleRules sale(ctx, {shift.CounterId(), shift.RetailId(), shift.StoreId()});
        for (int i = 0; i < slips; ++i)
            step("slip", [&] {
                if (!sale.NewSale() || sale.AddGoods(goodsId) < 0) return false;
                sale.SetSalesperson(1, QStringLiteral("111"));
                sale.SetTender(1, sale.sale().moneyA);
                return sale.Complete();
            });
        if (result == 2) std::printf("said: %s\n", prompts.texts.join(" / ").toUtf8().constData());
    } catch (const std::exception& e) {
        std::printf("failed %s\n", e.what());
        result = 2;
    }
    std::fflush(stdout);
    return result;
}
