// The direct text reader (FromJson) against the parse-tree reader (Parse + FromJsonValue): for
// every text both must agree on success, on the record read and on the error text. A parse tree
// no longer shows a repeated key, so the reference fails a strict read of a text the repeated-key
// scan (pinned by its own table below) finds one in.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/json_record.h"

namespace {

enum class Shade : uint8_t { Dark = 0, Light = 1, Bright = 200 };

struct Spot {
  float x = 0, y = 0;
  QUILL_RECORD(x, y)
};

// Joins through an Adapter, whose Read takes a parse tree: "r,g,b" as one text.
struct Colour {
  int r = 0, g = 0, b = 0;
};

struct Part {
  std::string name = "part";
  std::vector<Spot> spots;
  std::shared_ptr<Spot> anchor;
  QUILL_RECORD_KEYS(("_name", name), ("spots", spots), ("anchor", anchor))
};

struct Sample {
  int8_t tiny = 1;
  uint16_t small = 2;
  int count = 3;
  uint32_t ucount = 4;
  int64_t big = 5;
  uint64_t ubig = 6;
  float f = 0.5f;
  double d = 0.25;
  bool on = true;
  Shade shade = Shade::Light;
  std::string text = "text";
  std::optional<int> level;
  std::optional<std::string> note;
  std::optional<Spot> where;
  std::vector<Part> parts;
  std::vector<std::shared_ptr<Part>> shared;
  std::vector<std::vector<int>> grid;
  std::array<float, 3> triple{1, 2, 3};
  std::map<std::string, int> tags;
  std::unordered_map<std::string, std::string> names;
  std::map<std::string, std::vector<Spot>> tracks;
  nlohmann::json raw;
  nlohmann::ordered_json ordered;
  Colour colour;
  std::optional<Colour> maybeColour;
  QUILL_RECORD(tiny, small, count, ucount, big, ubig, f, d, on, shade, text, level, note, where, parts, shared, grid,
               triple, tags, names, tracks, raw, ordered, colour, maybeColour)
};

}  // namespace

