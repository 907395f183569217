// The notice of a wait on the database server (platform/db/server/serverwait.h): a small window
// over the active one that says what the program waits for and how long it may still wait, with the
// wait cursor, the windows repainted meanwhile. While a wait is told, only paint: nothing the user
// types or clicks runs, nor a timer or a socket's handler (the connection is in the middle of a
// statement), and what the program posted (PostCall) and an error's box wait until the wait is
// over. Once the server says it still works on a statement past the answer's bound, the notice
// tells the seconds waited and offers 停止: it is then application-modal, so that its button is
// the one thing the user can click, and the click asks the server to cancel the statement. When
// the wait gives up, the action's error says what happened.
#pragma once

#include <QString>

namespace zelvar::db {
struct ServerWait;
}

// Installed by the application object on its thread; waits on other threads are not shown.
void InstallServerWaitNotice();

// The notice's text for a wait.
QString ServerWaitText(const zelvar::db::ServerWait& wait);

// Whether a wait is told now (from its first notice until it is over): what runs then is inside a
// statement of the database.
bool ServerWaitTold();
