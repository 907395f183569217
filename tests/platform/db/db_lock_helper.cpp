// A second workstation for the two-process tests: opens the folder of alias ZELVAR (alias file
// given), starts a transaction, writes a row, prints READY and then commits after a delay,
// sleeps and exits without committing, or writes while the parent holds the lock.
//   db_lock_helper <aliases.ini> hold <ms>     transaction open for ms, then exit without commit
//   db_lock_helper <aliases.ini> commit <ms>   transaction open for ms, then commit
//   db_lock_helper <aliases.ini> write <ms>    busy timeout ms; insert one row; prints OK or LOCKED
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/query.h"

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    AliasConfig::SetConfigFile(QString::fromLocal8Bit(argv[1]));
    const QString mode = QString::fromLatin1(argv[2]);
    const int ms = std::atoi(argv[3]);
    try {
        if (mode == "write") {
            TDatabase::SetBusyTimeout(ms);
            TQuery q;
            q.SetDatabaseName("ZELVAR");
            q.SQL().Add("INSERT INTO STOCK VALUES (9, 9, 9)");
            q.ExecSQL();
            std::printf("OK\n");
            std::fflush(stdout);
            TDatabase::ReleaseAll();
            return 0;
        }
        TDatabase db("ZELVAR", "ZELVAR");
        db.Open();
        db.StartTransaction();
        TQuery q;
        q.SetDatabaseName("ZELVAR");
        q.SQL().Add("INSERT INTO STOCK VALUES (7, 7, 7)");
        q.ExecSQL();
        std::printf("READY\n");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        if (mode == "commit") {
            db.Commit();
            std::printf("COMMITTED\n");
            std::fflush(stdout);
            TDatabase::ReleaseAll();
            return 0;
        }
        std::fflush(stdout);
        std::_Exit(0);  // a workstation that goes away in the middle of its transaction
    } catch (const EDatabaseError& e) {
        std::printf("%s %s\n", e.Code() == dbeLocked ? "LOCKED" : "ERROR", e.what());
        std::fflush(stdout);
        TDatabase::ReleaseAll();
        return 1;
    }
}
