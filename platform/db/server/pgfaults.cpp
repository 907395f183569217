// Internal: the tests' faults of the server engine and the points that ask them.
#include "platform/db/server/pgfaults.h"

#include <libpq-fe.h>
#include <sys/socket.h>

#include <functional>
#include <utility>

#include "platform/db/engine/handle.h"

namespace zelvar::db {

namespace {

std::function<bool()>& commitAnswerLost() {
    static std::function<bool()> hook;
    return hook;
}

bool& sessionEndUnseen() {
    static bool unseen = false;
    return unseen;
}

}  // namespace

void SetCommitAnswerLostForTesting(std::function<bool()> hook) {
    commitAnswerLost() = std::move(hook);
}

void SetSessionEndUnseenForTesting(bool unseen) { sessionEndUnseen() = unseen; }

namespace pgfaults {

void commitSent(pg_conn* conn) {
    if (commitAnswerLost() && commitAnswerLost()()) ::shutdown(PQsocket(conn), SHUT_RDWR);
}

bool sessionEndHidden() { return sessionEndUnseen(); }

}  // namespace pgfaults

}  // namespace zelvar::db
