// The passes of the robot map parser on small hand-drawn grids.
#include <gtest/gtest.h>

#include <tuple>

#include "robot_import/parser_test_support.h"

namespace quill::testing {
namespace {

using ValueLine = Parser::ValueLine;

class Passes : public ParserTest {};

TEST_F(Passes, BoundaryKindsOfSmallShapes) {
  Parser p = Make(7, 7);
  Box(p, 1, 1, 1, 1, 1);  // a lone cell
  Box(p, 2, 3, 3, 5, 5);  // a 3 x 3 square
  const auto pm = p.createBoundaryLinePoints();
  EXPECT_EQ(pm.type(1, 1), Parser::TYPE_CONNER_DENT);
  int points = 0;
  for (int y = 3; y <= 5; ++y)
    for (int x = 3; x <= 5; ++x) points += pm.has(x, y);
  EXPECT_EQ(points, 8);
  EXPECT_FALSE(pm.has(4, 4));
  const std::vector<std::tuple<int, int, int>> kinds = {
      {3, 3, Parser::TYPE_CONNER_LT},   {5, 3, Parser::TYPE_CONNER_RT}, {5, 5, Parser::TYPE_CONNER_RB},
      {3, 5, Parser::TYPE_CONNER_LB},   {4, 3, Parser::TYPE_SIDE_TOP},  {5, 4, Parser::TYPE_SIDE_RIGHT},
      {4, 5, Parser::TYPE_SIDE_BOTTOM}, {3, 4, Parser::TYPE_SIDE_LEFT}};
  for (const auto& [x, y, kind] : kinds) EXPECT_EQ(pm.type(x, y), kind) << x << "," << y;

  // All four neighbours the same but a diagonal not: a dent; a one-cell-high line: dents.
  Parser q = Make(7, 9);
  Box(q, 1, 1, 1, 4, 4);
  q.grid().at(1, 1) = 0;
  Box(q, 2, 6, 6, 8, 6);
  const auto qm = q.createBoundaryLinePoints();
  EXPECT_EQ(qm.type(2, 2), Parser::TYPE_CONNER_DENT);
  EXPECT_EQ(qm.type(7, 6), Parser::TYPE_CONNER_DENT);
}

TEST_F(Passes, RunsThroughARectangleAreWalkedClockwise) {
  Parser p = Make(8, 10);
  Box(p, 3, 2, 2, 7, 5);
  const auto pm = p.createBoundaryLinePoints();
  const ValueLine top = p.findValueLine(pm, pm.at(2, 2), true);
  EXPECT_EQ(top.ToString(), "3:(2,2) ->(7,2)");
  const ValueLine right = p.findValueLine(pm, pm.at(7, 2), false);
  EXPECT_EQ(right.ToString(), "3:(7,2) ->(7,5)");
  EXPECT_EQ(p.findValueLine(pm, pm.at(4, 5), true).ToString(), "3:(7,5) ->(2,5)");
  EXPECT_EQ(p.findValueLine(pm, pm.at(2, 4), false).ToString(), "3:(2,5) ->(2,2)");
}

TEST_F(Passes, LengthAndOverlapTables) {
  auto row = [](int x0, int x1) {
    ValueLine l(1, x0, 10, true);
    l.endX = x1;
    return l;
  };
  EXPECT_EQ(row(5, 5).length(), 0);
  EXPECT_EQ(row(5, 6).length(), 2);
  EXPECT_EQ(row(9, 5).length(), 5);
  const std::vector<std::tuple<int, int, int, int, bool>> overlaps = {
      {0, 5, 5, 9, false}, {5, 5, 5, 9, true}, {0, 9, 3, 4, true}, {0, 5, 4, 9, true}, {0, 2, 6, 9, false}};
  for (const auto& [a0, a1, b0, b1, expected] : overlaps) {
    EXPECT_EQ(row(a0, a1).hasIntersectionX(row(b0, b1)), expected) << a0 << "-" << a1 << " / " << b0 << "-" << b1;
    EXPECT_EQ(row(b0, b1).hasIntersectionX(row(a0, a1)), expected);
  }
}

TEST_F(Passes, EdgeRunsBySideAndFittingMarks) {
  Parser p = Make(12, 12);
  Box(p, 1, 2, 2, 8, 4);  // bottom edge in row 4
  Box(p, 2, 2, 5, 8, 8);  // top edge in row 5: touching, so both fit
  Box(p, 3, 10, 2, 11, 3);  // two cells wide: its top run counts as bottom
  const auto pm = p.createBoundaryLinePoints();
  Parser::LineLists top, bottom;
  p.GetTopAndBtnLines(pm, top, bottom);
  ASSERT_EQ(bottom[4].size(), 1u);
  ASSERT_EQ(top[5].size(), 1u);
  EXPECT_TRUE(bottom[4][0].hasFittingEdges);
  EXPECT_TRUE(top[5][0].hasFittingEdges);
  ASSERT_EQ(top[2].size(), 1u);
  EXPECT_FALSE(top[2][0].hasFittingEdges);
  ASSERT_EQ(bottom[2].size(), 1u);
  EXPECT_EQ(bottom[2][0].value, 3);
}

TEST_F(Passes, ValidLengthCountsRunsThatContinueWithoutAGap) {
  auto run = [](int v, int s, int e) {
    ValueLine l(v, s, 7, true);
    l.endX = e;
    return l;
  };
  const std::vector<ValueLine> list = {run(1, 0, 4), run(2, 5, 9), run(3, 10, 12), run(4, 20, 25)};
  EXPECT_EQ(Parser::GetLineValidLen(list, list[1]), 5 + 5 + 3);
  EXPECT_EQ(Parser::GetLineValidLen(list, list[3]), 6);
  EXPECT_EQ(Parser::GetLineValidLen(list, run(9, 30, 33)), 4);
}

TEST_F(Passes, FillRectWithAndWithoutForce) {
  Parser p = Make(5, 5);
  Box(p, 2, 2, 2, 2, 2);
  p.FillRect(1, 3, 3, 1, 1, false);
  EXPECT_EQ(Row(p, 2, 1, 3), "121");
  p.FillRect(1, 1, 1, 3, 3, true);
  EXPECT_EQ(Row(p, 2, 1, 3), "111");
  EXPECT_THROW(p.FillRect(1, 0, 0, 5, 1, true), RobotMapParseError);
}

TEST_F(Passes, MoveAreaLineTable) {
  Parser p = Make(14, 10);
  Box(p, 1, 2, 2, 7, 5);
  const auto pm = p.createBoundaryLinePoints();
  Parser::LineLists top, bottom;
  p.GetTopAndBtnLines(pm, top, bottom);
  const ValueLine edge = bottom[5].at(0);
  EXPECT_EQ(p.MoveAreaLine(nullptr, Parser::TYPE_SIDE_BOTTOM, 3), 0);
  EXPECT_EQ(p.MoveAreaLine(&edge, Parser::TYPE_SIDE_BOTTOM, 0), 0);
  EXPECT_EQ(p.MoveAreaLine(&edge, Parser::TYPE_SIDE_BOTTOM, 3), 3);
  for (int y = 6; y <= 8; ++y) EXPECT_EQ(Row(p, y, 1, 8), ".111111.") << y;
  EXPECT_EQ(Row(p, 9, 1, 8), "........");

  // Blocked in the first row: that one row is taken over the run's span, another area or not.
  Parser q = Make(14, 10);
  Box(q, 1, 2, 2, 7, 5);
  Box(q, 2, 6, 6, 9, 6);
  const auto qm = q.createBoundaryLinePoints();
  q.GetTopAndBtnLines(qm, top, bottom);
  EXPECT_EQ(q.MoveAreaLine(&bottom[5].at(0), Parser::TYPE_SIDE_BOTTOM, 3), 1);
  EXPECT_EQ(Row(q, 6, 1, 9), ".11111122");
  EXPECT_EQ(Row(q, 7, 1, 9), ".........");
  // Upward for a top edge, with the offset's sign.
  q.GetTopAndBtnLines(q.createBoundaryLinePoints(), top, bottom);
  EXPECT_EQ(q.MoveAreaLine(&top[2].at(0), Parser::TYPE_SIDE_TOP, -2), -2);
  EXPECT_EQ(Row(q, 0, 1, 8), ".111111.");
}

TEST_F(Passes, RowTidyingTable) {
  // Area ids: A 1, B 2, C 3.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {".11.222.", "....222."}, {".1..1.", ".1111."}, {".112221.", ".111111."}, {".1231.", ".1.11."},
      {".1.", "..."},           {".11.", "...."},    {".111.", ".111."}};
  for (const auto& [in, out] : rows) {
    Parser p = Make(3, static_cast<int>(in.size()));
    SetRow(p, 1, 0, in);
    p.FillGapsInAreaX(false);
    EXPECT_EQ(Row(p, 1, 0, static_cast<int>(in.size()) - 1), out) << in;
  }
}

TEST_F(Passes, RowTidyingReusesTheSlotFreedLast) {
  // 1 2 3 1 2 1 3 2: runs removed along the way free their slots, and area 3's second run takes
  // the slot freed last, ahead of area 2's long run, which then overwrites it. Appending every
  // new run at the end would leave a hole at column 6.
  Parser p = Make(3, 10);
  SetRow(p, 1, 1, "12312132");
  p.FillGapsInAreaX(false);
  EXPECT_EQ(Row(p, 1, 0, 9), ".12222222.");
  // A short run of another area kept inside a longer run and written after it leaves a hole.
  Parser q = Make(3, 12);
  SetRow(q, 1, 0, ".12134441..");
  q.FillGapsInAreaX(false);
  EXPECT_EQ(Row(q, 1, 0, 11), ".111.1111...");
}

TEST_F(Passes, TidyingTakesOverOnlySliversOfAnotherArea) {
  // Area 1 on both sides of a run of area 2: a run of at most SliverCells() (twice
  // MIN_BUMP_WIDTH, 6) cells of area 2 is overwritten; one cell more and it is a piece of a room:
  // it stays, and area 1 does not fill the cells between either.
  Parser probe;
  ASSERT_EQ(probe.SliverCells(), 6);
  const std::vector<std::pair<std::string, std::string>> rows = {
      {".111.222222.111.", ".11111111111111."},   // 6 cells: a sliver
      {".111.2222222.111.", ".111.2222222.111."},  // 7 cells: kept
      {".1112022221.", ".1111111111."},            // 5 cells of 2 over a span of 6
      {".11122222223.", ".1112222222.."},          // no return of area 1: nothing taken over
  };
  for (const auto& [in, out] : rows) {
    Parser p = Make(3, static_cast<int>(in.size()));
    SetRow(p, 1, 0, in);
    p.FillGapsInAreaX(false);
    EXPECT_EQ(Row(p, 1, 0, static_cast<int>(in.size()) - 1), out) << in;
  }
}

TEST_F(Passes, TidyingNeverRemovesAnAreaWhole) {
  // A block of area 2, six cells wide and eight high (0.3 x 0.4 m, above the noise floor), inside
  // area 1: every row run of it is a sliver, yet the area keeps all its cells.
  Parser p = Make(30, 30);
  Box(p, 1, 2, 2, 27, 27);
  Box(p, 2, 10, 10, 15, 17);
  p.FillGapsInAreaX(false);
  p.FillGapsInAreaY(false);
  EXPECT_EQ(Count(p, 2), 48);
}

TEST_F(Passes, ColumnTidyingIsTheTranspose) {
  Parser p = Make(8, 3);
  for (int y = 0; y < 8; ++y) p.grid().at(y, 1) = static_cast<uint8_t>(std::string(".1..1.22")[y] == '1' ? 1 : std::string(".1..1.22")[y] == '2' ? 2 : 0);
  p.FillGapsInAreaY(false);
  std::string col;
  for (int y = 0; y < 8; ++y) col += p.grid().at(y, 1) ? char('0' + p.grid().at(y, 1)) : '.';
  EXPECT_EQ(col, ".1111...");
}

TEST_F(Passes, SpursAndThinAreas) {
  // Spurs standing up from a top edge: two wide erased by row tidying, three wide kept.
  for (const auto& [width, kept] : std::vector<std::pair<int, bool>>{{1, false}, {2, false}, {3, true}}) {
    Parser p = Make(16, 20);
    Box(p, 1, 2, 5, 17, 12);
    Box(p, 1, 8, 2, 8 + width - 1, 4);
    p.FillGapsInAreaX(false);
    p.FillGapsInAreaY(false);
    EXPECT_EQ(p.grid().at(3, 8) == 1, kept) << width;
  }
  // A spur two cells high on a side edge: erased by column tidying.
  Parser q = Make(16, 20);
  Box(q, 1, 2, 5, 12, 12);
  Box(q, 1, 13, 7, 15, 8);
  q.FillGapsInAreaX(false);
  q.FillGapsInAreaY(false);
  EXPECT_EQ(q.grid().at(7, 14), 0);
  // An area two cells wide (below the noise floor) vanishes in row tidying.
  Parser r = Make(16, 20);
  Box(r, 2, 5, 2, 6, 12);
  r.FillGapsInAreaX(false);
  EXPECT_EQ(Count(r, 2), 0);
}

TEST_F(Passes, SolidRectangleIsUnchangedByShaping) {
  Parser p = Make(12, 12);
  Box(p, 100, 2, 2, 9, 8);
  const auto before = p.grid();
  p.FillGapsInAreaX(false);
  p.FillGapsInAreaY(false);
  p.optimizeAreaShape(false);
  EXPECT_EQ(p.grid(), before);
  EXPECT_TRUE(p.filledCorner(100) == false);
}

TEST_F(Passes, StaircaseIsSquared) {
  Parser p = Make(13, 19);
  Box(p, 1, 1, 1, 12, 2);
  Box(p, 1, 1, 3, 14, 4);
  Box(p, 1, 1, 5, 16, 10);
  p.optimizeAreaShape(false);
  EXPECT_EQ(Count(p, 1), 16 * 10);
  for (int y = 1; y <= 10; ++y) EXPECT_EQ(Row(p, y, 0, 17), ".1111111111111111.") << y;
  EXPECT_TRUE(p.filledCorner(1));
}

TEST_F(Passes, CornerFillsStopAtSquaredAreas) {
  Parser p = Make(6, 8);
  Box(p, 2, 3, 1, 3, 1);
  Parser::MapPoint start{1, 1, 1, 0}, end{6, 3, 1, 0};
  // Area 2 not squared yet: overwritten.
  p.FillConner(start, end);
  EXPECT_EQ(Row(p, 1, 0, 7), ".111111.");
  Parser q = Make(6, 8);
  Box(q, 2, 3, 1, 3, 3);
  q.FillConner({3, 1, 2, 0}, {3, 3, 2, 0});  // flags area 2
  q.FillConner(start, end);
  EXPECT_EQ(Row(q, 2, 0, 7), ".112....");
}

TEST_F(Passes, FurnitureOwnerTable) {
  // 30 cells of area 2 and 10 of area 5 in a rectangle of 40: area 2.
  Parser p = Make(30, 30);
  Box(p, 2, 10, 10, 15, 14);
  Box(p, 5, 16, 10, 17, 14);
  auto owner = p.DetermineDecorationOnwer(10, 17, 10, 14);
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->value, 2);
  EXPECT_EQ(owner->overlapPointNum, 30);
  EXPECT_TRUE(owner->HasPointOutside());

