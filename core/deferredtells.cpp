// What a write tells, told once its transaction has ended.
#include "core/deferredtells.h"

#include "platform/db/database.h"

DeferredTells::DeferredTells(const CoreContext& ctx)
    : shown_(ctx), held_(ctx.prompts), quiet_(ctx) {
    // quiet_ is a copy of the caller's context with its prompts pointed at held_, so tells and
    // refusals made through Quiet() pile up in held_.told, while questions still reach the
    // caller's prompts through Held.
    quiet_.prompts = &held_;
}

void DeferredTells::Show() {
    std::vector<Told> told = std::move(held_.told);
    // The list is cleared after the move, so held_ is empty even when nothing is shown, and a
    // second Show returns at once.
    held_.told.clear();
    if (told.empty() || !shown_.prompts) return;
    auto tell = [prompts = shown_.prompts, told = std::move(told)] {
        for (const Told& t : told) {
            switch (t.kind) {
                case Kind::Tell:
                    prompts->Tell(t.text, t.caption);
                    break;
                case Kind::Refuse:
                    prompts->Refuse(t.text, t.caption);
                    break;
                case Kind::RefuseAsError:
                    prompts->RefuseAsError(t.text, t.caption);
                    break;
            }
        }
    };
    // With a database, AfterCommit decides when the lambda runs; without one, the held messages
    // are shown at once in their order.
    if (shown_.database)
        shown_.database->AfterCommit(std::move(tell));
    else
        tell();
}
