/*
 * Expands placeholders of the form {index,width:spec} with typed arguments. FormatArgs scans the
 * text and hands each argument to FormatOne, which picks FormatInteger or FormatFloating by the
 * stored type. These read the spec as a letter with a precision, or else as a custom pattern for
 * CustomText. Integers travel as sign and magnitude, so the full 64-bit range fits. A bad format
 * or spec comes back up as nullopt, and FormatOrKeep turns that into a log line and the unchanged
 * text. Nothing is kept between calls.
 */
#include "engine/base/format.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/base/utf.h"

namespace engine {

namespace {

// ---------------------------------------------------------------------------------------------
// Digits of a floating value

// Shortest scientific digits of `value` (finite, any sign): the digits without a point and the
// decimal exponent of the first digit.
struct Digits {
  // Also set for negative zero, which GeneralLayout then writes as "-0".
  bool negative = false;
  std::string digits;  // no leading zeros; "0" for zero
  int exponent = 0;
};

// Without a precision, to_chars gives the fewest digits that read back as the same F, so a float
// must not be widened to double first. 1234.5 gives "1.2345e+03", so digits "12345" and exponent
// 3. The value must be finite, as the code relies on finding an "e".
template <class F>
Digits ShortestDigits(F value) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view text(buf, static_cast<size_t>(result.ptr - buf));
  Digits d;
  if (!text.empty() && text[0] == '-') {
    d.negative = true;
    text.remove_prefix(1);
  }
  const size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') d.digits.push_back(c);
  d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  return d;
}

// Pads the exponent but never cuts it: 5 with three digits gives "E+005", and -120 with two gives
// "E-120".
std::string ExponentText(int exponent, char letter, int minDigits) {
  std::string digits = std::to_string(std::abs(exponent));
  while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
  return std::string(1, letter) + (exponent < 0 ? "-" : "+") + digits;
}

// General layout of significant digits: fixed while -5 < exponent < precision, else scientific.
std::string GeneralLayout(const Digits& d, int precision, char expLetter) {
  std::string out = d.negative ? "-" : "";
  const int len = static_cast<int>(d.digits.size());
  if (d.exponent > -5 && d.exponent < precision) {
    // Digits "5" with exponent -3 get two zeros after the point: "0.005".
    if (d.exponent < 0) {
      out += "0.";
      out.append(static_cast<size_t>(-d.exponent - 1), '0');
      out += d.digits;
    } else if (len <= d.exponent + 1) {
      // All digits lie before the point, so zeros fill up to the units: "12" with exponent 3 is
      // "1200".
      out += d.digits;
      out.append(static_cast<size_t>(d.exponent + 1 - len), '0');
    } else {
      // The point falls inside the digits: "12345" with exponent 2 is "123.45".
      out += d.digits.substr(0, static_cast<size_t>(d.exponent + 1));
      out += '.';
      out += d.digits.substr(static_cast<size_t>(d.exponent + 1));
    }
    return out;
  }
  // One digit before the point, and no point at all when it is the only one: "12345" with exponent
  // 20 is "1.2345E+20".
  out += d.digits[0];
  if (len > 1) out += "." + d.digits.substr(1);
  out += ExponentText(d.exponent, expLetter, 2);
  return out;
}

std::optional<std::string> NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Standard and custom numeric formats

// Fixed text of |value| rounded to `decimals` places, midpoints away from zero (as the
// module's number texts have always rounded: 2.5 -> "3", 0.125 -> "0.13").
std::string RoundedFixed(double magnitude, int decimals) {
  // The 40 extra places keep the library's own rounding away from the digit that decides here.
  // They show the stored binary value, so 2.675, held as 2.67499..., gives "2.67" at two places.
  // They also guarantee a point in the text, even for zero decimals.
  std::string text = fmt::format("{:.{}f}", std::fabs(magnitude), decimals + 40);
  const size_t dot = text.find('.');
  const size_t cut = dot + 1 + static_cast<size_t>(decimals);
  const bool up = text[cut] >= '5';
  // With no decimals the point goes too.
  text.resize(decimals > 0 ? cut : dot);
  if (!up) return text;
  // Carries the round-up leftwards through the text: 9.99 at one place is cut to "9.9", both nines
  // turn to 0, and the loop runs out, so a leading 1 makes "10.0".
  size_t i = text.size();
  while (i > 0) {
    --i;
    if (text[i] == '.') continue;
    if (text[i] != '9') {
      ++text[i];
      return text;
    }
    text[i] = '0';
  }
  return "1" + text;
}

// A comma goes in wherever the digits still to come are a multiple of three: "1234567" has 6 left
// at index 1 and 3 left at index 4, giving "1,234,567". Takes digits only; a sign would be counted
// as one.
std::string Group(std::string_view intDigits) {
  std::string out;
  const size_t n = intDigits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += intDigits[i];
  }
  return out;
}

