/*
 * Pins the exact text that engine::Format and TryFormat give for escapes, widths, values, numeric
 * format texts, bad formats and oversized results. A failure shows in two ways: Format hands back
 * the format text unchanged and logs one error, while TryFormat returns an empty optional and logs
 * nothing. The failure tests therefore make a fresh LogCapture in each loop pass, so the error
 * count starts at zero for each case. Rows hold input and expected text side by side, and most
 * checks print the case on failure.
 */
#include "engine/base/format.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace {

enum class Shape { Circle, Square };
// Shape has this function beside it and formats as its result; Plain has none and formats as its
// underlying number, 3.
std::string_view EnumName(Shape s) { return s == Shape::Circle ? "Circle" : "Square"; }
enum class Plain { A = 3 };

struct Point {
  int x, y;
  std::string ToString() const { return engine::Format("({0}, {1})", x, y); }
};

// Collects error records so a test can tell that a bad format was logged.
class LogCapture {
 public:
  LogCapture() {
    engine::SetConsoleEnabled(false);
    // The hook holds this object's address, so the capture must stay where it was built until the
    // destructor removes the hook. The message is copied into an owned string, so the record does
    // not depend on the view after the call.
    id_ = engine::AddLogHook([this](std::string_view m, std::string_view, engine::LogType t) {
      if (t == engine::LogType::Error) errors.emplace_back(m);
    });
  }
  ~LogCapture() {
    // The hook goes before the error list is destroyed, as a later record would otherwise be
    // written into a dead vector.
    engine::RemoveLogHook(id_);
    engine::SetConsoleEnabled(true);
  }
  std::vector<std::string> errors;

 private:
  int64_t id_;
};

TEST(Format, PlaceholdersAndEscapes) {
  EXPECT_EQ(engine::Format("{0} of {1}", 3, 7), "3 of 7");
  EXPECT_EQ(engine::Format("{1}{0}{1}", "a", "b"), "bab");
  // Read as an escaped brace, the placeholder and another escaped brace. In the next case both
  // braces are escaped, so 0 is plain text and the unused argument is no error.
  EXPECT_EQ(engine::Format("{{{0}}}", 5), "{5}");
  EXPECT_EQ(engine::Format("{{0}}", 5), "{0}");
  EXPECT_EQ(engine::Format("no args"), "no args");
  // A positive width pads on the left and a negative one on the right: 12 in a width of 5 gets
  // three spaces.
  EXPECT_EQ(engine::Format("[{0,5}|{0,-5}]", 12), "[   12|12   ]");
  EXPECT_EQ(engine::Format("[{0,4}]", "房间"), "[  房间]");  // width counts characters, not bytes
  EXPECT_EQ(engine::Format("{0}", std::string("x")), "x");
  EXPECT_EQ(engine::Format("{0}", 'c'), "c");
  const char* none = nullptr;
  EXPECT_EQ(engine::Format("[{0}]", none), "[]");
}

