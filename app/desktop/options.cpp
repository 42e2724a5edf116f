/*
 * Turns the command-line words into an Options value in one left-to-right pass, and holds the
 * usage text. Options that take a value consume the word after them, and a repeated option
 * overwrites its earlier setting. The first error ends the pass with no result and a message in
 * the caller's string. Paths and page names are only stored: no file is opened and no page is
 * looked up. "--dark" waits until the pass is over, because it depends on the page finally chosen.
 */
#include "desktop/options.h"

#include <charconv>

namespace quill::desktop {

// The page list that "listed below" points to is not in this text: PageHelp builds it from the
// registered pages.
const char* const kUsage =
    "usage: quill-desktop [options]\n"
    "  --headless          render without a window (the default when there is no display)\n"
    "  --frames N          run N frames and quit (headless default 3, or as long as the script runs)\n"
    "  --shots DIR         write screenshots into DIR (default: <data folder>/screenshots)\n"
    "  --script FILE       play a script of taps, drags, waits and screenshots\n"
    "  --size WxH          screen size in pixels (default 1080x2340)\n"
    "  --data DIR          the user's data folder (default: $XDG_DATA_HOME/quill)\n"
    "  --no-host           do not start the fake host\n"
    "  --lang en|zh        the string table the fake host sends (default en)\n"
    "  --verbose           show host calls, answers and commands with their whole payloads, and\n"
    "                      log records with whole saved homes and host payloads\n"
    "  --debug-panels      the dashboard's frame-rate text, filter buttons and test panel\n"
    "  --page NAME[:ARGS]  show a page in place of the default scene (listed below)\n"
    "  --gallery [--dark]  the same as --page gallery (--page gallery:dark)\n"
    "  --robot-map N|FILE  the same as --page robot-map:N|FILE\n"
    "  --gallery elements  the same as --page elements\n"
    "  --version, --help\n"
    "Script lines (screen points in pixels from the bottom-left corner; # starts a comment):\n"
    "  tap X Y | drag X1 Y1 X2 Y2 [SECONDS] | hold X Y SECONDS | pinch X Y FACTOR | wait SECONDS\n"
    "  longdrag X1 Y1|NAME X2 Y2 [SECONDS [HOLD]]   a long press, then a drag\n"
    "  down X Y | move X Y [SECONDS] | up   a finger kept down between steps\n"
    "  tapui NAME          a finger on the control's centre (exit 1 when hidden, covered or off screen)\n"
    "  expect clean        exit 1 when the log holds a record no user's run may hold\n"
    "  shot NAME | back | type TEXT | key NAME; any other line goes to the page shown\n"
    "  a line that does not parse, or that the page does not know, stops the run: exit 2\n";

namespace {

// True only when the whole text is one decimal integer that fits an int. "12px" stops the parse
// before the end, and an empty text or 99999999999 gives an error code. A leading minus is
// accepted, so callers check the range themselves. On false, `out` may still have changed: "12px"
// leaves 12 in it.
bool ParseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  bool dark = false;  // --dark, with --gallery
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves `i` onto the value, so the loop's own step then goes past it. `a` is a reference bound
    // before the move and still names the option in messages.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--no-host") {
      o.startHost = false;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--debug-panels") {
      o.debugPanels = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      // Zero is a valid count. Negative ones are refused, which leaves the default of -1 to mean
      // that no count was given.
      if (!ParseInt(v, o.frames) || o.frames < 0) {
        error = "--frames takes a count of zero or more, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--shots") {
      if (!value(v)) return std::nullopt;
      o.shots = v;
    } else if (a == "--script") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--script needs a file";
        return std::nullopt;
      }
      o.script = v;
    } else if (a == "--page") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--page needs a page name";
        return std::nullopt;
      }
      o.page = v;
    } else if (a == "--gallery") {
      // The next word is consumed only when it is exactly "elements"; any other word stays for the
      // loop, so "--gallery --dark" still reads both.
      o.page = "gallery";
      // "--gallery elements": the elements contact sheet.
      if (i + 1 < args.size() && args[i + 1] == "elements") o.page = args[++i];
    } else if (a == "--dark") {
      dark = true;
    } else if (a == "--robot-map") {
      if (!value(v)) return std::nullopt;
      o.page = "robot-map:" + v;
    } else if (a == "--data") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--data needs a folder (an empty one would mean the default folder)";
        return std::nullopt;
      }
      o.data = v;
    } else if (a == "--lang") {
      if (!value(v)) return std::nullopt;
      if (v != "en" && v != "zh") {
        error = "--lang takes en or zh, not \"" + v + "\"";
        return std::nullopt;
      }
      o.chinese = v == "zh";
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      const size_t x = v.find('x');
      int w = 0, h = 0;
      // The checks run left to right, so the text is cut only once an x is found. "1080x2340"
      // splits into 1080 and 2340; "1080x" fails because the height is empty.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w <= 0 ||
          h <= 0 || w > 8192 || h > 8192) {
        error = "--size takes WIDTHxHEIGHT in pixels (1 to 8192), not \"" + v + "\"";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  // Checked after the loop so that "--dark --gallery" and "--gallery --dark" both give
  // "gallery:dark". The page must be exactly "gallery": "--gallery elements --dark" is an error.
  if (dark) {
    if (o.page != "gallery") {
      error = "--dark goes with --gallery";
      return std::nullopt;
    }
    o.page = "gallery:dark";
  }
  return o;
}

}  // namespace quill::desktop
