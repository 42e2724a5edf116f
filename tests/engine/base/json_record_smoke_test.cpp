/*
 * Checks that a nested record written as JSON reads back to the same text, and that a strict read
 * refuses wrong types and names the path of the bad value.
 */
#include "engine/base/json_record.h"

#include <gtest/gtest.h>

namespace {

enum class Kind { A = 0, B = 1 };

struct Inner {
  float x = 0, y = 0;
  QUILL_RECORD(x, y)
};

struct Outer {
  int type = 3;
  std::string tag = "Common";
  Kind kind = Kind::B;
  std::vector<Inner> points;
  std::optional<std::string> note;
  std::string id;
  QUILL_RECORD_KEYS(("type", type), ("tag", tag), ("kind", kind), ("points", points), ("note", note), ("_ID", id))
};

TEST(JsonRecordSmoke, WritesDeclaredOrderAndReadsBack) {
  Outer o;
  o.points = {{0.1f, 2.5f}};
  o.id = "a\"b";
  std::string text = engine::json::ToJson(o);
  EXPECT_EQ(text, R"({"type":3,"tag":"Common","kind":1,"points":[{"x":0.1,"y":2.5}],"note":"","_ID":"a\"b"})");
  Outer back;
  ASSERT_TRUE(engine::json::FromJson(text, back));
  // Texts are compared because the unset note is written as "" and comes back as a set, empty one;
  // both forms write alike.
  EXPECT_EQ(engine::json::ToJson(back), text);
}

TEST(JsonRecordSmoke, WrongTypeFailsWithPath) {
  Outer o;
  std::string err;
  EXPECT_FALSE(engine::json::FromJson(R"({"points":[{"x":"no"}]})", o, &err));
  EXPECT_EQ(err, "points[0].x: expected a number");
  EXPECT_FALSE(engine::json::FromJson(R"({"type":null})", o, &err));
  EXPECT_FALSE(engine::json::FromJson("{not json", o, &err));
}

}  // namespace
