// The end of a bench program's main, once its application object stands: the cases asked for on
// the command line run, then the library's own report closes.
#pragma once

#include <benchmark/benchmark.h>

#include "platform/ui/processmemory.h"

inline int RunBenchmarks(int& argc, char** argv) {
    KeepFreedMemory();  // as each program sets it at its start
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
