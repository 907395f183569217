// The hook library stand-in.
#include "core/tivhook.h"

void ReleaseHookDll() {}
