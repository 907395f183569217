// The hook library's shutdown call. The library only ever disabled a keyboard hook of the
// original platform; nothing of it is needed here, so its disable routine does nothing.
#pragma once

void ReleaseHookDll();
