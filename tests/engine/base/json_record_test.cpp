/*
 * Pins down how record structs turn into JSON text and back, down to the exact characters, and
 * what happens to bad input on the way. A strict read fails at a bad value and leaves the output
 * alone, while a lenient one keeps the default there, reads on and hands back a warning. Two small
 * helpers hook the engine log for the length of a scope, so that a test can compare what was
 * logged with what a call returned. The digest tests tie the digest of a record to its written
 * text, so the two have to treat special values such as NaN alike.
 */
#include "engine/base/json_record.h"
#include "engine/base/json_digest.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace {

// The gap between 1 and 7 makes the written form visible: Auto has to appear as its value 7, not
// as its position 2.
enum class Mode { Off = 0, On = 1, Auto = 7 };

struct Point {
  float x = 0, y = 0;
  QUILL_RECORD(x, y)
};

// The name, count, area and mode start at something other than empty or zero, so a test can tell a
// kept default from a cleared field.
struct Room {
  std::string name = "Room";
  int count = 5;
  double area = 1.5;
  bool outdoor = false;
  Mode mode = Mode::Auto;
  std::optional<std::string> note;        // missing and empty differ
  std::optional<int> level;               // written as null when missing
  std::vector<Point> points;
  std::map<std::string, int> tags;
  std::string id;
  // The member id goes under the key _ID, and that key is also what error paths show, as in
  // room._ID.
  QUILL_RECORD_KEYS(("name", name), ("count", count), ("area", area), ("outdoor", outdoor), ("mode", mode),
                    ("note", note), ("level", level), ("points", points), ("tags", tags), ("_ID", id))
};

struct FloatBox {
  float f = 0;
  double d = 0;
  QUILL_RECORD(f, d)
};

// Keeps error records so tests can tell a report happened.
struct ErrorLog {
  // The hook captures this, so the object must stay in place until the destructor has removed the
  // hook.
  ErrorLog() {
    engine::SetConsoleEnabled(false);
    id = engine::AddLogHook([this](std::string_view m, std::string_view, engine::LogType t) {
      if (t == engine::LogType::Error) errors.emplace_back(m);
    });
  }
  ~ErrorLog() {
    // The hook goes while errors still exists, since members are destroyed only after this body
    // has run.
    engine::RemoveLogHook(id);
    // Switches the console on rather than back to an earlier state, so these scopes should follow
    // one another and not nest.
    engine::SetConsoleEnabled(true);
  }
  std::vector<std::string> errors;
  int64_t id;
};

TEST(JsonRecord, WritesKeysInDeclaredOrder) {
  Room room;
  room.points = {{1, 2}};
  // Put in as b, a but expected as a, b: std::map walks its keys in order, so the text does not
  // depend on the order of insertion.
  room.tags = {{"b", 2}, {"a", 1}};
  // An unset note is written as "" but an unset level as null. After a round trip the level is
  // still unset, while the note is set and empty.
  EXPECT_EQ(engine::json::ToJson(room),
            R"({"name":"Room","count":5,"area":1.5,"outdoor":false,"mode":7,"note":"","level":null,)"
            R"("points":[{"x":1,"y":2}],"tags":{"a":1,"b":2},"_ID":""})");
}

TEST(JsonRecord, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  Room room;
  // The keys come in another order than declared, so they have to be matched by name. The value of
  // extra nests an array in an object, which must be skipped as a whole.
  ASSERT_TRUE(engine::json::FromJson(R"({"_ID":"r1","extra":{"deep":[1,2]},"count":9,"zzz":null})", room));
  EXPECT_EQ(room.id, "r1");
  EXPECT_EQ(room.count, 9);
  EXPECT_EQ(room.name, "Room");
  EXPECT_DOUBLE_EQ(room.area, 1.5);
  EXPECT_EQ(room.mode, Mode::Auto);
  EXPECT_FALSE(room.note.has_value());

  // Reading starts from a fresh record: what `out` held before does not leak in.
  Room reused;
  reused.name = "stale";
  ASSERT_TRUE(engine::json::FromJson("{}", reused));
  EXPECT_EQ(reused.name, "Room");
}

