// A second workstation for the two-workstation test: on the database of alias ZELVAR (alias file
// given) it enters and finishes sales slips of one line (one unless a count is given), then
// restores the last and saves it again, each step timed. Prints "<step> <ms>" per step; exits 0
// when every step succeeded within the limit, 1 when one took longer, 2 when one failed.
//   slip_workstation <aliases.ini> <customer no> <goods id> <qty> <limit ms> [count]
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

#include "core/mainglobals.h"
#include "core/messageboxprompts.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "sales/outdatarules.h"

int main(int argc, char** argv) {
    if (argc < 6) return 2;
    Application app(argc, argv);
    AliasConfig::SetConfigFile(QString::fromLocal8Bit(argv[1]));
    const QString customer = QString::fromLocal8Bit(argv[2]);
    const int goodsId = std::atoi(argv[3]);
    const double qty = std::atof(argv[4]);
    const qint64 limit = std::atoll(argv[5]);
    const int slips = argc > 6 ? std::max(1, std::atoi(argv[6])) : 1;
    SetMessageBoxHook(
        [](const MessageBoxRequest& r) { return r.buttons.contains(IDYES) ? IDYES : IDOK; });
    LoginUserID = QStringLiteral("ZELVAR");
    LoginCompID = QStringLiteral("001");
    int result = 0;
    try {
        TDatabase db(QStringLiteral("WORKSTATION"), AliasConfig::BaseAlias());
        db.Open();
        CoreContext ctx;
        ctx.database = &db;
        ctx.prompts = MessageBoxPrompts::Instance();
        TOutdataRules rules(ctx);
        rules.Open(LoginUserID, LoginCompID);
        auto step = [&](const char* name, const std::function<void()>& work) {
            QElapsedTimer t;
            t.start();
            work();
            const qint64 ms = t.elapsed();
            std::printf("%s %lld\n", name, static_cast<long long>(ms));
            if (ms > limit) result = 1;
        };
        for (int i = 0; i < slips; ++i)
            step("finish", [&] {
                rules.Table1.Append();
                rules.Table1.SetFieldValue("CUSFACNO", customer);
                rules.PartnerEntered(customer);
                rules.Table2.Append();
                rules.Table2.SetFieldValue("STOREID", 1);
                rules.Table2.SetFieldValue("UNITID", 3);
                rules.FillGoodsLine(goodsId);
                rules.Table2.SetFieldValue("QTYU", qty);
                rules.Table2.SetFieldValue("PRICEU", 10);
                rules.Table2.Post();
                rules.Table1.Post();
            });
        step("restore", [&] {
            rules.bbtnFinishClick();
            rules.Table1.Post();
        });
    } catch (const std::exception& e) {
        std::printf("failed %s\n", e.what());
        result = 2;
    }
    std::fflush(stdout);
    return result;
}