TEST(Format, TextFormsOfValues) {
  EXPECT_EQ(engine::Format("{0} {1}", true, false), "True False");
  EXPECT_EQ(engine::Format("{0} {1}", Shape::Square, Plain::A), "Square 3");
  EXPECT_EQ(engine::Format("{0}", Point{1, -2}), "(1, -2)");
  // The first value does not fit 32 bits, and the second is the largest uint64_t, which would
  // print as -1 if it passed through a signed type.
  EXPECT_EQ(engine::Format("{0} {1}", int64_t{-9'000'000'000}, uint64_t{18'446'744'073'709'551'615u}),
            "-9000000000 18446744073709551615");
}

TEST(Format, ShortestRoundTripFloats) {
  struct Case {
    double value;
    const char* text;
  };
  // The rows sit on both sides of the switch to exponent form: 0.0001 stays plain and 0.00001 does
  // not; fifteen whole digits stay plain and 1e15 does not.
  const Case doubles[] = {{0.1, "0.1"},
                          {1.0, "1"},
                          {-2.5, "-2.5"},
                          {0.0001, "0.0001"},
                          {0.00001, "1E-05"},
                          {123456789012345.0, "123456789012345"},
                          {1e15, "1E+15"},
                          {1e20, "1E+20"},
                          {1.5e-7, "1.5E-07"},
                          {std::numeric_limits<double>::quiet_NaN(), "NaN"},
                          {std::numeric_limits<double>::infinity(), "Infinity"},
                          {-std::numeric_limits<double>::infinity(), "-Infinity"}};
  for (const Case& c : doubles) EXPECT_EQ(engine::Format("{0}", c.value), c.text) << c.text;
  EXPECT_EQ(engine::Format("{0}", 0.1f), "0.1");  // the float's own shortest form, not 0.10000000149
  EXPECT_EQ(engine::Format("{0}", 3.3f), "3.3");
  // A float switches earlier than a double: seven whole digits stay plain, and 1e7 takes an
  // exponent.
  EXPECT_EQ(engine::Format("{0}", 1e7f), "1E+07");
  EXPECT_EQ(engine::FloatText(1234567.0f), "1234567");
  for (double v : {0.1, 1.0 / 3.0, 2.0 / 7.0e10, 6.02214076e23})
    EXPECT_EQ(std::stod(engine::DoubleText(v)), v);
}

TEST(Format, NumericFormatTexts) {
  struct Case {
    std::string got, want;
  };
  // 2.5, 0.125 and 3.25 are exact in binary, so they are true ties and show rounding away from
  // zero. A negative value that rounds to zero loses its sign, and D3 counts digits without the
  // sign. Text and bool arguments ignore a numeric format.
  const Case cases[] = {
      {engine::Format("{0:F2}", 3.14159), "3.14"},
      {engine::Format("{0:F0}", 2.5f), "3"},
      {engine::Format("{0:F2}", 0.125), "0.13"},
      {engine::Format("{0:F2}", 1.005), "1.00"},  // 1.005 is stored just below the midpoint
      {engine::Format("{0:F1}", 9.96), "10.0"},
      {engine::Format("{0:F1}", -0.04), "0.0"},
      {engine::Format("{0:F}", 7), "7.00"},
      {engine::Format("{0:D3}", 7), "007"},
      {engine::Format("{0:D3}", -7), "-007"},
      {engine::Format("{0:N0}", 1234567), "1,234,567"},
      {engine::Format("{0:N1}", -1234.56), "-1,234.6"},
      {engine::Format("{0:X}", 255), "FF"},
      {engine::Format("{0:x4}", 255), "00ff"},
      {engine::Format("{0:P1}", 0.125), "12.5 %"},
      {engine::Format("{0:E2}", 1234.5), "1.23E+003"},
      {engine::Format("{0:G3}", 1234.5), "1.23E+03"},
      {engine::Format("{0:G3}", 0.5), "0.5"},
      {engine::Format("{0:0.00}", 1.5), "1.50"},
      {engine::Format("{0:0.##}", 1.5), "1.5"},
      {engine::Format("{0:0.##}", 2.0), "2"},
      {engine::Format("{0:#.##}", 0.5), ".5"},
      {engine::Format("{0:#,##0.0}", 12345.67), "12,345.7"},
      {engine::Format("{0:000}", 5), "005"},
      {engine::Format("{0:0.0}m²", 3.25), "3.3m²"},
      {engine::Format("{0:0.0 'm'}", 3.0), "3.0 m"},
      {engine::Format("{0:F2}", std::nan("")), "NaN"},
      {engine::Format("{0:F2}", "text"), "text"},
      {engine::Format("{0:F2}", true), "True"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, BadHostFormatKeepsTextAndLogs) {
  // The single argument 1.5 makes some of these bad: {1} names an argument that is not there, and
  // D2 is refused for a double though D3 works on the integer 7 above.
  const char* bad[] = {"{", "}", "a {0", "a {0} }", "{1}", "{x}", "{ 0}", "{0,}", "{0:D2}", "{0:Q}", "{0:{}", "{99999999}"};
  for (const char* format : bad) {
    LogCapture log;
    EXPECT_EQ(engine::Format(format, 1.5), format);
    EXPECT_EQ(log.errors.size(), 1u) << format;
    EXPECT_FALSE(engine::TryFormat(format, 1.5).has_value()) << format;
    EXPECT_EQ(log.errors.size(), 1u) << "TryFormat must not log: " << format;
  }
  EXPECT_EQ(engine::TryFormat("{0}", 2), "2");
  // Empty argument lists take the same rules.
  EXPECT_FALSE(engine::TryFormat("{0}").has_value());
  EXPECT_EQ(engine::TryFormat("{{}}"), "{}");
}

// A host-given format cannot make a huge text out of a small one: the whole result may grow at
// most 64 KiB past the format and its text arguments, however the growth is spread.
TEST(Format, WholeResultIsCapped) {
  std::string padded;  // "{0,100000}" a thousand times: 10 KB asking for 100 MB
  for (int i = 0; i < 1000; ++i) padded += "{0,100000}";
  std::string repeated;  // a 1 MB argument used 3,000 times: 3 GB
  for (int i = 0; i < 3000; ++i) repeated += "{0}";
  const std::string megabyte(1 << 20, 'x');
  struct Row {
    const char* name;
    std::string format;
    std::string argument;
    bool fits;
  };
  // By the bound checked below, two 40,000 widths may reach 18 + 1 + 65,536 = 65,555 characters,
  // so each fits alone but their 80,000 do not. An argument adds its size to the allowance once,
  // however often it is used: one megabyte copy passes, while 3,000 copies do not.
  const Row rows[] = {
      {"widths past the cap", padded, "a", false},
      {"one wide placeholder", "{0,60000}|", "a", true},
      {"two wide placeholders", "{0,40000}{0,40000}", "a", false},
      {"a large argument once", "save json: {0}", megabyte, true},
      {"a large argument again and again", repeated, megabyte, false},
  };
  for (const Row& row : rows) {
    LogCapture log;
    const std::optional<std::string> text = engine::TryFormat(row.format, row.argument);
    EXPECT_EQ(text.has_value(), row.fits) << row.name;
    if (text) {
      EXPECT_LE(text->size(), row.format.size() + row.argument.size() + 64 * 1024) << row.name;
    }
    // Format keeps the format text as it is, and says so once.
    const std::string kept = engine::Format(row.format, row.argument);
    if (!row.fits) {
      EXPECT_EQ(kept, row.format) << row.name;
      // TryFormat ran under the same capture, so a count of one also shows that it logged nothing.
      EXPECT_EQ(log.errors.size(), 1u) << row.name;
    }
  }
}

}  // namespace