TEST(JsonRecord, OptionalTextsTellMissingFromEmpty) {
  Room room;
  ASSERT_TRUE(engine::json::FromJson(R"({"note":""})", room));
  ASSERT_TRUE(room.note.has_value());
  EXPECT_EQ(*room.note, "");
  // The room still holds the empty note of the read before, so this also shows that it does not
  // survive. Optional members take null as missing, where the plain text name refuses it.
  ASSERT_TRUE(engine::json::FromJson(R"({"note":null,"level":null})", room));
  EXPECT_FALSE(room.note.has_value());
  EXPECT_FALSE(room.level.has_value());
  ASSERT_TRUE(engine::json::FromJson(R"({"note":"x","level":3})", room));
  EXPECT_EQ(room.note, "x");
  EXPECT_EQ(room.level, 3);
}

TEST(JsonRecord, WrongTypesFailWholeReadAndLeaveOutputUntouched) {
  Room room;
  room.name = "kept";
  std::string error;
  // An expected error is the key path, a colon and the reason; a wrong top level has no path, so
  // its reason stands alone. Indices count from 0, which puts the bad y of the second point at
  // points[1].y. The value 3000000000 is an integer but above 2147483647, the largest 32-bit int,
  // so it gets a message of its own.
  const struct {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"count":"5"})", "count: expected an integer"},
      {R"({"count":1.5})", "count: expected an integer"},
      {R"({"count":3000000000})", "count: integer out of range"},
      {R"({"outdoor":1})", "outdoor: expected true or false"},
      {R"({"name":null})", "name: expected a text"},
      {R"({"points":[{"x":1},{"y":"a"}]})", "points[1].y: expected a number"},
      {R"({"tags":{"k":"v"}})", "tags.k: expected an integer"},
      {R"({"tags":{"":"v"}})", "tags.: expected an integer"},  // an empty key in the path
      {R"([1])", "expected an object"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(engine::json::FromJson(c.json, room, &error)) << c.json;
    EXPECT_EQ(error, c.error) << c.json;
  }
  // A cut-off text and an empty one fail before any member is looked at; the wording of their
  // errors is left open here.
  EXPECT_FALSE(engine::json::FromJson("{\"name\":", room, &error));
  EXPECT_FALSE(engine::json::FromJson("", room, &error));
  // One check is enough for all the reads above: had any of them stored a fresh record, the name
  // would be "Room" again.
  EXPECT_EQ(room.name, "kept");
}

// Nests records as a member, in a list of free length and in an array of fixed length, since
// lenient reads treat a null element differently in the last two.
struct Outer {
  std::string label = "outer";
  Room room;
  std::vector<Room> rooms;
  std::array<Point, 2> ends{};
  QUILL_RECORD(label, room, rooms, ends)
};

// Keeps warning records of the engine log.
struct WarningLog {
  // Works as ErrorLog does and under the same rules, but keeps the warnings that lenient reads
  // log.
  WarningLog() {
    engine::SetConsoleEnabled(false);
    id = engine::AddLogHook([this](std::string_view m, std::string_view, engine::LogType t) {
      if (t == engine::LogType::Warning) warnings.emplace_back(m);
    });
  }
  ~WarningLog() {
    engine::RemoveLogHook(id);
    engine::SetConsoleEnabled(true);
  }
  std::vector<std::string> warnings;
  int64_t id;
};