  // One cell of 40 (2.5 %) with nothing around: no owner.
  Parser q = Make(30, 30);
  Box(q, 4, 10, 10, 10, 10);
  EXPECT_FALSE(q.DetermineDecorationOnwer(10, 17, 10, 14));

  // Area 7 three rows above, area 8 two columns left of a 4 x 10 rectangle: 3 + 2 < 2 + 5.
  Parser r = Make(80, 80);
  Box(r, 7, 50, 40, 59, 47);
  Box(r, 8, 40, 50, 48, 53);
  owner = r.DetermineDecorationOnwer(50, 59, 50, 53);
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->value, 7);
  EXPECT_EQ(owner->overlapPointNum, 0);

  // Five rows above and five columns beside: out of reach.
  Parser s = Make(80, 80);
  Box(s, 7, 50, 40, 59, 45);
  Box(s, 8, 40, 50, 45, 53);
  EXPECT_FALSE(s.DetermineDecorationOnwer(50, 59, 50, 53));
}

TEST_F(Passes, GrowthAroundFurniture) {
  // The owner's top edge climbs to the furniture's top row over the edge's span.
  Parser p = Make(60, 60);
  Box(p, 1, 18, 20, 32, 40);
  p.ExpandAreas(p.GetAreaOutLines(), Parser::DecorationOverlapInfo(1, 20, 30, 17, 25));
  for (int y = 17; y <= 19; ++y) EXPECT_EQ(Row(p, y, 17, 33), ".111111111111111.") << y;
  EXPECT_EQ(Row(p, 16, 17, 33), ".................");

  // Another area's cell two rows above: one row only.
  Parser q = Make(60, 60);
  Box(q, 1, 18, 20, 32, 40);
  Box(q, 2, 25, 18, 25, 18);
  q.ExpandAreas(q.GetAreaOutLines(), Parser::DecorationOverlapInfo(1, 20, 30, 17, 25));
  EXPECT_EQ(Row(q, 19, 17, 33), ".111111111111111.");
  EXPECT_EQ(q.grid().at(18, 20), 0);

  // A neighbour that is not the owner fills only empty cells under the furniture, after the
  // owner, and never over the owner's cells.
  Parser r = Make(60, 60);
  Box(r, 1, 18, 20, 32, 40);
  Box(r, 3, 18, 10, 32, 14);  // bottom edge in row 14
  Box(r, 5, 19, 18, 19, 18);  // stops the owner's climb in row 19
  Box(r, 1, 26, 16, 27, 16);  // owner cells in the neighbour's way
  r.ExpandAreas(r.GetAreaOutLines(), Parser::DecorationOverlapInfo(1, 20, 30, 12, 18));
  EXPECT_EQ(Row(r, 19, 17, 33), ".111111111111111.");
  EXPECT_EQ(r.grid().at(15, 20), 3);
  EXPECT_EQ(r.grid().at(16, 20), 0);
  EXPECT_EQ(r.grid().at(16, 26), 1);
  EXPECT_EQ(r.grid().at(18, 19), 5);
}

