// Crash safety of the saved file: a child process saves two buildings in turn through the fake
// host and is killed with SIGKILL at random moments; after each kill the saved file must be one
// of the two buildings, complete and readable.
//
// QUILL_STORE_CRASH_RUNS sets the number of kills (default 20; the long run uses a few hundred).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "save_scenario_support.h"

namespace quill::store_testing {
namespace {

int CrashRuns() {
  const char* runs = std::getenv("QUILL_STORE_CRASH_RUNS");
  const int n = runs ? std::atoi(runs) : 0;
  return n > 0 ? n : 20;
}

// The child: save A, then B, then A... forever, one byte to the parent after each save ('+' for
// a success, '-' for a failure).
[[noreturn]] void SaveForever(const std::string& folder, const std::string& savedPath, int out,
                              const std::shared_ptr<BuildingModel>& a, const std::shared_ptr<BuildingModel>& b) {
  engine::SetConsoleEnabled(false);
  engine::ScopedManualClock clock;
  desktop::DesktopHost desktop = desktop::InstallDesktopHost(folder, [](std::string_view) {});
  NativeMethodCenter bridge;
  bridge.Activate();
  ALDataContext context;
  FakeController controller(context);
  context.SetController(&controller);
  context.dashboardContext.userId = "user123";
  context.dashboardContext.familyId = "family123";
  context.dashboardContext.floorPlanPath = savedPath;
  for (uint64_t i = 0;; ++i) {
    context.setBuildingModel(i % 2 == 0 ? b : a);
    std::optional<bool> done;
    context.SaveBuilding([&](bool ok) { done = ok; });
    for (int frame = 0; frame < 100 && !done; ++frame) {
      clock.Advance(0.1);
      engine::MainThreadQueue::Instance().Drain();
    }
    const char mark = done.value_or(false) ? '+' : '-';
    if (write(out, &mark, 1) != 1) _exit(2);
  }
}

TEST(SaveCrashTest, SavedFileIsAlwaysOneCompleteBuilding) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string savedPath = folder.File("building/user123_family123.json");
  auto a = fixtures::GenerateBuilding({.floors = 2, .roomsPerFloor = 6, .openingsPerFloor = 8, .decorationsPerFloor = 8});
  a->name = "A";
  auto b = fixtures::GenerateBuilding({.floors = 3, .roomsPerFloor = 9, .openingsPerFloor = 12, .decorationsPerFloor = 12});
  b->name = "B";
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath, BuildingToJson(*a)));

  std::mt19937 random(20261226);
  const int runs = CrashRuns();
  int completedSaves = 0;
  int failedSaves = 0;
  int sawA = 0;
  int sawB = 0;
  for (int run = 0; run < runs; ++run) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      SaveForever(folder.path().string(), savedPath, pipeFds[1], a, b);
    }
    close(pipeFds[1]);
    // Kill after 0 to 3 finished saves plus a random amount of busy work: anywhere in a save.
    const int saves = static_cast<int>(random() % 4);
    for (int s = 0; s < saves; ++s) {
      char mark = 0;
      if (read(pipeFds[0], &mark, 1) != 1) break;
      mark == '+' ? ++completedSaves : ++failedSaves;
    }
    volatile uint64_t spin = 0;
    const uint64_t spins = random() % 4'000'000;
    for (uint64_t i = 0; i < spins; ++i) spin = spin + 1;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "run " << run << ": the child ended on its own";

    const auto text = engine::ReadFileText(savedPath);
    ASSERT_TRUE(text.has_value()) << "run " << run << ": the saved file is missing";
    const StoredBuildingLoad load = LoadStoredBuilding(*text);
    ASSERT_NE(load.building, nullptr) << "run " << run << ": the saved file is torn: " << load.error;
    if (load.building->name == "A") {
      ++sawA;
      EXPECT_EQ(load.building->floorCount(), 2);
    } else {
      ++sawB;
      EXPECT_EQ(load.building->name, "B");
      EXPECT_EQ(load.building->floorCount(), 3);
    }
  }
  EXPECT_EQ(failedSaves, 0);
  std::printf("[ crash ] %d kills, %d saves completed before kills, saved file A %d times, B %d times\n", runs,
              completedSaves, sawA, sawB);
}

}  // namespace
}  // namespace quill::store_testing