TEST(JsonRecord, LenientReadKeepsDefaultsOfBadValuesAndWarnsOncePerKeyPath) {
  // Each text holds exactly one bad value, so one warning is due both in the returned list and in
  // the log.
  const struct {
    const char* json;
    const char* path;  // the one warning's key path
  } cases[] = {
      {R"({"label":null,"room":{"count":2}})", "label: expected a text"},
      {R"({"label":7,"room":{"count":2}})", "label: expected a text"},
      {R"({"room":{"count":2,"name":null}})", "room.name: expected a text"},
      {R"({"room":{"count":2,"outdoor":"yes"}})", "room.outdoor: expected true or false"},
      {R"({"room":{"count":2,"area":"wide"}})", "room.area: expected a number"},
      {R"({"room":{"count":2,"mode":[1]}})", "room.mode: expected an integer"},
      {R"({"room":{"count":2,"points":null}})", "room.points: expected an array"},
      {R"({"room":{"count":2,"points":[{"x":1},{"y":"a"}]}})", "room.points[1].y: expected a number"},
      {R"({"room":{"count":2,"tags":{"k":"v"}}})", "room.tags.k: expected an integer"},
      {R"({"room":{"count":2,"_ID":{}}})", "room._ID: expected a text"},
      {R"({"room":{"count":2,"level":"high"}})", "room.level: expected an integer"},
      {R"({"room":{"count":2},"rooms":[null]})", "rooms[0]: null in a list of records; it is left out"},
      {R"({"room":{"count":2},"ends":[{"x":1},{"x":null}]})", "ends[1].x: expected a number"},
      {R"({"room":null})", "room: expected an object"},
  };
  for (const auto& c : cases) {
    // Made anew for each case and before the read, so it holds the warnings of this text alone.
    WarningLog log;
    Outer out;
    std::string error;
    std::vector<engine::json::ReadWarning> warnings;
    ASSERT_TRUE(engine::json::FromJsonLenient(c.json, out, &error, &warnings)) << c.json << ": " << error;
    ASSERT_EQ(warnings.size(), 1u) << c.json;
    // With position 0, rfind can match only at the very start, which makes this a prefix test. The
    // log line is searched with find instead, because it has a prefix of its own before the path.
    EXPECT_EQ(warnings[0].text.rfind(c.path, 0), 0u) << warnings[0].text;
    ASSERT_EQ(log.warnings.size(), 1u) << c.json;
    EXPECT_NE(log.warnings[0].find(c.path), std::string::npos) << log.warnings[0];
    // The bad value kept its default; the rest read on.
    const Room fresh;
    // The case with a null room has no count to read, so its count stays at the default 5 and is
    // not checked against 2.
    if (std::string(c.json).find(R"("count":2)") != std::string::npos) {
      EXPECT_EQ(out.room.count, 2) << c.json;
    }
    EXPECT_EQ(out.label, "outer") << c.json;
    EXPECT_EQ(out.room.name, fresh.name) << c.json;
    EXPECT_EQ(out.room.outdoor, fresh.outdoor) << c.json;
    EXPECT_DOUBLE_EQ(out.room.area, fresh.area) << c.json;
    EXPECT_EQ(out.room.mode, fresh.mode) << c.json;
    EXPECT_EQ(out.room.id, "") << c.json;
    EXPECT_FALSE(out.room.level) << c.json;
  }

  // Several bad keys: one warning each, the good ones read.
  Outer out;
  std::vector<engine::json::ReadWarning> warnings;
  ASSERT_TRUE(engine::json::FromJsonLenient(
      R"({"label":"L","room":{"name":false,"count":"9","area":2.5},"rooms":[{"name":"A"},7,{"count":null}]})", out,
      nullptr, &warnings));
  // The four are room.name, room.count, rooms[1] and rooms[2].count. The text "9" is not turned
  // into a number, so count stays 5.
  EXPECT_EQ(warnings.size(), 4u);
  EXPECT_EQ(out.label, "L");
  EXPECT_EQ(out.room.name, "Room");
  EXPECT_EQ(out.room.count, 5);
  EXPECT_DOUBLE_EQ(out.room.area, 2.5);
  ASSERT_EQ(out.rooms.size(), 3u) << "a bad element becomes a default one, so indices keep their meaning";
  EXPECT_EQ(out.rooms[0].name, "A");
  EXPECT_EQ(out.rooms[1].name, "Room");
  EXPECT_EQ(out.rooms[2].count, 5);
}

