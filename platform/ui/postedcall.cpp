// Posted calls held while a wait on the database server is told.
#include "platform/ui/postedcall.h"

#include <QPointer>
#include <utility>
#include <vector>

#include "platform/ui/serverwaitnotice.h"

namespace {

// A call that came due during a wait; the QPointer turns null if its context is deleted meanwhile,
// and PostHeldCalls then drops the call.
struct Held {
    QPointer<QObject> context;
    std::function<void()> call;
};

std::vector<Held>& held() {
    static std::vector<Held> calls;
    return calls;
}

}  // namespace

void PostCall(QObject* context, std::function<void()> call) {
    QMetaObject::invokeMethod(
        context,
        [context, call = std::move(call)]() mutable {
            // Checked when the call comes due, not when it is posted, so a call posted before a
            // wait and delivered by the wait's repaint is held too.
            if (ServerWaitTold()) {
                held().push_back({context, std::move(call)});
                return;
            }
            call();
        },
        Qt::QueuedConnection);
}

void PostHeldCalls() {
    // The list is emptied before the calls are posted again in arrival order, so a call that comes
    // due inside a later wait is held in a fresh list.
    std::vector<Held> calls = std::exchange(held(), {});
    for (Held& h : calls)
        if (h.context) PostCall(h.context, std::move(h.call));
}
