// Small grids for the parser's tests: areas drawn as rectangles of cells, and a fixture that
// resets the class-wide tuning.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "robot_import/robot_bit_map_parser.h"

namespace quill::testing {

using Parser = RobotBitMapParser;

class ParserTest : public ::testing::Test {
 protected:
  void SetUp() override { Parser::ResetTuning(); }
  void TearDown() override { Parser::ResetTuning(); }

  // A parser over an empty grid of `rows` x `cols`.
  static Parser Make(int rows, int cols) {
    Parser p;
    p.SetGrid(Parser::Grid(rows, cols, 0));
    return p;
  }
  // Cells x0..x1, y0..y1 (inclusive) set to v.
  static void Box(Parser& p, int v, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) p.grid().at(y, x) = static_cast<uint8_t>(v);
  }
  // One grid row as text, one character per cell (area digits, '.' for 0).
  static std::string Row(const Parser& p, int y, int x0, int x1) {
    std::string s;
    for (int x = x0; x <= x1; ++x) {
      const int v = p.grid().at(y, x);
      s += v == 0 ? '.' : Parser::TestGetPrintChar(v);
    }
    return s;
  }
  // Writes a row from text ('.' 0, '1'..'9', 'A'.. as area ids).
  static void SetRow(Parser& p, int y, int x0, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      const int v = c == '.' ? 0 : c <= '9' ? c - '0' : c - 'A' + 10;
      p.grid().at(y, x0 + static_cast<int>(i)) = static_cast<uint8_t>(v);
    }
  }
  static int Count(const Parser& p, int v) {
    int n = 0;
    for (uint8_t c : p.grid().cells) n += c == v;
    return n;
  }
};

}  // namespace quill::testing