// Each lenient warning says how much was lost: one plain value (a leaf), or more (a container
// kept its default, a null record was left out, a key was given twice), which is what a caller
// that must not save over lost data looks at.
TEST(JsonRecord, LenientWarningsSayWhetherDamageIsAboveALeaf) {
  using engine::json::WarningKind;
  // A wrong optional or enum value counts as a leaf. A null in rooms or points is dropped, but
  // ends has a fixed length and cannot lose an element, so its null counts as a container that
  // kept its default. Repeated keys are reported in maps and under unknown keys such as extra too,
  // not just for declared members.
  const struct {
    const char* json;
    WarningKind kind;
    const char* path;
  } cases[] = {
      {R"({"label":7})", WarningKind::Leaf, "label"},
      {R"({"room":{"note":5}})", WarningKind::Leaf, "room.note"},
      {R"({"room":{"mode":"on"}})", WarningKind::Leaf, "room.mode"},
      {R"({"room":null})", WarningKind::Container, "room"},
      {R"({"room":{"points":{}}})", WarningKind::Container, "room.points"},
      {R"({"room":{"tags":[]}})", WarningKind::Container, "room.tags"},
      {R"({"rooms":[7,{"name":"B"}]})", WarningKind::Container, "rooms[0]"},
      {R"({"ends":[{"x":1},null]})", WarningKind::Container, "ends[1]"},
      {R"({"rooms":[null,{"name":"B"}]})", WarningKind::DroppedNull, "rooms[0]"},
      {R"({"room":{"points":[null]}})", WarningKind::DroppedNull, "room.points[0]"},
      {R"({"room":{"count":1,"count":2}})", WarningKind::RepeatedKey, "room.count"},
      {R"({"room":{"tags":{"a":1,"a":2}}})", WarningKind::RepeatedKey, "room.tags.a"},
      {R"({"extra":{"x":1,"x":2}})", WarningKind::RepeatedKey, "extra.x"},
  };
  for (const auto& c : cases) {
    WarningLog log;
    Outer out;
    std::vector<engine::json::ReadWarning> warnings;
    ASSERT_TRUE(engine::json::FromJsonLenient(c.json, out, nullptr, &warnings)) << c.json;
    ASSERT_EQ(warnings.size(), 1u) << c.json;
    EXPECT_EQ(warnings[0].kind, c.kind) << c.json;
    EXPECT_EQ(warnings[0].path, c.path) << c.json;
    EXPECT_EQ(warnings[0].text.rfind(std::string(c.path) + ": ", 0), 0u) << warnings[0].text;
    // The list holds a single warning, so the answer has to follow from its kind alone.
    EXPECT_EQ(engine::json::AnyAboveLeaf(warnings), c.kind != WarningKind::Leaf) << c.json;
    ASSERT_EQ(log.warnings.size(), 1u) << c.json;
    EXPECT_EQ(log.warnings[0], "JSON read: " + warnings[0].text);
  }
  // A null record is left out, never made up: the list holds what the text held.
  Outer out;
  ASSERT_TRUE(engine::json::FromJsonLenient(R"({"rooms":[null,{"name":"B"},null]})", out));
  // Both nulls are gone, so B moves from index 1 to index 0. Indices in the warnings refer to the
  // text, not to the list that was read.
  ASSERT_EQ(out.rooms.size(), 1u);
  EXPECT_EQ(out.rooms[0].name, "B");
  // Strict reads fail on every one of these.
  for (const auto& c : cases) EXPECT_FALSE(engine::json::FromJson(c.json, out)) << c.json;
}

TEST(JsonRecord, LenientReadOfNumbersOutOfTheFieldsRange) {
  // The first two lie outside a 32-bit int. The third is 2 to the power of 64, one more than an
  // unsigned 64-bit integer can hold, so it does not fit the widest standard integer types either.
  const char* const texts[] = {
      R"({"count":99999999999})", R"({"count":-3000000000})", R"({"count":18446744073709551616})",
      R"({"count":1.5})",
  };
  for (const char* text : texts) {
    Room room;
    std::vector<engine::json::ReadWarning> warnings;
    ASSERT_TRUE(engine::json::FromJsonLenient(text, room, nullptr, &warnings)) << text;
    // The default stays; the value is neither clamped to the limits of int nor wrapped around.
    EXPECT_EQ(room.count, 5) << text;
    ASSERT_EQ(warnings.size(), 1u) << text;
    EXPECT_EQ(warnings[0].text.rfind("count: ", 0), 0u) << warnings[0].text;
  }
  FloatBox box;
  std::vector<engine::json::ReadWarning> warnings;
  // 1e300 is a valid double but far above the largest float, about 3.4e38. The member after it
  // still has to be read.
  ASSERT_TRUE(engine::json::FromJsonLenient(R"({"f":1e300,"d":2})", box, nullptr, &warnings));
  EXPECT_EQ(box.f, 0.0f) << "a double beyond float's range keeps the default";
  EXPECT_EQ(box.d, 2.0);
  EXPECT_EQ(warnings.size(), 1u);
}