// Fixed text of |value| with `decimals` places, optionally grouped, with the sign in front when
// the rounded text is not zero.
std::string FixedText(double value, int decimals, bool grouped) {
  std::string text = RoundedFixed(value, decimals);
  const size_t dot = text.find('.');
  std::string intPart = text.substr(0, dot);
  std::string rest = dot == std::string::npos ? "" : text.substr(dot);
  if (grouped) intPart = Group(intPart);
  // Looks at the rounded text, not the value, so -0.001 at two places is "0.00" without a minus.
  const bool zero = text.find_first_not_of("0.") == std::string::npos;
  return (value < 0 && !zero ? "-" : "") + intPart + rest;
}

// Works on the decimal digits rather than through a double, so integers above 2^53 stay exact.
// 1234 with two decimals, grouped, is "1,234.00".
std::string IntegerFixedText(int64_t sign, uint64_t magnitude, int decimals, bool grouped) {
  std::string digits = std::to_string(magnitude);
  if (grouped) digits = Group(digits);
  if (decimals > 0) digits += "." + std::string(static_cast<size_t>(decimals), '0');
  return (sign < 0 && magnitude != 0 ? "-" : "") + digits;
}

// Keeps the library's mantissa and sign but rewrites the exponent with at least three digits:
// 1234.5 with two decimals is "1.23E+003".
std::string ScientificText(double value, int decimals, char letter) {
  std::string text = fmt::format("{:.{}e}", value, decimals);
  const size_t e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  return text.substr(0, e) + ExponentText(exponent, letter, 3);
}

// Needs a precision of at least 1, which both callers ensure. One digit stands before the point,
// so precision - 1 decimals give that many significant digits. 1234.5 at 3 gives digits "123" and
// exponent 3, which is not below 3, so the result is "1.23E+03".
std::string GeneralWithPrecision(double value, int precision, char letter) {
  std::string text = fmt::format("{:.{}e}", value, precision - 1);
  Digits d;
  size_t i = 0;
  if (text[0] == '-') {
    d.negative = true;
    i = 1;
  }
  // Trailing zeros are dropped after the digits are collected, so 100 at precision 5 is "100" and
  // not "100.00".
  const size_t e = text.find('e');
  for (; i < e; ++i)
    if (text[i] != '.') d.digits.push_back(text[i]);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  d.exponent = std::atoi(text.c_str() + e + 1);
  return GeneralLayout(d, precision, letter);
}

