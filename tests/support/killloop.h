// The crash test's loop: a child process works on the test's database and is killed at a random
// moment, round after round, so that whatever a killed program leaves behind can be checked.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "core/corecontext.h"
#include "core/messageboxprompts.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/ui/messagebox.h"

// Forks `rounds` children, each running `work` (which loops until killed), and kills each with
// SIGKILL fromMs..toMs after it called `started` (the function work receives): the clock starts
// once the child works on its data, so that connecting to a database server, slower than opening
// a file, takes nothing from the window. No database handle of the caller may be open across the
// fork.
inline void KillWhileWorking(
    int rounds, unsigned seed, int fromMs, int toMs,
    const std::function<void(const std::function<void()>& started)>& work) {
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(ready[0]);
            try {
                work([&] {
                    if (ready[1] < 0) return;
                    (void)!write(ready[1], "1", 1);
                    close(ready[1]);
                    ready[1] = -1;
                });
            } catch (...) {
            }
            _exit(1);  // gtest's own exit handlers belong to the parent
        }
        close(ready[1]);
        char byte = 0;
        const bool started = read(ready[0], &byte, 1) == 1;  // end of file: the child ended
        close(ready[0]);
        if (started)
            usleep(
                static_cast<useconds_t>(std::uniform_int_distribution<int>(fromMs, toMs)(random)) *
                1000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(started && WIFSIGNALED(status)) << "the child ended on its own: " << status;
    }
}

// The kill loop over the test database: the caller's handles are released first (the caller drops
// what it holds on them), then each child opens a connection of its own, set into `ctx`, answers
// every question Yes (OK) so that it types on, and runs `work` until it is killed; work calls
// `started` once its forms are open, where the kill clock starts.
inline void KillWhileWorkingOnTestDatabase(
    int rounds, unsigned seed, int fromMs, int toMs, CoreContext& ctx,
    const std::function<void(const std::function<void()>& started)>& work) {
    TDatabase::ReleaseAll();
    KillWhileWorking(rounds, seed, fromMs, toMs, [&](const std::function<void()>& started) {
        TDatabase db(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
        db.Open();
        ctx.database = &db;
        ctx.prompts = MessageBoxPrompts::Instance();
        SetMessageBoxHook(
            [](const MessageBoxRequest& r) { return r.buttons.contains(IDYES) ? IDYES : IDOK; });
        work(started);
    });
}