TEST_F(Passes, FittingRunsAreNeverGrown) {
  Parser p = Make(60, 60);
  Box(p, 1, 18, 20, 32, 40);
  Box(p, 2, 18, 10, 32, 19);  // touching the owner's top edge
  const auto before = p.grid();
  p.ExpandAreas(p.GetAreaOutLines(), Parser::DecorationOverlapInfo(1, 20, 30, 17, 25));
  EXPECT_EQ(p.grid(), before);
}

TEST_F(Passes, LeftRunWithItsAreaOnBothOuterEndsHasNoFullColumn) {
  Parser p = Make(20, 20);
  Box(p, 1, 5, 5, 12, 12);
  Parser::ValueLine run(1, 9, 7, false);
  run.endY = 9;
  EXPECT_FALSE(p.FindVirticalLineInOrgMap(run, false));
  Parser::ValueLine edge(1, 5, 12, false);
  edge.endY = 5;
  const auto full = p.FindVirticalLineInOrgMap(edge, false);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->startY, 5);
  EXPECT_EQ(full->endY, 12);
}

struct GapCase {
  int xFrom, xTo;      // area 1's columns (bottom edge in row 100)
  int yTopRow;         // area 2's top row
  int yFrom, yTo;      // area 2's columns
  int expectRow101;    // area in row 101 at column 20 after closing (0 none)
  int expectRowAbove;  // area in the row above area 2's top row
};