namespace engine::json {
template <>
struct Adapter<Colour> {
  static void Write(Writer& w, const Colour& c) {
    w.String(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
  }
  static bool Read(const nlohmann::json& j, Colour& out, ReadContext& ctx) {
    if (!j.is_string()) return ctx.Fail("expected a colour text");
    Colour c;
    if (std::sscanf(j.get_ref<const std::string&>().c_str(), "%d,%d,%d", &c.r, &c.g, &c.b) != 3)
      return ctx.Fail("expected three numbers");
    out = c;
    return true;
  }
};
}  // namespace engine::json

namespace {

struct Outcome {
  bool ok;
  std::string written;  // the output afterwards (a sentinel when untouched)
  std::string error;
};

Sample Sentinel() {
  Sample s;
  s.text = "untouched";
  s.count = -77;
  return s;
}

template <class T>
Outcome ThroughText(std::string_view text, T start) {
  std::string error;
  const bool ok = engine::json::FromJson(text, start, &error);
  return {ok, engine::json::ToJson(start), error};
}

template <class T>
Outcome ThroughTree(std::string_view text, T start) {
  std::string error;
  bool ok = false;
  if (const std::optional<nlohmann::json> parsed = engine::json::Parse(text)) {
    const std::vector<std::string> repeated = engine::json::detail::FindRepeatedKeys(text);
    if (repeated.empty()) ok = engine::json::FromJsonValue(*parsed, start, &error);
    else error = repeated.front() + ": the key is given more than once";
  } else {
    error = "not valid JSON";
  }
  return {ok, engine::json::ToJson(start), error};
}

// Both readers agree; when the direct read alone succeeds, the tree read succeeds alike.
template <class T>
void ExpectSame(std::string_view text, const T& start = T{}) {
  SCOPED_TRACE(std::string(text.substr(0, 300)));
  const Outcome a = ThroughText(text, start);
  const Outcome b = ThroughTree(text, start);
  EXPECT_EQ(a.ok, b.ok);
  EXPECT_EQ(a.written, b.written);
  EXPECT_EQ(a.error, b.error);
  T direct{};
  if (engine::json::detail::ReadFromText(text, direct)) {
    EXPECT_TRUE(b.ok);
    EXPECT_EQ(engine::json::ToJson(direct), b.written);
  }
}

bool DirectReads(std::string_view text) {
  Sample s;
  return engine::json::detail::ReadFromText(text, s);
}

struct Case {
  const char* text;
  bool direct;  // read without the parse tree
};

TEST(JsonRecordSax, TableOfTextsReadsAsTheParseTreeDoes) {
  const Case cases[] = {
      // Valid records, keys in any order, missing keys, unknown keys with nested values.
      {R"({})", true},
      {" \t\r\n{ } \n", true},
      {"\xEF\xBB\xBF{\"count\":9}", true},
      {R"({"count":9,"text":"a\"b\\c\/d\b\f\n\r\t\u0041\u00e9\u20ac\ud83d\ude00\u0000z"})", true},
      {R"({"text":"h\u00E9llo w\u00F6rld","count":-2147483648,"tiny":-128,"small":65535})", true},
      {R"({"big":-9223372036854775808,"ubig":18446744073709551615,"ucount":4294967295})", true},
      {R"({"count":3.0,"ubig":1e3,"big":-2.5e2,"tiny":1E2,"shade":200})", true},
      {R"({"f":0.1,"d":0.1,"f":0.1})", false},
      {R"({"f":-0,"d":-0.0})", true},
      {R"({"f":16777217,"d":18446744073709551616,"ucount":0})", true},
      {R"({"d":123456789012345678901234567890,"f":3.4028234e38})", true},
      {R"({"d":4.9e-324,"f":1e-50})", true},
      {R"({"unknown":{"a":[1,{"b":null,"c":[true,false,"x"]}],"d":-1.5e-3},"count":1,"more":[[[]]]})", true},
      {R"({"parts":[{"_name":"a","spots":[{"x":1,"y":2},{"y":3}],"anchor":{"x":4}},{}],"count":2})", true},
      {R"({"shared":[{"_name":"s","anchor":null}],"grid":[[1,2],[],[3]],"triple":[4,5.5,-6]})", false},
      {R"({"shared":[{"_name":"s"}],"grid":[[1,2],[],[3]],"triple":[4,5.5,-6]})", true},
      {R"({"tags":{"b":2,"a":1,"c":3},"names":{"x":"1","y":"2","z":"3"},"tracks":{"t":[{"x":1}]}})", true},
      {R"({"tags":{"a":1,"a":2},"names":{"k":"first","k":"last"}})", false},
      {R"({"level":null,"note":null,"where":null,"maybeColour":null})", true},
      {R"({"level":4,"note":"","where":{"x":1},"maybeColour":"1,2,3"})", true},
      {R"({"raw":{"z":1,"a":[1,2,{"q":null}],"a":"dup"},"ordered":{"z":1,"a":2}})", false},
      {R"({"unknown":{"k":1,"k":2},"count":1})", false},
      {R"({"unknown":1,"unknown":2,"count":1})", false},
      {R"({"unknown":{"k":1,"\u006b":2}})", false},
      {R"({"raw":null,"ordered":[1,"x",{"k":true}],"colour":"7,8,9"})", true},
      {R"({"\u0063ount":12,"t\u0065xt":"escaped key"})", true},
      // Repeated keys, known, unknown or inside skipped values: the parse-tree road reports them.
      {R"({"count":1,"count":2})", false},
      {R"({"count":"bad","count":2})", false},
      {R"({"count":2,"count":"bad"})", false},
      {R"({"where":{"x":1},"where":{"y":2}})", false},
      {R"({"parts":[{"_name":"a","_name":"b","spots":[]}]})", false},
      // Wrong types and nulls, first failures in declared order.
      {R"({"count":"3"})", false},
      {R"({"count":null})", false},
      {R"({"text":null})", false},
      {R"({"text":5,"count":"x"})", false},
      {R"({"count":"x","text":5})", false},
      {R"({"on":1})", false},
      {R"({"on":null})", false},
      {R"({"tiny":128})", false},
      {R"({"tiny":-129})", false},
      {R"({"small":-1})", false},
      {R"({"small":65536})", false},
      {R"({"ucount":-1})", false},
      {R"({"ubig":-1})", false},
      {R"({"big":9223372036854775808})", false},
      {R"({"count":3.5})", false},
      {R"({"count":1e300})", false},
      {R"({"shade":256})", false},
      {R"({"f":1e39})", false},
      {R"({"f":"1"})", false},
      {R"({"d":true})", false},
      {R"({"d":1e-400})", false},
      {R"({"parts":[{"spots":[{"x":1},{"x":"bad"}]}]})", false},
      {R"({"parts":[{},{"spots":{"x":1}}]})", false},
      {R"({"parts":{}})", false},
      {R"({"parts":null})", false},
      {R"({"grid":[[1],[2,"x"]]})", false},
      {R"({"triple":[1,2]})", false},
      {R"({"triple":[1,2,3,4]})", false},
      {R"({"triple":[1,"2",3]})", false},
      {R"({"tags":{"a":1,"b":"x"}})", false},
      {R"({"tags":[]})", false},
      {R"({"tracks":{"t":[{"x":1},{"y":null}]}})", false},
      {R"({"where":{"x":null}})", false},
      {R"({"where":[]})", false},
      {R"({"colour":5})", false},
      {R"({"colour":"1,2"})", false},
      {R"({"maybeColour":"x"})", false},
      {R"({"shared":[null]})", false},
      {R"([])", false},
      {R"(null)", false},
      {R"("text")", false},
      {R"(12)", false},
      // Not JSON at all, trailing garbage, broken strings and numbers.
      {"", false},
      {"   ", false},
      {"{", false},
      {"}", false},
      {R"({"count":1,})", false},
      {R"({"count":1}})", false},
      {R"({"count":1} x)", false},
      {R"({"count":1}{})", false},
      {R"({"count" 1})", false},
      {R"({count:1})", false},
      {R"({'count':1})", false},
      {R"({"count":01})", false},
      {R"({"count":+1})", false},
      {R"({"count":1.})", false},
      {R"({"count":.5})", false},
      {R"({"count":1e})", false},
      {R"({"count":-})", false},
      {R"({"count":NaN})", false},
      {R"({"count":Infinity})", false},
      {R"({"unknown":1e400})", false},
      {R"({"unknown":-1e400,"count":1})", false},
      {R"({"unknown":tru})", false},
      {R"({"unknown":nul})", false},
      {R"({"unknown":[1,]})", false},
      {R"({"unknown":[1 2]})", false},
      {R"({"count":1 /* note */})", false},
      {R"({"text":"a\x"})", false},
      {R"({"text":"\u12"})", false},
      {R"({"text":"\ud83d"})", false},
      {R"({"text":"\ud83dx"})", false},
      {R"({"text":"\ud83d\u0041"})", false},
      {R"({"text":"\ude00"})", false},
      {"{\"text\":\"tab\there\"}", false},
      {"{\"text\":\"line\nbreak\"}", false},
      {"{\"text\":\"bad \xC3\"}", false},
      {"{\"text\":\"bad \xC0\x80\"}", false},
      {"{\"text\":\"bad \xED\xA0\x80\"}", false},
      {"{\"text\":\"bad \xF4\x90\x80\x80\"}", false},
      {"{\"text\":\"bad \xFF\"}", false},
      {"{\"unknown\":\"bad \xE2\x82\"}", false},
      {"{\"bad key \xE2\x82\":1}", false},
      {"{\"text\":\"ok \xE2\x82\xAC \xF0\x9F\x98\x80 \x7F\"}", true},
      {"\xEF\xBB{}", false},
      {R"({"text":"unterminated)", false},
      {R"({"count":1)", false},
  };
  for (const Case& c : cases) {
    ExpectSame<Sample>(c.text, Sentinel());
    EXPECT_EQ(DirectReads(c.text), c.direct) << c.text;
  }
  // A NUL byte inside the text is not JSON.
  ExpectSame<Sample>(std::string_view("{\"count\":1}\0", 12), Sentinel());
  ExpectSame<Sample>(std::string_view("{\"count\":1\0}", 12), Sentinel());
}

// Keys are matched against the field expected next before any unescaping: keys that only start
// like it, run on past it or spell it with escapes must still find their own field, and zeros
// and whole numbers read alike whatever field type takes them.
TEST(JsonRecordSax, KeysNearTheExpectedOneAndZerosReadAsTheParseTreeReadsThem) {
  const Case cases[] = {
      {R"({"tin":7,"tiny":2,"small":3})", true},
      {R"({"tinyy":7,"small":9})", true},
      {R"({"\u0074iny":7,"small":8})", true},
      {R"({"tiny":1,"smal":2,"smalll":3,"small":4,"count":5})", true},
      {R"({"tiny":1,"sm\u0061ll":2,"count":3,"ucount":4})", true},
      {R"({"tinx":1,"tiny":2,"tinz":3,"t":4})", true},
      {R"({"tiny":1,"tiny\u0000":2})", true},
      {R"({"tiny":1,"ti)", false},
      {R"({"f":-0,"d":-0e0,"count":-0,"big":-0})", true},
      {R"({"f":0e5,"d":-0.0e-0,"ubig":0.0,"ucount":-0})", true},
      {R"({"f":1e-46,"d":-4.9e-324})", true},
      {R"({"d":0.0e-400})", true},
      {R"({"d":-1e-400})", false},
      {R"({"count":1.0e1,"big":-9.2e18,"ubig":1.5e3,"tiny":-1.28e2})", true},
  };
  for (const Case& c : cases) {
    ExpectSame<Sample>(c.text);
    EXPECT_EQ(DirectReads(c.text), c.direct) << c.text;
  }
  Sample s;
  ASSERT_TRUE(engine::json::FromJson(R"({"\u0074iny":7,"tin":1,"small":8,"d":-0,"f":-0.0})", s));
  EXPECT_EQ(s.tiny, 7);
  EXPECT_EQ(s.small, 8);
  EXPECT_FALSE(std::signbit(s.d));  // "-0" is the integer 0
  EXPECT_TRUE(std::signbit(s.f));
}

TEST(JsonRecordSax, ErrorsNameTheKeyPathAndLastDuplicateWins) {
  Sample s = Sentinel();
  std::string error;
  EXPECT_FALSE(engine::json::FromJson(R"({"parts":[{},{"spots":[{"x":1},{"x":"no"}]}]})", s, &error));
  EXPECT_EQ(error, "parts[1].spots[1].x: expected a number");
  EXPECT_EQ(s.text, "untouched");
  EXPECT_FALSE(engine::json::FromJson(R"({"count":1} x)", s, &error));
  EXPECT_EQ(error, "not valid JSON");

  // A repeated key is damage: strict reads fail on it before any value is looked at ...
  const char* repeated = R"({"count":"bad","count":2,"where":{"x":1},"where":{"y":2}})";
  EXPECT_FALSE(engine::json::FromJson(repeated, s, &error));
  EXPECT_EQ(error, "count: the key is given more than once");
  EXPECT_EQ(s.text, "untouched");
  // ... and lenient ones read the later of two values, even when the earlier has the wrong type
  // (a repeated record is read afresh from its last value), with one warning per repeated key.
  std::vector<engine::json::ReadWarning> warnings;
  ASSERT_TRUE(engine::json::FromJsonLenient(repeated, s, &error, &warnings));
  EXPECT_EQ(s.count, 2);
  ASSERT_TRUE(s.where.has_value());
  EXPECT_EQ(s.where->x, 0);
  EXPECT_EQ(s.where->y, 2);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].kind, engine::json::WarningKind::RepeatedKey);
  EXPECT_EQ(warnings[0].path, "count");
  EXPECT_EQ(warnings[1].path, "where");
  EXPECT_EQ(warnings[0].text, "count: the key is given more than once; only its last value counts");
  // The last value of the wrong type keeps the default, as any other.
  warnings.clear();
  ASSERT_TRUE(engine::json::FromJsonLenient(R"({"count":2,"count":"bad"})", s, &error, &warnings));
  EXPECT_EQ(s.count, Sample{}.count);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].kind, engine::json::WarningKind::RepeatedKey);
  EXPECT_EQ(warnings[1].kind, engine::json::WarningKind::Leaf);
  EXPECT_EQ(warnings[1].text, "count: expected an integer; the default is kept");
}

