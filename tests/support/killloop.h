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

// What the working child tells the parent through a pipe: that its forms are open (the kill clock
// starts there, so that connecting to a database server, slower than opening a file, takes nothing
// from the window) and that one more round of its work was saved.
class KillClock {
  public:
    explicit KillClock(int fd) : fd_(fd) {}
    void Started() { tell('s'); }
    void Saved() { tell('w'); }

  private:
    void tell(char c) {
        if (fd_ >= 0 && write(fd_, &c, 1) != 1) fd_ = -1;  // the parent stopped listening
    }
    int fd_;
};

// Forks `rounds` children, each running `work` (which loops until killed), and kills each with
// SIGKILL fromMs..toMs after it started. The first child is killed only after it has saved
// `savesFirst` rounds of its work, so that whatever the machine's speed some work is stored and
// the checks that follow look at real documents; every later kill falls wherever it falls. No
// database handle of the caller may be open across the fork.
inline void KillWhileWorking(int rounds, unsigned seed, int fromMs, int toMs, int savesFirst,
                             const std::function<void(KillClock&)>& work) {
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(pipeFds[0]);
            signal(SIGPIPE, SIG_IGN);  // a write after the parent closed its end just fails
            KillClock clock(pipeFds[1]);
            try {
                work(clock);
            } catch (...) {
            }
            _exit(1);  // gtest's own exit handlers belong to the parent
        }
        close(pipeFds[1]);
        // Read up to the start, and in the first round up to the saves asked for; end of file
        // means the child ended on its own.
        int saves = round == 0 ? savesFirst : 0;
        bool started = false;
        for (char byte = 0; read(pipeFds[0], &byte, 1) == 1;) {
            if (byte == 's') started = true;
            if (byte == 'w') --saves;
            if (started && saves <= 0) break;
        }
        close(pipeFds[0]);
        if (started)
            usleep(
                static_cast<useconds_t>(std::uniform_int_distribution<int>(fromMs, toMs)(random)) *
                1000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended on its own: " << status;
    }
}

// The kill loop over the test database: the caller's handles are released first (the caller drops
// what it holds on them), then each child opens a connection of its own, set into `ctx`, answers
// every question Yes (OK) so that it types on, and runs `work` until it is killed; work tells the
// clock once its forms are open and after each round it saved.
inline void KillWhileWorkingOnTestDatabase(int rounds, unsigned seed, int fromMs, int toMs,
                                           int savesFirst, CoreContext& ctx,
                                           const std::function<void(KillClock&)>& work) {
    TDatabase::ReleaseAll();
    KillWhileWorking(rounds, seed, fromMs, toMs, savesFirst, [&](KillClock& clock) {
        TDatabase db(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
        db.Open();
        ctx.database = &db;
        ctx.prompts = MessageBoxPrompts::Instance();
        SetMessageBoxHook(
            [](const MessageBoxRequest& r) { return r.buttons.contains(IDYES) ? IDYES : IDOK; });
        work(clock);
    });
}
