/*
 * Checks guid generation, seeded random numbers and event dispatch, each on its own. Guid seeding
 * is state shared between calls, so the test that seeds must unseed before it ends, or later guids
 * would follow its sequence. Random and Event keep their state in the object, so those tests build
 * their own.
 */
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/events.h"
#include "engine/base/guid.h"
#include "engine/base/random.h"

namespace {

// 8-4-4-4-12 lower-case hex, version 4, RFC 4122 variant.
bool IsV4Text(const std::string& g) {
  // The length comes first, so the fixed positions read below are within the text.
  if (g.size() != 36) return false;
  for (size_t i = 0; i < g.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (g[i] == '-')) return false;
    if (!dash && !((g[i] >= '0' && g[i] <= '9') || (g[i] >= 'a' && g[i] <= 'f'))) return false;
  }
  // Position 14 opens the third group and holds the version; position 19 opens the fourth, where
  // the variant's top bits 10 leave only 8, 9, a or b.
  return g[14] == '4' && std::string("89ab").find(g[19]) != std::string::npos;
}

TEST(Guid, V4LowerCaseAndUniqueAcrossThreads) {
  std::vector<std::vector<std::string>> perThread(4);
  std::vector<std::thread> threads;
  // Each thread fills its own list, and the outer vector never grows, so no lock is needed; the
  // lists are read only after the joins.
  for (auto& out : perThread)
    threads.emplace_back([&out] {
      for (int i = 0; i < 500; ++i) out.push_back(engine::NewGuid());
    });
  for (auto& t : threads) t.join();
  std::set<std::string> all;
  for (const auto& list : perThread)
    for (const auto& g : list) {
      ASSERT_TRUE(IsV4Text(g)) << g;
      all.insert(g);
    }
  EXPECT_EQ(all.size(), 2000u);
}

TEST(Guid, SeedMakesSequenceRepeatable) {
  engine::SeedGuids(42);
  const std::string a = engine::NewGuid(), b = engine::NewGuid();
  engine::SeedGuids(42);
  EXPECT_EQ(engine::NewGuid(), a);
  EXPECT_EQ(engine::NewGuid(), b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(IsV4Text(a)) << a;
  engine::UnseedGuids();
  // Seeding with 42 again would make the next guid equal a, so a different one shows that
  // unseeding drops the sequence.
  engine::SeedGuids(42);
  engine::UnseedGuids();
  EXPECT_NE(engine::NewGuid(), a);
}

TEST(Random, SeededRangesStayInBounds) {
  engine::Random r(7), same(7);
  for (int i = 0; i < 2000; ++i) {
    const int n = r.Range(-3, 4);
    EXPECT_GE(n, -3);
    EXPECT_LT(n, 4);
    EXPECT_EQ(same.Range(-3, 4), n);
    const double v = r.Value();
    // The twin must make the same draws in the same order, or its next integer would no longer
    // match.
    same.Value();
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0);
    // Float bounds may come in reverse and both ends are allowed, while the integer range leaves
    // out its upper bound.
    const float f = r.Range(2.0f, 1.0f);
    same.Range(2.0f, 1.0f);
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.0f);
  }
  // An empty or reversed integer range gives its first bound.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 1), 5);
}

TEST(Event, CallsInOrderAndRemovesById) {
  engine::Event<int> event;
  std::vector<int> calls;
  const auto a = event.Add([&](int v) { calls.push_back(v); });
  event.Add([&](int v) { calls.push_back(v * 10); });
  // An empty handler is refused with id 0, which Remove then treats as unknown.
  EXPECT_EQ(event.Add(nullptr), 0u);
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<int>{2, 20}));
  EXPECT_TRUE(event.Remove(a));
  EXPECT_FALSE(event.Remove(a));
  EXPECT_FALSE(event.Remove(0));
  calls.clear();
  event.Invoke(3);
  EXPECT_EQ(calls, (std::vector<int>{30}));
}

TEST(Event, HandlersChangedDuringDispatch) {
  engine::Event<> event;
  std::vector<std::string> calls;
  // Declared before the handlers because the first one captures both by reference and reads them
  // at dispatch, after they are assigned.
  engine::Event<>::Id second = 0, self = 0;
  self = event.Add([&] {
    calls.push_back("first");
    event.Remove(self);     // removing itself is safe
    event.Remove(second);   // a later handler removed now is not called in this dispatch
    event.Add([&] { calls.push_back("added"); });  // runs from the next dispatch on
  });
  second = event.Add([&] { calls.push_back("second"); });
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"added"}));

  engine::Event<> clearing;
  int ran = 0;
  // Clearing in mid-dispatch also stops the handlers still waiting, so the count stays at 1.
  clearing.Add([&] { ++ran; clearing.Clear(); });
  clearing.Add([&] { ++ran; });
  clearing.Invoke();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(clearing.Empty());
}

}  // namespace
