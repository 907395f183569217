// How long the server engine waits for its server, and who is told while it waits. Every wait on
// the server (a connection being made, an answer, a session made again, a lost commit's outcome)
// has a bound of its own. At an answer's bound the engine asks the server, on a second
// connection, whether it is still working on the statement: a statement the server is computing
// (a year's statistics, an upgrade's index rebuild) is waited for, and the user may stop it; a
// path that does not answer, or a server done with it whose answer never came, is dead and ends
// in the lost-connection message rather than a window that never answers. A wait that lasts more
// than a moment is told to the observer the program's window layer installs, with the time left
// (or, once the server said it works on, the time waited), so that it can say so.
#pragma once

#include <chrono>
#include <functional>

namespace zelvar::db {

struct ServerTimeouts {
    // Making a connection, the server's name resolved within it; a connection text's own
    // connect_timeout holds instead. Also the bound of asking the server, on a second
    // connection, whether it still works on a statement, and of asking it to stop one.
    std::chrono::milliseconds connect{10000};
    // Each answer of the server, beyond the wait for the workstations' lock (the busy timeout),
    // counted from the last word that came: past it the server is asked whether it still works
    // on the statement. If so, it is waited for as long again (and again); if not, or if it
    // cannot be asked, the path is taken for dead, the session for lost.
    std::chrono::milliseconds answer{30000};
    // A server restarting (a crash's recovery) before the session is made again.
    std::chrono::milliseconds reconnect{5000};
    // Asking how a commit whose answer was lost ended.
    std::chrono::milliseconds outcome{20000};
    // The server ends a session left so long inside a transaction (a workstation that went away
    // holding the workstations' lock), unless the server or the role sets a bound of its own.
    std::chrono::milliseconds idleInTransaction{30000};
    // Keepalives of a TCP connection: first probe after idle seconds, then every interval, the
    // connection dead after count unanswered; and data unacknowledged so long ends it too. A
    // connection text's own keepalive settings hold instead.
    int keepalivesIdle = 10;
    int keepalivesInterval = 5;
    int keepalivesCount = 3;
    std::chrono::milliseconds tcpUserTimeout{20000};
};

// The bounds in force; tests lower them. Set before connections are made (a session's own bound
// on the server is set as it is made).
const ServerTimeouts& serverTimeouts();
void SetServerTimeouts(const ServerTimeouts& timeouts);

struct ServerWait {
    enum class For {
        Connect,    // the connection being made
        Answer,     // a statement's answer
        Reconnect,  // the session being made again after the server ended it
        Outcome,    // how a commit whose answer was lost ended
    };
    For what = For::Answer;
    // Until the wait gives up (and says so); negative when a connection text sets no bound, or
    // once the server works on the statement.
    std::chrono::milliseconds left{0};
    // Since the wait began.
    std::chrono::milliseconds waited{0};
    // The server said, past the answer's bound, that it still works on the statement: it is
    // waited for, and the user may stop it (StopServerWait).
    bool working = false;
    // The user stopped it: the server was asked to cancel the statement, which then fails.
    bool stopping = false;
    // The wait ended, however: whatever showed it goes.
    bool over = false;
};

// A wait told once it has lasted this long, then about every kServerWaitTick.
inline constexpr std::chrono::milliseconds kServerWaitShown{700};
inline constexpr std::chrono::milliseconds kServerWaitTick{250};

// Told on the waiting thread as a wait lasts, and once with over when one told of ends; a wait
// inside another (a session made again while a commit's outcome is asked) is told as the outer
// one, whose bound is the one that counts. The observer may repaint windows and, while the wait
// is told as working, take the user's click that stops it; it must not run anything that reaches
// the database (the connection is in the middle of a statement: such a statement is refused with
// dbeLocked). Empty, the default, is told nothing.
void SetServerWaitObserver(std::function<void(const ServerWait&)> observer);

// Stops the wait told as working: the server is asked to cancel the statement, which then fails
// with dbeStopped (a path on which the server cannot be asked is cut as a dead one). Called on the
// waiting thread, by what the observer shows; at any other time it does nothing.
void StopServerWait();

}  // namespace zelvar::db