// A custom pattern such as "0.00", "#,##0.#", "000" or "0.0 %" (first section only).
std::string CustomText(double value, std::string_view pattern) {
  const size_t semicolon = pattern.find(';');
  if (semicolon != std::string_view::npos) pattern = pattern.substr(0, semicolon);

  // The pattern is first read into counts and literals, then the number is built. Literals before
  // the first digit place form the prefix; any later ones go to the suffix, even those standing
  // between digit places.
  std::string prefix, suffix;
  int minInt = 0, minDec = 0, maxDec = 0;
  bool grouped = false, seenDigit = false, afterPoint = false, percent = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    std::string literal;
    if (c == '0' || c == '#') {
      seenDigit = true;
      if (afterPoint) {
        ++maxDec;
        // A 0 forces every decimal place up to its own, so "0.#0" shows at least two.
        if (c == '0') minDec = maxDec;
      } else if (c == '0') {
        ++minInt;
      } else if (minInt > 0) {
        ++minInt;  // a '#' after a '0' in the integer part still shows its digit
      }
      continue;
    }
    if (c == '.' && !afterPoint) {
      afterPoint = true;
      continue;
    }
    // A comma turns grouping on only after a digit place; before one it is dropped. Past the point
    // it falls through and is kept as literal text.
    if (c == ',' && !afterPoint) {
      grouped = grouped || seenDigit;
      continue;
    }
    // Sets a flag, so the value is multiplied by 100 once however many signs there are: 0.125 with
    // "0.0 %" gives "12.5 %".
    if (c == '%') {
      percent = true;
      literal = "%";
    } else if (c == '\\' && i + 1 < pattern.size()) {
      literal = pattern[++i];
    } else if (c == '\'' || c == '"') {
      // An unclosed quote takes the rest of the pattern as literal. Otherwise `i` is left on the
      // closing quote and the loop's step moves past it.
      const size_t end = pattern.find(c, i + 1);
      literal = pattern.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
      i = end == std::string_view::npos ? pattern.size() : end;
    } else {
      literal = c;
    }
    (seenDigit ? suffix : prefix) += literal;
  }
  // Happens when each 0 or # in the pattern is quoted, escaped or beyond the first semicolon; the
  // value is then not shown.
  if (!seenDigit) return prefix + suffix;
  if (percent) value *= 100;

  // Rounds to the most places allowed, then trims zeros down to the fewest: 5 with "0.0#" goes
  // from "5.00" to "5.0".
  std::string text = RoundedFixed(value, maxDec);
  const size_t dot = text.find('.');
  std::string intPart = text.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : text.substr(dot + 1);
  while (static_cast<int>(frac.size()) > minDec && frac.back() == '0') frac.pop_back();
  const bool zero = text.find_first_not_of("0.") == std::string::npos;
  // Without a 0 before the point a lone zero is hidden, so 0.5 with "#.##" is ".5". Padding comes
  // before grouping, so added zeros are grouped too: 12 with "0,000" is "0,012".
  if (intPart == "0" && minInt == 0) intPart.clear();
  while (static_cast<int>(intPart.size()) < minInt) intPart.insert(intPart.begin(), '0');
  if (grouped) intPart = Group(intPart);
  std::string number = intPart;
  if (!frac.empty()) number += "." + frac;
  if (number.empty()) number = "0";  // "#" of a value that rounds to zero
  // The minus goes ahead of the prefix: -5 with "$0" is "-$5".
  return (value < 0 && !zero ? "-" : "") + prefix + number + suffix;
}

struct StandardSpec {
  char letter = 0;
  int precision = -1;  // -1: none given
};

