// The crash test's loop: a child process works on the test's database and is killed at a random
// moment, round after round, so that whatever a killed program leaves behind can be checked.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

// Forks `rounds` children, each running `work` (which loops until killed), and kills each with
// SIGKILL after fromMs..toMs. No database handle of the caller may be open across the fork.
inline void KillWhileWorking(int rounds, unsigned seed, int fromMs, int toMs,
                             const std::function<void()>& work) {
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            try {
                work();
            } catch (...) {
            }
            _exit(1);  // gtest's own exit handlers belong to the parent
        }
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(fromMs, toMs)(random)) *
               1000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: " << status;
    }
}
