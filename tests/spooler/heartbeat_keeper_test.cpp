// A job's heartbeat stays fresh while a long step runs, and only then.
#include "spooler/heartbeat_keeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/fakes/test_program.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Waits, up to five seconds, until `done` holds.
template <typename Done>
bool Within5s(Done done) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(HeartbeatKeeperTest, TouchesTheHeartbeatWhileItLivesAndNeverMakesOne) {
    TestProgram t;  // for its temporary folder
    const fs::path beat = t.root / ".vimoprn-pc1-1-7.alive";
    TestProgram::WriteFile(beat, "");
    const auto old = fs::file_time_type::clock::now() - 1h;
    fs::last_write_time(beat, old);
    {
        HeartbeatKeeper keeper(beat.string(), 10ms, 1h);
        EXPECT_TRUE(Within5s([&] { return keeper.Touches() >= 2; }));
        EXPECT_GT(fs::last_write_time(beat), old);
    }
    // Ended with its step: the heartbeat is the spooler's own business again.
    fs::last_write_time(beat, old);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(fs::last_write_time(beat), old);

    // A heartbeat its owner removed is not made again.
    const fs::path gone = t.root / ".vimoprn-pc1-2-7.alive";
    {
        HeartbeatKeeper keeper(gone.string(), 10ms, 1h);
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(keeper.Touches(), 0);
    }
    EXPECT_FALSE(fs::exists(gone));

    // Past its longest time a hanging step holds its job no longer.
    {
        HeartbeatKeeper keeper(beat.string(), 10ms, 0ms);
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(keeper.Touches(), 0);
    }
    EXPECT_EQ(fs::last_write_time(beat), old);
}

}  // namespace