// Accepts one letter and up to two digits, so a precision runs from 0 to 99. Whether the letter
// means anything is left to the caller's switch.
std::optional<StandardSpec> ParseStandard(std::string_view spec) {
  if (spec.empty() || spec.size() > 3) return std::nullopt;
  if (!std::isalpha(static_cast<unsigned char>(spec[0]))) return std::nullopt;
  StandardSpec out{spec[0], -1};
  if (spec.size() > 1) {
    int n = 0;
    for (char c : spec.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    out.precision = n;
  }
  return out;
}

// Asked only after ParseStandard has refused the spec; "F0" contains a 0 but is a standard format.
bool IsCustomPattern(std::string_view spec) { return spec.find_first_of("0#") != std::string_view::npos; }

std::optional<std::string> FormatInteger(int64_t sign, uint64_t magnitude, std::string_view spec) {
  // Used for custom patterns, E, P, and G or R with a precision, where integers above 2^53 may
  // lose their last digits. The other formats use `magnitude` directly.
  const double asDouble = sign < 0 ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
  if (spec.empty()) return (sign < 0 && magnitude ? "-" : "") + std::to_string(magnitude);
  const auto standard = ParseStandard(spec);
  if (!standard) {
    if (IsCustomPattern(spec)) return CustomText(asDouble, spec);
    return std::nullopt;
  }
  const int p = standard->precision;
  switch (standard->letter) {
    case 'D':
    case 'd': {
      // The precision counts digits without the sign: -5 with "D3" is "-005".
      std::string digits = std::to_string(magnitude);
      while (static_cast<int>(digits.size()) < p) digits.insert(digits.begin(), '0');
      return (sign < 0 && magnitude ? "-" : "") + digits;
    }
    case 'X':
    case 'x': {
      // Negative values appear as 64-bit two's complement, so -1 gives sixteen F digits. Padding
      // only lengthens: 255 with "X4" is "00FF".
      const uint64_t bits = sign < 0 ? ~magnitude + 1 : magnitude;
      std::string digits = standard->letter == 'X' ? fmt::format("{:X}", bits) : fmt::format("{:x}", bits);
      while (static_cast<int>(digits.size()) < p) digits.insert(digits.begin(), '0');
      return digits;
    }
    case 'F':
    case 'f':
      return IntegerFixedText(sign, magnitude, p < 0 ? 2 : p, false);
    case 'N':
    case 'n':
      return IntegerFixedText(sign, magnitude, p < 0 ? 2 : p, true);
    case 'E':
    case 'e':
      return ScientificText(asDouble, p < 0 ? 6 : p, standard->letter);
    case 'P':
    case 'p':
      return FixedText(asDouble * 100, p < 0 ? 2 : p, true) + " %";
    case 'G':
    case 'g':
    case 'R':
    case 'r':
      // No precision, or 0, means all digits.
      if (p <= 0) return (sign < 0 && magnitude ? "-" : "") + std::to_string(magnitude);
      return GeneralWithPrecision(asDouble, p, standard->letter == 'g' ? 'e' : 'E');
    default:
      return std::nullopt;
  }
}

template <class F>
std::optional<std::string> FormatFloating(F value, std::string_view spec) {
  // Comes before the spec is looked at, so NaN and the infinities give the same text under any
  // spec, even an invalid one.
  if (auto special = NonFinite(value)) return special;
  // Sets where the layout turns scientific, not how many digits are shown. As a double, 1e14 is
  // written out in full, while 1e15 has exponent 15, not below 15, and becomes "1E+15".
  const int shortestPrecision = std::is_same_v<F, float> ? 7 : 15;
  if (spec.empty()) return GeneralLayout(ShortestDigits(value), shortestPrecision, 'E');
  const auto standard = ParseStandard(spec);
  if (!standard) {
    if (IsCustomPattern(spec)) return CustomText(value, spec);
    return std::nullopt;
  }
  const int p = standard->precision;
  switch (standard->letter) {
    case 'F':
    case 'f':
      return FixedText(value, p < 0 ? 2 : p, false);
    case 'N':
    case 'n':
      return FixedText(value, p < 0 ? 2 : p, true);
    case 'E':
    case 'e':
      return ScientificText(value, p < 0 ? 6 : p, standard->letter);
    case 'P':
    case 'p':
      // Widened before multiplying, so a float is not rounded again to float precision.
      return FixedText(static_cast<double>(value) * 100, p < 0 ? 2 : p, true) + " %";
    case 'G':
    case 'g':
      if (p <= 0) return GeneralLayout(ShortestDigits(value), shortestPrecision, standard->letter == 'g' ? 'e' : 'E');
      return GeneralWithPrecision(value, p, standard->letter == 'g' ? 'e' : 'E');
    case 'R':
    case 'r':
      return GeneralLayout(ShortestDigits(value), shortestPrecision, 'E');
    default:
      return std::nullopt;  // D and X take integers only
  }
}

// The stored type selects the overload. Bools and strings ignore the spec, so any spec is accepted
// for them.
std::optional<std::string> FormatOne(const format_detail::Arg& arg, std::string_view spec) {
  struct Visitor {
    std::string_view spec;
    std::optional<std::string> operator()(bool v) const { return v ? "True" : "False"; }
    std::optional<std::string> operator()(int64_t v) const {
      // Negated as unsigned because the lowest int64_t has no positive counterpart; this gives
      // 2^63 for it without overflow.
      const uint64_t magnitude = v < 0 ? ~static_cast<uint64_t>(v) + 1 : static_cast<uint64_t>(v);
      return FormatInteger(v < 0 ? -1 : 1, magnitude, spec);
    }
    std::optional<std::string> operator()(uint64_t v) const { return FormatInteger(1, v, spec); }
    std::optional<std::string> operator()(float v) const { return FormatFloating(v, spec); }
    std::optional<std::string> operator()(double v) const { return FormatFloating(v, spec); }
    std::optional<std::string> operator()(const std::string& v) const { return v; }
  };
  return std::visit(Visitor{spec}, arg.value);
}

constexpr int kMaxIndex = 1'000'000;
constexpr int kMaxWidth = 100'000;
// What a format may add to its own text and its arguments' texts in all (padding, placeholders
// used again and again): a host-given format must not make a huge string out of a small one.
constexpr size_t kMaxGrowth = 64 * 1024;

// Needs at least one digit and leaves `out` alone on failure. The limit is tested after each
// digit, so with the limits above `n` cannot overflow an int before it is refused.
bool ReadNumber(std::string_view format, size_t& i, int limit, int& out) {
  if (i >= format.size() || format[i] < '0' || format[i] > '9') return false;
  int n = 0;
  while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
    n = n * 10 + (format[i] - '0');
    if (n > limit) return false;
    ++i;
  }
  out = n;
  return true;
}