TEST_F(Passes, GapsBetweenAreasAboveEachOther) {
  const std::vector<GapCase> cases = {
      {10, 30, 103, 10, 30, 2, 2},  // equal lengths: the lower area grows up
      {10, 25, 103, 10, 30, 1, 1},  // the upper edge is shorter: it grows down
      {10, 30, 104, 10, 30, 2, 2},  // three empty rows are closed
      {10, 30, 105, 10, 30, 0, 0},  // four are not
      {10, 30, 101, 10, 30, 2, 1},  // adjacent rows: nothing moves
  };
  for (const GapCase& c : cases) {
    Parser p = Make(120, 50);
    Box(p, 1, c.xFrom, 90, c.xTo, 100);
    Box(p, 2, c.yFrom, c.yTopRow, c.yTo, 115);
    p.FillGapsBetweenAreasTB(p.createBoundaryLinePoints());
    EXPECT_EQ(p.grid().at(101, 20), c.expectRow101) << c.yTopRow << " " << c.xTo;
    EXPECT_EQ(p.grid().at(c.yTopRow - 1, 20), c.expectRowAbove) << c.yTopRow << " " << c.xTo;
  }
}

TEST_F(Passes, AFittingBottomEdgeMakesTheOtherSideMove) {
  // Area 1's bottom edge closes the one-row gap to area 2 first (area 2 grows up, area 1 is longer)
  // and is then fitting: area 4 across a two-row gap grows up to the row below it.
  Parser p = Make(120, 50);
  Box(p, 1, 10, 90, 40, 100);
  Box(p, 2, 10, 102, 20, 115);
  Box(p, 4, 25, 103, 40, 115);
  p.FillGapsBetweenAreasTB(p.createBoundaryLinePoints());
  EXPECT_EQ(p.grid().at(101, 15), 2);
  EXPECT_EQ(p.grid().at(101, 30), 4);
  EXPECT_EQ(p.grid().at(102, 30), 4);
  EXPECT_EQ(p.grid().at(101, 22), 0);
}