// The repeated-key scan: every object of the text, known keys or not, at any depth; each repeated
// key once, with its key path; escapes decoded before keys are compared.
TEST(JsonRecordSax, RepeatedKeysAreFoundAnywhereWithTheirKeyPaths) {
  const struct {
    const char* text;
    std::vector<std::string> paths;
  } cases[] = {
      {R"({"floors":[{"name":"Kept"}],"floors":[]})", {"floors"}},
      {R"({"a":1,"b":2,"c":{"a":1}})", {}},
      {R"({"a":1,"a":2,"a":3,"b":1,"b":2})", {"a", "b"}},
      {R"({"floors":[{"rooms":[{},{"_type":0,"_type":1}]}]})", {"floors[0].rooms[1]._type"}},
      {R"([{"x":1},{"y":1,"y":2}])", {"[1].y"}},
      {R"({"k":1,"\u006b":2})", {"k"}},
      {R"({"outer":{"in":{"z":0,"z":0}},"outer":1})", {"outer.in.z", "outer"}},
      {R"({"deep":[[[{"q":1,"q":1}]]]})", {"deep[0][0][0].q"}},
      {R"({"a":"{"a":1,"a":2}"})", {}},  // a text that holds JSON is only a text
      {R"({"a":1,"a":)", {}},                // not JSON: the scan stops at the fault
      {R"("plain")", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::json::detail::FindRepeatedKeys(c.text), c.paths) << c.text;
  }
  // At most `limit` paths; nesting past the reader's depth is not looked into, and never crashes.
  EXPECT_EQ(engine::json::detail::FindRepeatedKeys(R"({"a":1,"a":1,"b":1,"b":1})", 1), std::vector<std::string>{"a"});
  const std::string deep = std::string(5000, '[') + "{\"a\":1,\"a\":2}" + std::string(5000, ']');
  EXPECT_TRUE(engine::json::detail::FindRepeatedKeys(deep).empty());
}

