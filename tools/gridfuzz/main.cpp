// tabulon-msgfuzz [--seconds N] [--seed S]: sends seeded random engine messages to grids on fake platform
// services until the time is up, one seed after another from S on, and says how far it got. Built with the
// sanitizers, a fault ends the run with the report and the last messages sent.
#include "support/GridTestKit.h"
#include "support/MessageFuzz.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace tabulon::test;

namespace {

// A run stopped from outside (a time limit around a hanging sequence) shows where it was.
void Stopped(int)
{
    PrintLastTrail();
    std::_Exit(3);
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 10;
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: %s [--seconds N] [--seed S]\n", argv[0]);
            return 2;
        }
    }
    std::signal(SIGINT, Stopped);
    std::signal(SIGTERM, Stopped);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::uint64_t messages = 0;
    std::uint64_t grids = 0;
    std::uint64_t seeds = 0;
    do {
        std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
        std::fflush(stdout);
        EngineKit kit;
        MessageFuzzer fuzzer(seed);
        InstallTrailPrinter(&fuzzer);
        const FuzzResult r = fuzzer.Run(std::chrono::milliseconds(2000));
        InstallTrailPrinter(nullptr);
        messages += r.messages;
        grids += r.grids;
        ++seeds;
        ++seed;
    } while (std::chrono::steady_clock::now() < end);
    std::printf("%llu messages to %llu grids over %llu seeds, no fault\n",
                static_cast<unsigned long long>(messages), static_cast<unsigned long long>(grids),
                static_cast<unsigned long long>(seeds));
    return 0;
}
