// The benchmarks of windows run offscreen, under a folder of their own, so
// that they touch neither the user's settings and registry nor a running
// program's channels and ports.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>

#include "bench/BenchRoot.h"

int main(int argc, char** argv) {
    const kivo::bench::BenchRoot root;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