TEST(JsonRecordSax, DeepNestingNeverCrashes) {
  // Unknown values nested far past the direct reader's limit are settled by the parse tree.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  ExpectSame<Sample>("{\"unknown\":" + deep + ",\"count\":8}");
  ExpectSame<Sample>("{\"unknown\":" + deep.substr(0, 9999) + "}");
  ExpectSame<Sample>("{\"raw\":" + std::string(300, '[') + std::string(300, ']') + "}");
}

TEST(JsonRecordSax, TopLevelValuesOfEveryKind) {
  ExpectSame<std::vector<Spot>>(R"([{"x":1},{"y":2}])");
  ExpectSame<std::vector<Spot>>(R"([{"x":1},{"y":"2"}])");
  ExpectSame<std::map<std::string, int>>(R"({"a":1,"b":2,"a":3})");
  ExpectSame<std::optional<int>>("null");
  ExpectSame<std::optional<int>>(" 7 ");
  ExpectSame<std::string>(R"("x\u00e9")");
  ExpectSame<int>("1.0");
  ExpectSame<Colour>(R"("1,2,3")");
  ExpectSame<Colour>(R"("1,2")");
  ExpectSame<nlohmann::json>(R"({"b":1,"a":[null]})");
  ExpectSame<nlohmann::json>(R"({"b":1,)");
}

