/*
 * Checks how a list of segments becomes line objects under a room. SetSegments only stores the
 * list and marks it dirty; the next scene step, or a direct UpdateWhenChanged, then creates,
 * reuses or removes child objects so that child i draws segment i. The fixture holds one room with
 * one renderer, and line settings are read only after such a redraw, since there is no child to
 * read before it.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "floor_scene/polygon_segments_renderer.h"
#include "floor_scene/support/log_records.h"

namespace quill {
namespace {

using engine::Color;
using engine::LineRenderer;
using engine::Vector3;
using engine::Vector4;

// Has to match the logged text exactly. The same message is also expected for dashed segments of
// no point or one point.
constexpr const char* kDashLog = "error: segment has more than 2 points, dashline draw error";

PolygonSegment Line(Vector3 a, Vector3 b, bool dash = false) {
  PolygonSegment s;
  s.points = {a, b};
  s.isDash = dash;
  return s;
}

class SegmentsTest : public ::testing::Test {
 protected:
  // at() throws if there is no such child, so a redraw has to come first.
  LineRenderer& LineAt(int i) { return *renderer.segmentObjects().at(i)->GetComponent<LineRenderer>(); }
  std::vector<std::string> ChildNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < holder.transform().childCount(); ++i) names.push_back(holder.transform().GetChild(i)->gameObject().name());
    return names;
  }

  // Declared first because holder and renderer are initialised from it, in the order of
  // declaration.
  engine::Scene scene;
  engine::SceneObject& holder = scene.CreateObject("Room");
  PolygonSegmentsRenderer& renderer = holder.AddComponent<PolygonSegmentsRenderer>();
};

TEST_F(SegmentsTest, ChildObjectsFollowTheListAndAreReused) {
  renderer.SetSegments(std::vector<PolygonSegment>(5, Line({0, 0, 0}, {1, 0, 0})));
  EXPECT_EQ(holder.transform().childCount(), 0);  // drawn on the next frame
  scene.Step(0.02f);
  ASSERT_EQ(holder.transform().childCount(), 5);
  // Kept only to compare identity: after the list shrinks from five to three, the first child must
  // be the same object, not a new one.
  engine::SceneObject* first = renderer.segmentObjects()[0].get();

  renderer.SetSegments(std::vector<PolygonSegment>(3, Line({0, 0, 0}, {0, 0, 1})));
  scene.Step(0.02f);
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"Segment-0", "Segment-1", "Segment-2"}));
  EXPECT_EQ(renderer.segmentObjects()[0].get(), first);

  // An empty list redrawn at once leaves no line in the same frame.
  renderer.SetSegments({});
  renderer.UpdateWhenChanged();
  EXPECT_EQ(holder.transform().childCount(), 0);
  EXPECT_TRUE(renderer.segmentObjects().empty());
  EXPECT_FALSE(renderer.dirty());
}

TEST_F(SegmentsTest, NothingIsRedrawnWhileTheListIsUnchanged) {
  renderer.SetSegments({Line({0, 0, 0}, {1, 0, 0})});
  scene.Step(0.02f);
  LineAt(0).positions = {{9, 9, 9}};  // someone else's edit stays until the next list
  scene.Step(0.02f);
  EXPECT_EQ(LineAt(0).positions, (std::vector<Vector3>{{9, 9, 9}}));
}

TEST_F(SegmentsTest, DashDirectionTable) {
  testing::LogRecords log;
  struct Row {
    std::vector<Vector3> points;
    Vector4 dir;
    int logs;
  };
  // Directions carry no sign, so the line running toward -z still gives +1, and z goes into the
  // second component. A diagonal's normalised x is 0.71, below the 0.9 needed, which leaves the
  // direction zero.
  const Row rows[] = {
      {{{0, 0, 0}, {2, 0, 0}}, {1, 0, 0, 0}, 0},          // along x
      {{{0, 0, 3}, {0, 0, 0}}, {0, 1, 0, 0}, 0},          // along z
      {{{0, 0, 0}, {1, 0, 1}}, {0, 0, 0, 0}, 0},          // diagonal
      {{{1, 0, 0}, {1, 0, 0}}, {0, 0, 0, 0}, 0},          // zero length
      {{{0, 0, 0}, {0.95f, 0, 0.3f}}, {1, 0, 0, 0}, 0},   // |d.x| just above 0.9
      {{}, {0, 0, 0, 0}, 1},
      {{{0, 0, 0}}, {0, 0, 0, 0}, 1},
      {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {0, 0, 0, 0}, 1},
  };
  std::vector<PolygonSegment> segments;
  for (const Row& r : rows) {
    PolygonSegment s;
    s.points = r.points;
    s.isDash = true;
    s.dashLength = 0.25f;
    segments.push_back(s);
  }
  // The rows go in as one list, so row i is child i, and a bad row must not disturb those after
  // it.
  renderer.SetSegments(segments);
  renderer.UpdateWhenChanged();
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const auto& m = *LineAt(static_cast<int>(i)).sharedMaterial();
    EXPECT_EQ(m.GetVector("_DashDir"), rows[i].dir);
    EXPECT_FLOAT_EQ(m.GetFloat("_DashLength"), 0.25f);
    EXPECT_FLOAT_EQ(m.GetFloat("_DashGap"), 0.25f);
    EXPECT_EQ(LineAt(static_cast<int>(i)).textureMode, engine::LineTextureMode::Tile);
    // Even a row with the wrong number of points keeps its points and dash settings; only its
    // direction stays zero.
    EXPECT_EQ(LineAt(static_cast<int>(i)).positionCount(), static_cast<int>(rows[i].points.size()));
  }
  EXPECT_EQ(log.Count(kDashLog), 3);
}

TEST_F(SegmentsTest, SolidLineParameters) {
  PolygonSegment s = Line({0, 0, 0}, {0, 0, 4});
  s.width = 0.03f;
  s.color = Color{0.1f, 0.2f, 0.3f, 1};
  s.dashLength = 0.5f;  // ignored when solid
  renderer.SetSegments({s});
  renderer.UpdateWhenChanged();
  const LineRenderer& line = LineAt(0);
  EXPECT_FALSE(line.useWorldSpace);
  EXPECT_EQ(line.numCapVertices, 5);
  // With a multiplier of 1, startWidth and endWidth are the real widths.
  EXPECT_EQ(line.widthMultiplier, 1);
  EXPECT_EQ(line.startWidth, 0.03f);
  EXPECT_EQ(line.endWidth, 0.03f);
  EXPECT_EQ(line.startColor, s.color);
  EXPECT_EQ(line.endColor, s.color);
  EXPECT_EQ(line.textureMode, engine::LineTextureMode::Stretch);
  const auto& m = *line.sharedMaterial();
  // A gap of 0 is what makes the line solid, whatever the dash length.
  EXPECT_EQ(m.GetFloat("_DashLength"), 1);
  EXPECT_EQ(m.GetFloat("_DashGap"), 0);
  EXPECT_EQ(m.color(), s.color);
  EXPECT_EQ(m.shaderName, kDashLineShader);
  EXPECT_EQ(line.positions, s.points);
}

TEST_F(SegmentsTest, RaiseAndUnraise) {
  PolygonSegment raised = Line({0, 0, 0}, {1, 0, 0});
  raised.needRaise = true;
  // Redrawn three times on the same child, the height must stay 0.1 and not add up to 0.3.
  for (int i = 0; i < 3; ++i) {
    renderer.SetSegments({raised});
    renderer.UpdateWhenChanged();
    EXPECT_FLOAT_EQ(renderer.segmentObjects()[0]->transform().localPosition().y, 0.1f);
  }
  // The raised child is reused here, so its height has to be set back and not just left alone.
  renderer.SetSegments({Line({0, 0, 0}, {1, 0, 0})});
  renderer.UpdateWhenChanged();
  EXPECT_FLOAT_EQ(renderer.segmentObjects()[0]->transform().localPosition().y, 0);
}

// Each line owns its material copy: settings stay on their line, and the copies go with their
// lines (and the component's own copy with the component).
TEST_F(SegmentsTest, EveryLineOwnsAMaterialFreedWithIt) {
  PolygonSegment red = Line({0, 0, 0}, {1, 0, 0});
  red.color = Color::red;
  PolygonSegment blue = Line({0, 0, 0}, {0, 0, 1}, true);
  blue.color = Color::blue;
  renderer.SetSegments({red, blue, red});
  renderer.UpdateWhenChanged();
  EXPECT_EQ(LineAt(0).sharedMaterial()->color(), Color::red);
  EXPECT_EQ(LineAt(1).sharedMaterial()->color(), Color::blue);
  EXPECT_NE(LineAt(0).sharedMaterial(), LineAt(1).sharedMaterial());
  EXPECT_NE(LineAt(0).sharedMaterial(), renderer.dashLineMaterial());

  // Weak pointers watch the materials without keeping them alive. The third line is the one
  // dropped when the list shrinks to two.
  std::weak_ptr<engine::Material> surplus = LineAt(2).sharedMaterial();
  std::weak_ptr<engine::Material> kept = LineAt(0).sharedMaterial();
  std::weak_ptr<engine::Material> own = renderer.dashLineMaterial();
  renderer.SetSegments({red, blue});
  renderer.UpdateWhenChanged();
  scene.Step(0.02f);  // end-of-frame destroys
  EXPECT_TRUE(surplus.expired());
  EXPECT_FALSE(kept.expired());

  // The destruction is carried out by the following step, so the pointers are checked only after
  // it.
  scene.Destroy(&holder);
  scene.Step(0.02f);
  EXPECT_TRUE(kept.expired());
  EXPECT_TRUE(own.expired());
}

}  // namespace
}  // namespace quill
