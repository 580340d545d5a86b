#pragma once

// The short run of a benchmark program: with TELLARO_BENCH_SHORT set in its environment it measures on a
// small data set with a single iteration and repetition, so the test suite can start every benchmark
// program once and see it run to its end. The figures of a short run mean nothing.
//
// The variable is read from the environment rather than the command line because the benchmarks register
// themselves before main() runs.

#include <cstdlib>

namespace benchsupport {

inline bool ShortRun()
{
    static const bool set = std::getenv("TELLARO_BENCH_SHORT") != nullptr;
    return set;
}

// full in a measuring run, small in a short one: a count of rows, iterations or repetitions.
template <class T> T Sized(T full, T small)
{
    return ShortRun() ? small : full;
}

} // namespace benchsupport