// Random records, written and read back as they stand, with their keys shuffled, dropped,
// repeated or joined by unknown ones, and with their text damaged at random.
class RandomSamples {
 public:
  explicit RandomSamples(uint32_t seed) : rng_(seed) {}

  Sample Make() {
    Sample s;
    s.tiny = static_cast<int8_t>(Int(-128, 127));
    s.small = static_cast<uint16_t>(Int(0, 65535));
    s.count = static_cast<int>(Int(-2000000000, 2000000000));
    s.ucount = static_cast<uint32_t>(Int(0, 4000000000));
    s.big = Int(-9000000000000000000, 9000000000000000000);
    s.ubig = static_cast<uint64_t>(Int(0, 9000000000000000000)) * 2;
    s.f = static_cast<float>(Real());
    s.d = Real();
    s.on = Int(0, 1) == 1;
    s.shade = Int(0, 1) ? Shade::Bright : Shade::Dark;
    s.text = Text();
    if (Int(0, 1)) s.level = static_cast<int>(Int(-5, 5));
    if (Int(0, 1)) s.note = Text();
    if (Int(0, 1)) s.where = MakeSpot();
    for (int64_t i = Int(0, 3); i > 0; --i) s.parts.push_back(MakePart());
    for (int64_t i = Int(0, 2); i > 0; --i) s.shared.push_back(std::make_shared<Part>(MakePart()));
    for (int64_t i = Int(0, 3); i > 0; --i) {
      s.grid.emplace_back();
      for (int64_t k = Int(0, 3); k > 0; --k) s.grid.back().push_back(static_cast<int>(Int(-9, 9)));
    }
    for (float& v : s.triple) v = static_cast<float>(Real());
    for (int64_t i = Int(0, 3); i > 0; --i) s.tags[Text()] = static_cast<int>(Int(-100, 100));
    for (int64_t i = Int(0, 3); i > 0; --i) s.names[Text()] = Text();
    for (int64_t i = Int(0, 2); i > 0; --i) s.tracks[Text()] = {MakeSpot(), MakeSpot()};
    if (Int(0, 1)) s.raw = {{"k", Int(0, 9)}, {"list", {1, "two", nullptr}}};
    if (Int(0, 1)) s.ordered = {{"z", 1}, {"a", Text()}};
    s.colour = {static_cast<int>(Int(0, 255)), static_cast<int>(Int(0, 255)), static_cast<int>(Int(0, 255))};
    if (Int(0, 1)) s.maybeColour = Colour{1, 2, 3};
    return s;
  }

