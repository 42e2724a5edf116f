// Grid images of the map-to-rooms tool: broken files give a clear error, never a crash, and no
// grid is allocated past the caps.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "robot_map_rooms/grid_image.h"
#include "support/temp_folder.h"

namespace quill::testing {
namespace {

// The tests give ParsePgm bytes built in memory and ReadGridImage files from a temporary folder,
// then compare the cells or look for a fragment of the error text. A failure shows as an empty
// result, with its reason in the caller's error string.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(GridImage, PgmHeadersAndData) {
  std::string error;
  std::vector<uint8_t> file = Bytes("P5\n# a comment\n3 2\n255\n");
  // Six raw bytes follow the header, one for each cell of the 3 x 2 grid, row by row.
  for (uint8_t b : {1, 2, 3, 127, 255, 0}) file.push_back(b);
  auto ok = robotmap::ParsePgm(file, error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->width, 3);
  EXPECT_EQ(ok->height, 2);
  EXPECT_EQ(ok->cells, (std::vector<uint8_t>{1, 2, 3, 127, 255, 0}));
  auto ascii = robotmap::ParsePgm(Bytes("P2 2 1 255 5 100"), error);
  ASSERT_TRUE(ascii) << error;
  EXPECT_EQ(ascii->cells, (std::vector<uint8_t>{5, 100}));

  // Each fragment names the check that must refuse the input: 100000 fits an int and fails on
  // range, while 99999999999 does not fit 32 bits and counts as a broken header.
  const std::vector<std::pair<std::string, std::string>> broken = {
      {"P6\n3 2\n255\n", "not a PGM"},
      {"P5\n3\n", "broken PGM header"},
      {"P5\nx 2\n255\n", "broken PGM header"},
      {"P5\n3 2\n65535\n", "one byte"},
      {"P5\n3 2\n255\n\x01\x02", "shorter"},
      {"P5\n100000 100000\n255\n", "out of range"},
      {"P5\n8192 8192\n255\n", "out of range"},  // 64 M cells: over the cell cap
      {"P5\n99999999999 2\n255\n", "broken PGM header"},
      {"P2 2 1 255 5", "shorter"},
      {"", "not a PGM"},
  };
  for (const auto& [text, why] : broken) {
    // Without this, a message left by the previous row could satisfy the search below.
    error.clear();
    EXPECT_FALSE(robotmap::ParsePgm(Bytes(text), error)) << text;
    EXPECT_NE(error.find(why), std::string::npos) << text << " -> " << error;
  }
}

TEST(GridImage, FilesThatAreNotImages) {
  TempFolder folder;
  const auto path = folder.path() / "broken.png";
  {
    // The inner scope closes the stream, so the bytes are on disk before the file is read.
    std::ofstream out(path, std::ios::binary);
    out << "\x89PNG\r\n\x1a\n broken";
  }
  std::string error;
  EXPECT_FALSE(robotmap::ReadGridImage(path.string(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(robotmap::ReadGridImage((folder.path() / "missing.pgm").string(), error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);

  const auto pgm = folder.path() / "ok.pgm";
  // Written and read back, the cells must come out unchanged, both extremes 0 and 255 included.
  ASSERT_TRUE(robotmap::WritePgm(pgm.string(), {2, 2, {0, 1, 127, 255}}));
  const auto back = robotmap::ReadGridImage(pgm.string(), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->cells, (std::vector<uint8_t>{0, 1, 127, 255}));
}

}  // namespace
}  // namespace quill::testing
