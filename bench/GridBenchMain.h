#pragma once

// The grid benchmarks' start: Qt without a display, the grid engine, then every benchmark of the program.
// The caller prints its figures afterwards.

#include "control/GridModule.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace benchsupport {

// 0 when the benchmarks ran, 1 (after a message on stderr) when the grid engine did not start.
inline int RunGridBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    if (!tabulon::StartGridEngine()) {
        std::fprintf(stderr, "the grid engine did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