  // The written text, reordered and varied at the top level.
  std::string Vary(const std::string& text) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
    std::vector<std::pair<std::string, nlohmann::ordered_json>> entries;
    for (const auto& item : j.items()) entries.emplace_back(item.key(), item.value());
    std::shuffle(entries.begin(), entries.end(), rng_);
    std::string out = "{";
    bool first = true;
    auto add = [&](const std::string& key, const nlohmann::ordered_json& value) {
      if (!first) out += ",";
      first = false;
      out += nlohmann::ordered_json(key).dump() + ":" + value.dump();
    };
    for (const auto& [key, value] : entries) {
      const int64_t roll = Int(0, 9);
      if (roll == 0) continue;                                      // dropped
      if (roll == 1) add(key, value.is_number() ? nlohmann::ordered_json("x") : nlohmann::ordered_json(1));  // repeated, wrong first
      if (roll == 2) add("unknown" + key, {{"nested", {1, {{"a", nullptr}}}}});
      if (roll == 3) {
        add(key, nullptr);
        continue;
      }
      add(key, value);
    }
    return out + "}";
  }

  std::string Damage(std::string text) {
    if (text.empty()) return text;
    static constexpr char kBytes[] = "{}[],:\"\\ 0-.eE1nulltrue\x80\xC3\xFF";
    const size_t at = static_cast<size_t>(Int(0, static_cast<int64_t>(text.size()) - 1));
    switch (Int(0, 2)) {
      case 0: text.erase(at, 1); break;
      case 1: text.insert(text.begin() + static_cast<ptrdiff_t>(at), kBytes[Int(0, sizeof kBytes - 2)]); break;
      default: text[at] = kBytes[Int(0, sizeof kBytes - 2)]; break;
    }
    return text;
  }

 private:
  int64_t Int(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng_); }
  double Real() {
    switch (Int(0, 3)) {
      case 0: return static_cast<double>(Int(-1000, 1000));
      case 1: return std::uniform_real_distribution<double>(-1, 1)(rng_);
      case 2: return std::uniform_real_distribution<double>(-1e30, 1e30)(rng_);
      default: return std::ldexp(std::uniform_real_distribution<double>(0.5, 1)(rng_), static_cast<int>(Int(-140, 120)));
    }
  }
  std::string Text() {
    static const char* const kPieces[] = {"a", "Z", " ", "\"", "\\", "/", "\n", "\t", "\x01", "\xC3\xA9",
                                          "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "key", "_ID", "\x7F"};
    std::string s;
    for (int64_t i = Int(0, 6); i > 0; --i) s += kPieces[Int(0, std::size(kPieces) - 1)];
    return s;
  }
  Spot MakeSpot() { return {static_cast<float>(Real()), static_cast<float>(Real())}; }
  Part MakePart() {
    Part p;
    p.name = Text();
    for (int64_t i = Int(0, 3); i > 0; --i) p.spots.push_back(MakeSpot());
    p.anchor = std::make_shared<Spot>(MakeSpot());  // an empty one is written as null, which never reads
    return p;
  }

  std::mt19937 rng_;
};

