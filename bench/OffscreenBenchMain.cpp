// The benchmarks of windows run offscreen, under a folder of their own, so
// that they touch neither the user's settings and registry nor a running
// program's channels and ports.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string root = (std::filesystem::temp_directory_path() / "kivo-bench-XXXXXX").string();
    if (!mkdtemp(root.data())) return 1;
    setenv("KIVO_ROOT", root.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(root);
    return 0;
}