TEST(JsonRecord, LenientReadStillFailsOnTextThatIsNotJsonOrAWrongTopLevel) {
  // Leniency covers bad values inside a record, not the text as a whole. Some of these are valid
  // JSON with a top level that is no object, and the last one is a complete object with something
  // left over behind it.
  for (const char* text : {"", "{", "{\"name\":", "nul", "[1]", "null", "42", "\"Room\"", "{\"a\":1}x"}) {
    Room room;
    room.name = "kept";
    std::string error;
    EXPECT_FALSE(engine::json::FromJsonLenient(text, room, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(room.name, "kept") << text;
  }
}

TEST(JsonRecord, LenientAndStrictReadCleanTextAlike) {
  Outer written;
  written.label = "x";
  written.room.note = "n";
  written.room.points = {{1, 2}, {3, 4}};
  // The notes of these rooms are unset and read back as empty ones. Comparing texts further down
  // lets that pass, where comparing members would not.
  written.rooms = {Room{}, Room{}};
  written.rooms[1].tags = {{"a", 1}};
  written.ends = {Point{1, 2}, Point{3, 4}};
  const std::string text = engine::json::ToJson(written);
  WarningLog log;
  Outer strict, lenient;
  ASSERT_TRUE(engine::json::FromJson(text, strict));
  ASSERT_TRUE(engine::json::FromJsonLenient(text, lenient));
  EXPECT_EQ(engine::json::ToJson(strict), text);
  EXPECT_EQ(engine::json::ToJson(lenient), text);
  EXPECT_TRUE(log.warnings.empty());
}

// Digits of a number's text without sign, exponent, point, and leading or trailing zeros.
size_t SignificantDigits(std::string text) {
  // The exponent has to go first or its digits would count too: 1.25e-07 becomes 1.25 and then
  // 125, three digits.
  const size_t e = text.find_first_of("eE");
  if (e != std::string::npos) text.resize(e);
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  const size_t first = digits.find_first_not_of('0');
  // Nothing but zeros is the number 0, which counts as one digit.
  if (first == std::string::npos) return 1;
  // For 0.0012 the digits are 00012, so first is 3, last is 4 and the result is 2. Dropping the
  // zeros at the end makes 123456790 and 1.2345679e+08 count alike, with 8 digits each.
  const size_t last = digits.find_last_not_of('0');
  return last - first + 1;
}

TEST(JsonRecord, FloatsUseTheShortestTextThatReadsBack) {
  // A fixed seed repeats the same values on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 random(12345);
  // Without arguments the range is 0 to the largest uint32_t, so any float bit pattern can come
  // up, including subnormals and negative zero.
  std::uniform_int_distribution<uint32_t> bits;
  for (int i = 0; i < 20000; ++i) {
    FloatBox box;
    const uint32_t b = bits(random);
    std::memcpy(&box.f, &b, sizeof b);
    // About one pattern in 256 is an infinity or a NaN, which JSON cannot express and which would
    // not read back.
    if (!std::isfinite(box.f)) continue;
    // The product needs more digits than a float has, so a double written with float precision
    // would fail the check on d.
    box.d = static_cast<double>(box.f) * 1.1;
    const std::string json = engine::json::ToJson(box);
    FloatBox back;
    ASSERT_TRUE(engine::json::FromJson(json, back)) << json;
    // Compares bytes because == would take -0 and 0 as equal and so miss a lost sign.
    ASSERT_EQ(std::memcmp(&back.f, &box.f, sizeof box.f), 0) << json;
    ASSERT_EQ(back.d, box.d) << json;
    // No more significant digits than the shortest round-trip form of the float itself.
    char shortest[64];
    // Without a precision, to_chars gives the fewest digits that read back to the same float. It
    // writes no terminating zero, so the end pointer is needed to build the string.
    const auto end = std::to_chars(shortest, shortest + sizeof shortest, box.f, std::chars_format::scientific).ptr;
    // The member f is written first, so its number lies between the first colon and the first
    // comma: in {"f":0.1,"d":0.1} that is 5 up to 8.
    const auto fStart = json.find(':') + 1, fEnd = json.find(',');
    ASSERT_LE(SignificantDigits(json.substr(fStart, fEnd - fStart)),
              SignificantDigits(std::string(shortest, end)))
        << json;
  }
  // Widened to a double before writing, 0.1f would show as 0.10000000149011612.
  FloatBox simple{0.1f, 0.1};
  EXPECT_EQ(engine::json::ToJson(simple), R"({"f":0.1,"d":0.1})");
  FloatBox whole{3.0f, -2.0};
  EXPECT_EQ(engine::json::ToJson(whole), R"({"f":3,"d":-2})");
}

// Stored texts are compared byte for byte (unsaved-edits and modification checks): the number
// forms must not change under them. Fixed notation for a leading digit from 1e-4 to below 1e16.
TEST(JsonRecord, NumberFormsAtTheNotationBorders) {
  // 1e15 keeps fixed notation and 1e16 does not; 0.0001 keeps it and 1.5e-05 does not. Zero keeps
  // its sign.
  const std::pair<double, const char*> doubles[] = {
      {0.0, "0"},           {-0.0, "-0"},          {1e-4, "0.0001"},    {1.5e-5, "1.5e-05"},
      {1e15, "1000000000000000"}, {1e16, "1e+16"}, {1766822400.0, "1766822400"}, {1766822400.125, "1766822400.125"},
      {-2.5e-300, "-2.5e-300"}, {123.456, "123.456"}};
  for (const auto& [value, text] : doubles) {
    FloatBox box{0, value};
    EXPECT_EQ(engine::json::ToJson(box), std::string(R"({"f":0,"d":)") + text + "}") << text;
  }
  // The float nearest to 123456789 is 123456792. Its shortest digits are 12345679, filled up with
  // a zero to 123456790. 1e-45f is the smallest subnormal, about 1.4e-45, for which the single
  // digit 1 is enough.
  const std::pair<float, const char*> floats[] = {
      {100000.0f, "100000"}, {123456789.0f, "123456790"}, {0.3f, "0.3"}, {-0.00012f, "-0.00012"},
      {3.4e38f, "3.4e+38"}, {1e-45f, "1e-45"}};
  for (const auto& [value, text] : floats) {
    FloatBox box{value, 0};
    EXPECT_EQ(engine::json::ToJson(box), std::string(R"({"f":)") + text + R"(,"d":0})") << text;
  }
}

// The escape scan goes eight bytes at a time: a byte to escape at every place in and across
// such blocks.
TEST(JsonRecord, EscapesAtEveryPlaceOfALongText) {
  const std::pair<char, std::string> specials[] = {{'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\x1f', "\\u001f"}};
  for (const auto& [c, escaped] : specials)
    for (size_t at = 0; at < 20; ++at) {
      // The text before the two-byte sequence is 20 bytes long whatever the place. Counted from
      // its start, places 0 to 7 fall into the first block of eight, 8 to 15 into the second and
      // 16 to 19 into the rest.
      std::string text(at, 'a');
      text.push_back(c);
      text.append(19 - at, 'b');
      // Bytes from 0x80 up are negative as signed char, so a careless test for control characters
      // would catch them. They have to pass unchanged.
      text += "\xC3\xA9";  // a two-byte sequence after the block
      engine::json::Writer w;
      w.String(text);
      EXPECT_EQ(w.str(), "\"" + std::string(at, 'a') + escaped + std::string(19 - at, 'b') + "\xC3\xA9\"") << at;
    }
}

// The digest stands for the text: equal texts, equal digests (a missing text and an empty one
// write alike, so do NaN and 0); a change of one value changes it.
TEST(JsonRecord, DigestFollowsTheText) {
  Room room;
  room.points = {{1, 2}, {3, 4}};
  room.tags = {{"a", 1}};
  Room copy = room;
  EXPECT_EQ(engine::json::DigestOf(room), engine::json::DigestOf(copy));
  Room empty = room;
  empty.note = "";
  EXPECT_EQ(engine::json::ToJson(empty), engine::json::ToJson(room));
  EXPECT_EQ(engine::json::DigestOf(empty), engine::json::DigestOf(room));

  FloatBox nan{std::numeric_limits<float>::quiet_NaN(), 0}, zero{0, 0};
  {
    // Writing a NaN logs an error; this scope just keeps it off the console.
    ErrorLog quiet;
    EXPECT_EQ(engine::json::ToJson(nan), engine::json::ToJson(zero));
  }
  EXPECT_EQ(engine::json::DigestOf(nan), engine::json::DigestOf(zero));

  std::vector<Room> changed(6, room);
  // The next float above 4 differs in the last bit, and that must already show in both the text
  // and the digest.
  changed[0].points[1].y = std::nextafter(4.0f, 5.0f);
  changed[1].name = "Roon";
  changed[2].tags["a"] = 2;
  changed[3].points.pop_back();
  changed[4].outdoor = true;
  changed[5].id = "x";
  for (size_t i = 0; i < changed.size(); ++i) {
    EXPECT_NE(engine::json::ToJson(changed[i]), engine::json::ToJson(room)) << i;
    EXPECT_NE(engine::json::DigestOf(changed[i]), engine::json::DigestOf(room)) << i;
    // Different changes must not share a digest with each other either, so each is compared with
    // those before it.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(engine::json::DigestOf(changed[i]), engine::json::DigestOf(changed[j])) << i << j;
  }
  // Writing and digesting in one walk gives the same text and the same digest.
  changed.push_back(room);
  // The unchanged room and this one write the same text and would fail the loop above, so they
  // join the list only now.
  changed.push_back(empty);
  for (const Room& r : changed) {
    engine::json::Digest digest;
    EXPECT_EQ(engine::json::ToJsonWithDigest(r, digest), engine::json::ToJson(r));
    EXPECT_EQ(digest, engine::json::DigestOf(r));
  }
  engine::json::Digest digest;
  ErrorLog quiet;
  // The digest has to take a NaN as the 0 that is written; made from the NaN's own bits it would
  // not match that of zero.
  EXPECT_EQ(engine::json::ToJsonWithDigest(nan, digest), engine::json::ToJson(zero));
  EXPECT_EQ(digest, engine::json::DigestOf(zero));
}

TEST(JsonRecord, NonFiniteNumbersAreNeverWrittenAsNull) {
  ErrorLog log;
  FloatBox box{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<double>::infinity()};
  // JSON has no form for NaN or infinity, and a null would be refused as a number on reading. A 0
  // reads back, and the log tells of the loss.
  const std::string json = engine::json::ToJson(box);
  EXPECT_EQ(json.find("null"), std::string::npos);
  EXPECT_EQ(json, R"({"f":0,"d":0})");
  // One error for each of the two members.
  EXPECT_EQ(log.errors.size(), 2u);
  // And a number too large for a float does not read as infinity.
  FloatBox back;
  // 1e39 is above the largest float and fails the strict read, while 1e38 fits a float and 1e300 a
  // double.
  EXPECT_FALSE(engine::json::FromJson(R"({"f":1e39})", back));
  EXPECT_TRUE(engine::json::FromJson(R"({"f":1e38,"d":1e300})", back));
}

TEST(JsonRecord, TextsAreEscapedAndInvalidUtf8IsReplaced) {
  Room room;
  room.name = "a\"b\\c\n\x01 房";
  // The byte 0xFF cannot occur in UTF-8. It is replaced by U+FFFD, the bytes EF BF BD, so this
  // text does not come back as it was, unlike the name above.
  room.id = "bad\xFF";
  const std::string json = engine::json::ToJson(room);
  Room back;
  ASSERT_TRUE(engine::json::FromJson(json, back)) << json;
  EXPECT_EQ(back.name, room.name);
  EXPECT_EQ(back.id, "bad\xEF\xBF\xBD");
}

}  // namespace
