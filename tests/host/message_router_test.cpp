// Message delivery by object and method name.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/base/log.h"
#include "engine/base/message_router.h"

namespace engine {
namespace {

// Registers handlers on the shared router under one object name, delivers to them and checks both
// the returned flag and the recorded calls. A delivery returns true once a handler is found, even
// one that throws; an unknown object, an unknown method or a null handler returns false.
TEST(MessageRouter, DeliversByNameAndDropsTheUnknown) {
  SetConsoleEnabled(false);
  MessageRouter& router = MessageRouter::Instance();
  std::vector<std::string> got;
  router.Register("RouterTestObject", "A", [&](const std::string& t) { got.push_back("A:" + t); });
  router.Register("RouterTestObject", "B", [&](const std::string& t) { got.push_back("B:" + t); });
  router.Register("RouterTestObject", "Null", nullptr);

  EXPECT_TRUE(router.Deliver("RouterTestObject", "A", "1"));
  EXPECT_TRUE(router.Deliver("RouterTestObject", "B", "2"));
  EXPECT_FALSE(router.Deliver("RouterTestObject", "C", "3"));
  EXPECT_FALSE(router.Deliver("RouterTestObject", "Null", "4"));
  EXPECT_FALSE(router.Deliver("Nobody", "A", "5"));
  EXPECT_EQ(got, (std::vector<std::string>{"A:1", "B:2"}));

  router.Register("RouterTestObject", "Throws", [](const std::string&) { throw std::runtime_error("x"); });
  EXPECT_TRUE(router.Deliver("RouterTestObject", "Throws", ""));  // logged, not rethrown

  // The router outlives this test, while A and B hold a reference to the local got, so they must
  // be gone before it returns.
  router.Unregister("RouterTestObject");
  EXPECT_FALSE(router.HasReceiver("RouterTestObject"));
  EXPECT_FALSE(router.Deliver("RouterTestObject", "A", "6"));
  SetConsoleEnabled(true);
}

}  // namespace
}  // namespace engine
