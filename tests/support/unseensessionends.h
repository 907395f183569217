// While one lives, the server engine learns of a session's end only from what it sends next, as on
// a loaded machine (a case ending sessions at a chosen statement needs that), and at its end no
// statement hook of the case is left behind for the next.
#pragma once

#include "platform/db/engine/handle.h"

class UnseenSessionEnds {
  public:
    UnseenSessionEnds() { zelvar::db::SetSessionEndUnseenForTesting(true); }
    ~UnseenSessionEnds() {
        zelvar::db::SetStatementHookForTesting({});
        zelvar::db::SetSessionEndUnseenForTesting(false);
    }
    UnseenSessionEnds(const UnseenSessionEnds&) = delete;
    UnseenSessionEnds& operator=(const UnseenSessionEnds&) = delete;
};