TEST_F(Passes, TruingLinesRightWallsUpWithTheOutermost) {
  // Two columns short: extended; four short: left alone.
  for (const auto& [right, expected] : std::vector<std::pair<int, int>>{{48, 50}, {46, 46}}) {
    Parser p = Make(60, 60);
    Box(p, 1, 10, 10, 50, 20);
    Box(p, 2, 10, 30, right, 40);
    p.truingFloorPlanV(p.createBoundaryLinePoints());
    int edge = 0;
    for (int x = 0; x < 60; ++x)
      if (p.grid().at(35, x) == 2) edge = x;
    EXPECT_EQ(edge, expected) << right;
    EXPECT_EQ(p.grid().at(15, 50), 1);
    EXPECT_EQ(p.grid().at(15, 51), 0);
  }
}

TEST_F(Passes, TruingLinesBottomWallsUpWithTheLowest) {
  Parser p = Make(60, 60);
  Box(p, 1, 10, 10, 20, 50);
  Box(p, 2, 30, 10, 40, 48);
  p.truingFloorPlanH(p.createBoundaryLinePoints());
  EXPECT_EQ(p.grid().at(50, 35), 2);
  EXPECT_EQ(p.grid().at(51, 35), 0);
}

TEST_F(Passes, OutlinesOfARectangleAndTwoLShapes) {
  Parser p = Make(8, 8);
  Box(p, 1, 1, 1, 3, 2);
  Box(p, 1, 1, 3, 6, 5);
  auto outlines = p.GetAllRoomBoundaryPoints(p.createBoundaryLinePoints());
  ASSERT_EQ(outlines.size(), 1u);
  const std::vector<engine::Vector2Int> thick = {{3, 0}, {3, 2}, {6, 2}, {6, 5}, {0, 5}, {0, 0}};
  EXPECT_EQ(outlines[0].corners, thick);

  Parser q = Make(8, 8);
  Box(q, 1, 1, 1, 3, 2);
  Box(q, 1, 1, 3, 6, 4);
  outlines = q.GetAllRoomBoundaryPoints(q.createBoundaryLinePoints());
  ASSERT_EQ(outlines.size(), 1u);
  // The walk's runs reach past the inner corner of a thin arm and give a slanted wall that cuts
  // the arm off ({3, 0}, {3, 3}, {0, 4}, {0, 0}); the area's own outline stands in for it.
  const std::vector<engine::Vector2Int> thin = {{3, 0}, {3, 2}, {6, 2}, {6, 4}, {0, 4}, {0, 0}};
  EXPECT_EQ(outlines[0].corners, thin);
}

