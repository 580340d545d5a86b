// Seeded random sequences of engine messages: every message number the engine handles, the standard window
// messages it answers, and the keys and mouse messages of a user, with extreme and ordinary arguments and
// valid buffers wherever a message takes a pointer. A run is repeatable from its seed; the test and the
// long-running tool share it.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

namespace tabulon::test {

struct FuzzResult {
    std::uint64_t messages = 0;
    std::uint64_t grids = 0;
};

class MessageFuzzer {
public:
    explicit MessageFuzzer(std::uint64_t seed);

    // Sends messages until the time is up (at least one grid's worth). The engine must be started on fakes.
    FuzzResult Run(std::chrono::milliseconds duration);
    // Sends the messages of the first grids of the seed: the same sequence on every machine.
    FuzzResult RunGrids(std::uint32_t grids);

    std::uint64_t Seed() const { return seed_; }

    // The seed and the last messages sent, one line each, oldest first: what to look at when a run fails.
    std::string Trail() const;

private:
    std::uint64_t seed_;
    std::deque<std::string> trail_;
};

// While installed, a sanitizer report ends with the fuzzer's trail on stderr (null uninstalls).
void InstallTrailPrinter(const MessageFuzzer* fuzzer);
// Prints the installed fuzzer's trail on stderr now.
void PrintLastTrail();

} // namespace tabulon::test
