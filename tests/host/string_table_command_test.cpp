// "setStringLocalization": the live table is swapped at once on the host's thread.
#include <thread>

#include "host/quill_android_business.h"
#include "host_fakes.h"
#include "services/global_localization.h"

namespace quill::testing {
namespace {

// Sends string tables through the business command and reads them back through
// GlobalLocalization::Current(), which the whole process shares. The fixture saves that table
// before each test and puts it back afterwards, so a replaced table does not reach later tests.
// One test covers partial and unreadable tables, the other swaps from several threads during
// reads.
class StringTableCommand : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    saved_ = GlobalLocalization::Current();
  }
  void TearDown() override {
    GlobalLocalization::SetCurrent(saved_);
    HostTest::TearDown();
  }
  std::shared_ptr<const GlobalLocalization> saved_;
  QuillAndroidBusiness business_;
};

TEST_F(StringTableCommand, PartialTableKeepsEnglishAndBadTextKeepsTheCurrentTable) {
  GlobalLocalization::SetCurrent(std::make_shared<const GlobalLocalization>());
  std::thread host([&] { business_.setStringLocalization(R"({"OK":"好的"})"); });
  host.join();
  // At once, without a drain.
  EXPECT_EQ(GlobalLocalization::Current()->OK, "好的");
  EXPECT_EQ(GlobalLocalization::Current()->cancel, "Cancel");
  EXPECT_TRUE(events->Contains("SetStringLocalization"));

  // Text that is no JSON and a key of the wrong type fail alike: one event each, no change of
  // table.
  business_.setStringLocalization("not json");
  business_.setStringLocalization(R"({"OK":5})");
  EXPECT_EQ(GlobalLocalization::Current()->OK, "好的");
  EXPECT_EQ(events->Count("SetStringLocalization, unreadable table"), 2u);
}

TEST_F(StringTableCommand, SwapsFromHostThreadsWhileTheMainThreadReads) {
  std::vector<std::thread> hosts;
  for (int t = 0; t < 4; ++t)
    hosts.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i)
        business_.setStringLocalization(R"({"OK":"ok-)" + std::to_string(t) + "-" + std::to_string(i) + R"("})");
    });
  size_t reads = 0;
  for (int i = 0; i < 2000; ++i) {
    // The held pointer keeps this table alive while host threads replace the current one.
    const auto table = GlobalLocalization::Current();
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->OK.empty());
    ++reads;
  }
  for (auto& h : hosts) h.join();
  // Which thread swaps last is not fixed, so only the common prefix is checked.
  EXPECT_EQ(GlobalLocalization::Current()->OK.rfind("ok-", 0), 0u);
  EXPECT_EQ(reads, 2000u);
}

}  // namespace
}  // namespace quill::testing
