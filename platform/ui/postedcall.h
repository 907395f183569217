// PostCall: a call made once the event loop is back, as QTimer::singleShot(0, context, call)
// makes it, but never inside a wait on the database server. A wait's repaint delivers what was
// posted (Qt cannot paint without it, nor hold one posted event back), and a posted call that
// reached the database there would be refused in the middle of a statement: every call the
// program posts goes through here, and one that comes due while a wait is told is held until the
// wait is over, then posted again, in the order they came.
#pragma once

#include <QObject>
#include <functional>

// Posts call to context's thread; it is dropped when context goes first.
void PostCall(QObject* context, std::function<void()> call);

// Posts again what was held for a wait; the wait's notice calls it once the wait is over.
void PostHeldCalls();
