// EAbort, the silent abort: raised by Abort() to end the current action without a message. A
// Before-event that raises it cancels that operation and leaves the dataset as it was. The global
// handler shows nothing for it. It is not an EDatabaseError.
#pragma once

#include <exception>

class EAbort : public std::exception {
  public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void Abort() { throw EAbort(); }
