// Two workstations (processes) moving the same stock row and drawing numbers at once: no
// movement is lost.
#include <sys/wait.h>
#include <unistd.h>

#include "core/stockupdates.h"
#include "coredbfixture.h"

namespace {

class StockConcurrencyTest : public CoreDbTest {
  protected:
    // Runs in a child process: its own connection on the folder, each movement in a document
    // transaction of its own, as a finishing slip does, or on its own (the goods form, the store).
    // Returns the process exit code.
    int moveStock(int moves, double qty, bool inDocument) {
        try {
            connect();
            for (int i = 0; i < moves; ++i) {
                if (inDocument) db_->StartTransaction();
                AddStockQty(ctx_, 1, 1, qty);
                if (inDocument) db_->Commit();
            }
            disconnect();
            return 0;
        } catch (const std::exception& e) {
            fprintf(stderr, "child failed: %s\n", e.what());
            return 1;
        }
    }
};

}  // namespace

TEST_F(StockConcurrencyTest, TwoProcessesMovingOneRowLoseNothing) {
    exec("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE) VALUES (1, 'A001', 'x', 'N')");
    constexpr int kMoves = 150;
    for (bool inDocument : {true, false}) {
        SCOPED_TRACE(inDocument ? "in document transactions" : "without a transaction");
        // No stock row yet: both processes may try to append it.
        exec("DELETE FROM STOCK");
        disconnect();  // no handle is shared across fork
        pid_t children[2];
        const double qty[2] = {+2, -1};
        for (int i = 0; i < 2; ++i) {
            children[i] = fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) _exit(moveStock(kMoves, qty[i], inDocument));
        }
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        connect();
        EXPECT_DOUBLE_EQ(GetStockQty(ctx_, 1, 1), kMoves * 2 - kMoves * 1);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM STOCK").toInt(), 1);
    }
}