void SkipSpaces(std::string_view format, size_t& i) {
  while (i < format.size() && format[i] == ' ') ++i;
}

}  // namespace

namespace format_detail {

std::optional<std::string> FormatArgs(std::string_view format, std::span<const Arg> args) {
  // Each string argument is counted once, so using it repeatedly eats into the growth allowance: a
  // 10-byte format with one 5-byte string may reach 10 + 65536 + 5 = 65551 bytes.
  size_t limit = format.size() + kMaxGrowth;
  for (const Arg& arg : args)
    if (const auto* text = std::get_if<std::string>(&arg.value)) limit += text->size();
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      // A single closing brace outside a placeholder makes the whole format invalid.
      return std::nullopt;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // From here the parts come in fixed order: index, optional width, optional spec, closing
    // brace. Spaces may follow the index or surround the width, but "{ 0}" fails because the index
    // must come first.
    ++i;
    int index = 0;
    if (!ReadNumber(format, i, kMaxIndex, index)) return std::nullopt;
    SkipSpaces(format, i);
    int width = 0;
    bool leftAlign = false;
    if (i < format.size() && format[i] == ',') {
      ++i;
      SkipSpaces(format, i);
      // A minus means left aligned: "ab" with "{0,-5}" gets three spaces after it.
      if (i < format.size() && format[i] == '-') {
        leftAlign = true;
        ++i;
      }
      if (!ReadNumber(format, i, kMaxWidth, width)) return std::nullopt;
      SkipSpaces(format, i);
    }
    std::string_view spec;
    if (i < format.size() && format[i] == ':') {
      const size_t start = ++i;
      while (i < format.size() && format[i] != '}') {
        // The spec ends at the first closing brace and has no escape for braces, so an opening one
        // is an error.
        if (format[i] == '{') return std::nullopt;
        ++i;
      }
      spec = format.substr(start, i - start);
    }
    if (i >= format.size() || format[i] != '}') return std::nullopt;
    ++i;
    if (static_cast<size_t>(index) >= args.size()) return std::nullopt;
    std::optional<std::string> text = FormatOne(args[static_cast<size_t>(index)], spec);
    if (!text) return std::nullopt;
    const size_t length = Utf16Length(*text);  // widths count UTF-16 units, as the host does
    // Compared before subtracting, since unsigned values would wrap when the text is longer than
    // the width. A width never shortens text.
    const size_t pad = static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
    // Checked before anything is appended, so a huge padding is refused without being built.
    if (out.size() + pad + text->size() > limit) return std::nullopt;
    if (!leftAlign) out.append(pad, ' ');
    out += *text;
    if (leftAlign) out.append(pad, ' ');
  }
  return out;
}

std::string FormatOrKeep(std::string_view format, std::span<const Arg> args) {
  std::optional<std::string> text = FormatArgs(format, args);
  if (text) return std::move(*text);
  // The bad text is passed as an argument, so its braces are not read as placeholders here.
  LogError(fmt::format("Format: bad format text \"{}\" for {} argument(s); text kept as it is", format, args.size()));
  return std::string(format);
}

}  // namespace format_detail

// Dereferencing holds because an empty spec gives a text for each value, finite or not.
std::string DoubleText(double value) { return *FormatFloating(value, {}); }
// Stays in float, so 0.1f gives "0.1" rather than the longer digits of its double value.
std::string FloatText(float value) { return *FormatFloating(value, {}); }

}  // namespace engine