TEST_F(Passes, AnOutlineThatNeverClosesFailsTheParse) {
  // Started in the middle of a top edge, the walk goes round corner to corner and never ends a
  // column run on its first point: it is cut off instead of running on.
  Parser p = Make(8, 8);
  Box(p, 1, 1, 1, 5, 5);
  const auto pm = p.createBoundaryLinePoints();
  EXPECT_THROW(p.GetAreaBoundaryPoints(pm, pm.at(3, 1), 16), RobotMapParseError);
  EXPECT_EQ(p.GetAreaBoundaryPoints(pm, pm.at(1, 1), 16).size(), 4u);
}

TEST_F(Passes, DumpsFromRowAndColumnEighty) {
  Parser p = Make(82, 83);
  p.grid().at(80, 80) = 5;
  p.grid().at(80, 81) = 12;
  p.grid().at(81, 82) = 40;
  EXPECT_EQ(p.printData(p.grid()), "5,C, ,\n , ,Z,\n");
  EXPECT_EQ(p.printMapPoints(p.createBoundaryLinePoints()), "5,C, ,\n , ,Z,\n");
  EXPECT_EQ(Parser::TestGetPrintChar(9), '9');
  EXPECT_EQ(Parser::TestGetPrintChar(10), 'A');
  EXPECT_EQ(Parser::TestGetPrintChar(34), 'Y');
  EXPECT_EQ(Parser::TestGetPrintChar(35), 'Z');
}

TEST_F(Passes, SquaringUpdatesOnlyWhatChangedAndMatchesAFullRebuild) {
  Parser p = Make(40, 40);
  Box(p, 1, 2, 2, 12, 3);
  Box(p, 1, 2, 4, 16, 20);
  Box(p, 2, 20, 2, 30, 12);
  Box(p, 2, 20, 13, 26, 16);
  Box(p, 3, 5, 25, 35, 35);
  p.grid().at(25, 35) = 0;
  const auto incremental = p.optimizeAreaShape(false);
  const auto full = p.createBoundaryLinePoints();
  EXPECT_EQ(incremental.values, full.values);
  EXPECT_EQ(incremental.types, full.types);
}

}  // namespace
}  // namespace quill::testing
