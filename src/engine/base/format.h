// "{0}"-style composite formatting, with the text forms the module's strings expect.
//
//   engine::Format("{0} of {1}", 3, 7)           -> "3 of 7"
//   engine::Format("{0,5}|{0,-5}|", 12)          -> "   12|12   |"
//   engine::Format("{0:F2} {1:D3} {2:N0}", ...)  -> "3.14 007 12,345"
//   engine::Format("{{{0}}}", true)              -> "{True}"
//
// Placeholders: {index[,alignment][:format]}; "{{" and "}}" are literal braces; alignment widths
// count UTF-16 units (negative: left aligned). Numbers use the
// invariant culture ("." decimal point, "," group separator). Format texts: D[n] (integers, zero
// padded), X/x[n] (integers, hex), F[n], N[n], E[n], P[n], G[n], R and custom patterns such as
// "0.00", "#,##0.#" or "000". Strings and bools ignore a format text.
//
// Text forms of the arguments:
//   bool            "True" / "False"
//   integers        decimal
//   float, double   the shortest text that reads back to the same value ("0.1", "1", "1E+20"),
//                   "NaN", "Infinity", "-Infinity"
//   strings, chars  as they are (a null const char* as "")
//   enums           EnumName(e) when an ADL function `std::string_view EnumName(E)` (or one
//                   returning std::string) exists, else the underlying integer
//   other types     their `ToString()` member (any type with one)
//
// A bad format (an unmatched brace, an index beyond the arguments, a format text the argument
// cannot take, an alignment width past 100,000, a result more than 64 KiB longer than the format
// and its text arguments together) never throws: Format returns the format text unchanged and
// logs an error; TryFormat returns std::nullopt and logs nothing. The last rule bounds what a
// host-given format can make of a small text ("{0,100000}" a thousand times would be 100 MB).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

namespace format_detail {

// One argument, reduced to a value the formatter knows.
struct Arg {
  std::variant<bool, int64_t, uint64_t, float, double, std::string> value;
};

template <class E>
concept HasEnumName = std::is_enum_v<E> && requires(E e) {
  { EnumName(e) } -> std::convertible_to<std::string_view>;
};

template <class T>
concept HasToString = requires(const T& t) {
  { t.ToString() } -> std::convertible_to<std::string>;
};

template <class T>
Arg MakeArg(const T& v) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, bool>) {
    return {v};
  } else if constexpr (std::is_same_v<D, char>) {
    return {std::string(1, v)};
  } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
    return {static_cast<int64_t>(v)};
  } else if constexpr (std::is_integral_v<D>) {
    return {static_cast<uint64_t>(v)};
  } else if constexpr (std::is_same_v<D, float>) {
    return {v};
  } else if constexpr (std::is_floating_point_v<D>) {
    return {static_cast<double>(v)};
  } else if constexpr (HasEnumName<D>) {
    return {std::string(std::string_view(EnumName(v)))};
  } else if constexpr (std::is_enum_v<D>) {
    return MakeArg(static_cast<std::underlying_type_t<D>>(v));
  } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    return {v ? std::string(v) : std::string()};  // a null text shows as empty
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    return {std::string(std::string_view(v))};
  } else if constexpr (HasToString<D>) {
    return {std::string(v.ToString())};
  } else {
    static_assert(sizeof(D) == 0, "engine::Format: argument type has no text form");
  }
}

std::optional<std::string> FormatArgs(std::string_view format, std::span<const Arg> args);
std::string FormatOrKeep(std::string_view format, std::span<const Arg> args);

}  // namespace format_detail

// Formats `format` with `args`; a bad format gives `format` unchanged and an error log line.
template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return format_detail::FormatOrKeep(format, {});
  } else {
    const format_detail::Arg list[] = {format_detail::MakeArg(args)...};
    return format_detail::FormatOrKeep(format, list);
  }
}

// As Format, but reports a bad format as std::nullopt (and logs nothing).
template <class... Args>
std::optional<std::string> TryFormat(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return format_detail::FormatArgs(format, {});
  } else {
    const format_detail::Arg list[] = {format_detail::MakeArg(args)...};
    return format_detail::FormatArgs(format, list);
  }
}

// The text form of one value, as a "{0}" placeholder shows it.
template <class T>
std::string ToText(const T& value) {
  return Format("{0}", value);
}

// Shortest round-trip text of a float or double ("0.1", "1", "1E+20", "NaN", "-Infinity").
std::string DoubleText(double value);
std::string FloatText(float value);

}  // namespace engine
