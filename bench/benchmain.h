// The end of a bench program's main, once its application object stands: the cases asked for on
// the command line run, then the library's own report closes.
#pragma once

#include <benchmark/benchmark.h>

inline int RunBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