TEST(JsonRecordSax, RandomRecordsReadAsTheParseTreeReadsThem) {
  RandomSamples random(20261226);
  int directReads = 0;
  for (int i = 0; i < 300; ++i) {
    const std::string text = engine::json::ToJson(random.Make());
    // The written text reads back directly. (An unordered map or an ordered_json value may come
    // back in another key order, so the text is compared with the tree read's in ExpectSame.)
    Sample back;
    ASSERT_TRUE(engine::json::detail::ReadFromText(text, back)) << text;
    ExpectSame<Sample>(text, Sentinel());
    const std::string varied = random.Vary(text);
    ExpectSame<Sample>(varied, Sentinel());
    directReads += DirectReads(varied) ? 1 : 0;
    for (int k = 0; k < 4; ++k) ExpectSame<Sample>(random.Damage(text), Sentinel());
  }
  EXPECT_GT(directReads, 0);
}

// Numbers on both sides of where the reader stops computing a double itself (digits that fit 53
// bits, powers of ten up to 1e22) and hands the text to the standard parser instead.
TEST(JsonRecordSax, NumbersAtTheBordersOfTheExactReadReadAsTheParseTreeReadsThem) {
  const char* const numbers[] = {
      "9007199254740992",     "9007199254740993",      "9007199254740993.5",    "900719925474099.35",
      "1e22",                 "1e23",                  "-7e22",                 "7e23",
      "1.5e-22",              "1.5e-23",               "9007199254740993e-22",  "0.1234567890123456789",
      "1234567890123456789",  "12345678901234567890",  "18446744073709551615",  "18446744073709551616",
      "-9223372036854775808", "-9223372036854775809",  "123456789012345678.5",  "2.2250738585072011e-308",
      "4.9e-324",             "1.7976931348623157e308", "0.0000000000000000000000000001", "1E+2",
      "1e-0",                 "-0.0e5",                "100000000000000000000000e-2",   "0.30000000000000004",
  };
  for (const char* number : numbers) {
    for (const char* key : {"d", "f", "ubig", "big"}) {
      const std::string text = std::string("{\"") + key + "\":" + number + ",\"count\":1}";
      ExpectSame<Sample>(text, Sentinel());
      if (std::string_view(key) == "d") {
        EXPECT_TRUE(DirectReads(text)) << text;
      }
    }
  }
  ExpectSame<Sample>(R"({"d":1.7976931348623159e308})", Sentinel());
  EXPECT_FALSE(DirectReads(R"({"d":1.7976931348623159e308})"));
}

// White space may stand around every token: the reader's quick way through a record (a comma,
// the expected key, its colon) gives way to the full one and reads the same record.
TEST(JsonRecordSax, WhiteSpaceAroundEveryTokenReadsAsWithout) {
  RandomSamples random(20261227);
  for (int i = 0; i < 100; ++i) {
    const std::string text = engine::json::ToJson(random.Make());
    std::string spaced;
    bool inString = false;
    for (size_t k = 0; k < text.size(); ++k) {
      const char c = text[k];
      const bool structural = !inString && std::string_view("{}[],:").find(c) != std::string_view::npos;
      if (structural) spaced += (k % 2 != 0) ? "\n " : "\t";
      spaced += c;
      if (c == '\\' && inString) {
        spaced += text[++k];
        continue;
      }
      if (c == '"') inString = !inString;
      if (structural) spaced += (k % 3 != 0) ? " " : "\r\n";
    }
    Sample compact, loose;
    ASSERT_TRUE(engine::json::detail::ReadFromText(text, compact)) << text;
    ASSERT_TRUE(engine::json::detail::ReadFromText(spaced, loose)) << spaced;
    EXPECT_EQ(engine::json::ToJson(loose), engine::json::ToJson(compact));
    ExpectSame<Sample>(spaced, Sentinel());
  }
}

}  // namespace
