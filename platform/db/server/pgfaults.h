// Internal: the faults the tests put into the server engine (handle.h's
// SetCommitAnswerLostForTesting and SetSessionEndUnseenForTesting), asked at named points of the
// session and the write transaction. The engine only calls these: what a fault does happens
// here, and with no test hook set nothing does.
#pragma once

struct pg_conn;

namespace zelvar::db::pgfaults {

// A write transaction's COMMIT is on its way on conn, its answer not read yet: a test may cut
// the socket here, as a network failing at that moment does.
void commitSent(pg_conn* conn);

// Whether the socket is to be left unlooked at for the end of the session now, as when the last
// look came a moment ago.
bool sessionEndHidden();

}  // namespace zelvar::db::pgfaults
