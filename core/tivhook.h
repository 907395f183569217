// The hook library's shutdown call. Nothing in this program installs a keyboard hook, so the
// disable routine has nothing to undo.
#pragma once

void ReleaseHookDll();
