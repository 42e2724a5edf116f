/*
 * Checks the small helpers for rectangles, object trees, packed colours and texture files against
 * results worked out by hand. The rectangle and tree tests build a few objects in the fixture's
 * scene, call one helper and read the state back, mostly without running a frame. Where objects
 * are destroyed the order matters: the helper only marks them, and Frame() has to run before a Ref
 * to them reads empty. The texture tests write real files into a temporary folder and tell a quiet
 * failure from a reported one by the log lines caught during the call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"
#include "support/temp_folder.h"
#include "ui/color_extension.h"
#include "ui/scene_object_extensions.h"
#include "ui/support/ui_test.h"
#include "ui/texture_extension.h"
#include "ui/transform_extensions.h"
#include "ui/ui_rect_extensions.h"

namespace quill::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// An absolute tolerance, in the same units as the positions compared, which run to a few hundred.
constexpr float kEps = 1e-3f;

// Checks both axes without stopping at the first, so a failure shows whether one or both are off;
// the text names the case.
void ExpectNear(Vector2 a, Vector2 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, kEps) << what;
  EXPECT_NEAR(a.y, b.y, kEps) << what;
}

class ExtensionsTest : public UiTest {};

// The rectangle's lower-left and upper-right corners in its parent's space.
std::pair<Vector2, Vector2> Corners(engine::RectTransform& r) {
  // LocalCorners() is measured from the pivot, and localPosition() is the pivot in the parent's
  // space, so their sum is the corner there. This holds only for a rectangle that is neither
  // rotated nor scaled. Index 0 is the lower-left corner and 2 the upper-right.
  const auto c = r.LocalCorners();
  const Vector3 p = r.localPosition();
  return {{c[0].x + p.x, c[0].y + p.y}, {c[2].x + p.x, c[2].y + p.y}};
}

TEST_F(ExtensionsTest, SetSizeKeepsThePivotPointWhateverTheAnchors) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot;
    // With d the growth in size, the lower-left corner moves by -pivot * d and the upper-right by
    // (1 - pivot) * d. For pivot (0, 1) and d = (40, 40) that is (0, -40) and (40, 0). The anchors
    // have no part in it.
    Vector2 growLeft, growRight;  // how far the lower-left / upper-right corners move
  };
  // Growing 100 x 60 to 140 x 100 (d = 40, 40).
  const Case cases[] = {
      {"pivot top left grows right and down", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, -40}, {40, 0}},
      {"pivot centre grows both ways", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-20, -20}, {20, 20}},
      {"stretched anchors change the offsets the same way", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {20, 20}},
      {"pivot bottom right", {0, 1}, {0, 1}, {1, 0}, {-40, 0}, {0, 40}},
  };
  for (const Case& c : cases) {
    // The parent's size matters for the stretched case: anchors from 0 to 1 already span 400, so a
    // width of 100 means a size delta of -300. A SetSize that wrote the size straight into the
    // delta would fail there.
    auto& parent = Ui(std::string("parent ") + c.name, nullptr, {400, 400});
    auto& r = Ui(c.name, &parent.gameObject());
    r.SetAnchors(c.anchorMin, c.anchorMax);
    r.SetPivot(c.pivot);
    UiRectExtensions::SetSize(r, {100, 60});
    const auto before = Corners(r);
    const Vector3 pivotBefore = r.localPosition();
    UiRectExtensions::SetSize(r, {140, 100});
    const auto after = Corners(r);
    ExpectNear(UiRectExtensions::GetSize(r), {140, 100}, c.name);
    ExpectNear(after.first - before.first, c.growLeft, c.name);
    ExpectNear(after.second - before.second, c.growRight, c.name);
    // The local position is the pivot point itself, so it must not move at all while the corners
    // do.
    EXPECT_NEAR((r.localPosition() - pivotBefore).magnitude(), 0, kEps) << c.name;
  }
  auto& r = Ui("width and height");
  UiRectExtensions::SetWidth(r, 30);
  UiRectExtensions::SetHeight(r, 70);
  ExpectNear(UiRectExtensions::GetSize(r), {30, 70}, "SetWidth, SetHeight");
}

TEST_F(ExtensionsTest, InsetsAndAnchoredCoordinates) {
  auto& parent = Ui("parent", nullptr, {400, 200});
  auto& r = Ui("child", &parent.gameObject());
  UiRectExtensions::SetAnchorPresets(r, AnchorPresets::StretchAll);
  // Insets are distances inward from the parent's edges: 10 on the left and 30 on the right of a
  // 400-wide parent leave 360.
  UiRectExtensions::SetLeft(r, 10);
  UiRectExtensions::SetRight(r, 30);
  EXPECT_NEAR(UiRectExtensions::GetRight(r), 30, kEps);
  EXPECT_NEAR(UiRectExtensions::GetWidth(r), 400 - 10 - 30, kEps);
  // The top inset is the negated y of offsetMax, so -12 reads back as 12. The x is passed through
  // unchanged because it holds the right inset set above.
  r.SetOffsetMax({r.offsetMax().x, -12});
  EXPECT_NEAR(UiRectExtensions::GetTop(r), 12, kEps);
  UiRectExtensions::SetAnchoredX(r, 5);
  // Read before SetAnchoredY so that the last check can show that y was not 7 already; otherwise
  // the call could do nothing and still pass.
  const float y = r.anchoredPosition().y;
  UiRectExtensions::SetAnchoredY(r, 7);
  EXPECT_NEAR(r.anchoredPosition().x, 5, kEps);
  EXPECT_NEAR(r.anchoredPosition().y, 7, kEps);
  EXPECT_NE(y, 7);
}

TEST_F(ExtensionsTest, AnchorAndPivotPresetTables) {
  struct A {
    int value;
    Vector2 min, max;
  };
  // Values 0 to 8 are the single points, row by row from the top left. 10 to 12 stretch vertically
  // at the left, right and centre, 13 to 15 horizontally at the top, middle and bottom, and 16
  // stretches both ways. Values outside the presets, here 17 and -1, give zero anchors.
  const A anchors[] = {{0, {0, 1}, {0, 1}},           {1, {0.5f, 1}, {0.5f, 1}},    {2, {1, 1}, {1, 1}},
                       {3, {0, 0.5f}, {0, 0.5f}},     {4, {0.5f, 0.5f}, {0.5f, 0.5f}}, {5, {1, 0.5f}, {1, 0.5f}},
                       {6, {0, 0}, {0, 0}},           {7, {0.5f, 0}, {0.5f, 0}},    {8, {1, 0}, {1, 0}},
                       {10, {0, 0}, {0, 1}},          {11, {1, 0}, {1, 1}},         {12, {0.5f, 0}, {0.5f, 1}},
                       {13, {0, 1}, {1, 1}},          {14, {0, 0.5f}, {1, 0.5f}},   {15, {0, 0}, {1, 0}},
                       {16, {0, 0}, {1, 1}},          {17, {0, 0}, {0, 0}},         {-1, {0, 0}, {0, 0}}};
  for (const A& a : anchors) {
    const auto [min, max] = UiRectExtensions::AnchorMinMaxForAllign(static_cast<AnchorPresets>(a.value));
    ExpectNear(min, a.min, "anchor min " + std::to_string(a.value));
    ExpectNear(max, a.max, "anchor max " + std::to_string(a.value));
  }
  // The index is the preset's value: three per row, left to right, from the top row down. Value 9,
  // one past the end, gives (0, 0).
  const Vector2 pivots[] = {{0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}};
  for (int i = 0; i < 9; ++i)
    ExpectNear(UiRectExtensions::PivotVectorForPresets(static_cast<PivotPresets>(i)), pivots[i],
               "pivot " + std::to_string(i));
  ExpectNear(UiRectExtensions::PivotVectorForPresets(static_cast<PivotPresets>(9)), {0, 0}, "pivot 9");

  // Presets change only the anchors: anchored position and size delta stay.
  auto& r = Ui("preset");
  r.SetAnchoredPosition({12, 34});
  r.SetSizeDelta({50, 60});
  // The stored numbers stay but are now counted from other anchors and another pivot, so the
  // rectangle itself may end up elsewhere. Callers that want it in place have to set the position
  // again after the preset.
  UiRectExtensions::SetAnchorPresets(r, AnchorPresets::TopRight);
  UiRectExtensions::SetPivotPresets(r, PivotPresets::BottomLeft);
  ExpectNear(r.anchorMin(), {1, 1}, "preset anchors");
  ExpectNear(r.pivot(), {0, 0}, "preset pivot");
  ExpectNear(r.anchoredPosition(), {12, 34}, "preset keeps anchored position");
  ExpectNear(r.sizeDelta(), {50, 60}, "preset keeps size delta");
}

// An arrow on each edge of a popup's content, turned as the popup turns it, ends centred on a
// target off to one side.
TEST_F(ExtensionsTest, ArrowsOnEveryEdgeCentreOnTheTarget) {
  auto& content = Ui("content", nullptr, {600, 400});
  // The target is not a child of the content, so the arrow and the target have different parents
  // and the results are compared as world positions.
  auto& target = Ui("target", nullptr, {80, 80});
  struct Case {
    const char* edge;
    // The turn is the hard part: at 180 degrees the arrow's own x axis runs against the world's,
    // and at 90 it lies along the world's y. An offset applied along the arrow's own axes would
    // move it the wrong way.
    float angle;      // z rotation of the arrow
    Vector2 place;    // the arrow's anchored position on the content's edge
    Vector2 target;   // where the target sits
    bool alongX;      // Top and Bottom align along x, Left and Right along y
  };
  const Case cases[] = {
      {"top arrow, pointing up at a target above", 0, {0, 200}, {130, 400}, true},
      {"bottom arrow, turned 180 to point down", 180, {0, -200}, {-170, -400}, true},
      {"left arrow, turned 90 to point left", 90, {-300, 0}, {-500, 90}, false},
      {"right arrow, turned -90 to point right", -90, {300, 0}, {500, -120}, false},
  };
  for (const Case& c : cases) {
    auto& arrow = Ui(std::string("arrow ") + c.edge, &content.gameObject(), {40, 20});
    arrow.SetLocalEulerAngles({0, 0, c.angle});
    arrow.SetAnchoredPosition(c.place);
    target.SetAnchoredPosition(c.target);
    if (c.alongX) {
      UiRectExtensions::AlignCenterXToRect(arrow, target);
      EXPECT_NEAR(arrow.position().x, target.position().x, 0.01f) << c.edge;
      // The other axis must keep its place, so that the arrow slides along its edge and does not
      // leave it.
      EXPECT_NEAR(arrow.position().y, content.position().y + c.place.y, 0.01f) << c.edge;
    } else {
      UiRectExtensions::AlignCenterYToRect(arrow, target);
      EXPECT_NEAR(arrow.position().y, target.position().y, 0.01f) << c.edge;
      EXPECT_NEAR(arrow.position().x, content.position().x + c.place.x, 0.01f) << c.edge;
    }
  }
}

TEST_F(ExtensionsTest, MaxBoundsOfNothingOfNoRendererAndOfSeveral) {
  // A null object gives zero bounds at the origin.
  const engine::Bounds none = SceneObjectExtensions::GetMaxBounds(nullptr);
  EXPECT_EQ(none.center, Vector3{});
  EXPECT_EQ(none.size(), Vector3{});

  auto& empty = scene.CreateObject("empty");
  // With no renderer below it, the object's own position becomes the centre of bounds of zero
  // size. A position away from the origin tells this apart from the null case.
  empty.transform().SetPosition({3, 4, 5});
  const engine::Bounds at = SceneObjectExtensions::GetMaxBounds(&empty);
  EXPECT_EQ(at.center, (Vector3{3, 4, 5}));
  EXPECT_EQ(at.size(), Vector3{});

  auto mesh = engine::MakeBoxMesh({1, 1, 1});
  auto& top = scene.CreateObject("top");
  auto& a = scene.CreateObject("a", &top);
  auto& b = scene.CreateObject("b", &a);
  for (auto* o : {&a, &b}) {
    o->AddComponent<engine::MeshFilter>().sharedMesh = mesh;
    o->AddComponent<engine::MeshRenderer>();
  }
  // b is a child of a, so a has to be placed first; moving it later would carry b along. The unit
  // boxes reach half a unit around their centres: x runs from -2 - 0.5 to 4 + 0.5, and the top y
  // is 1 + 0.5.
  a.transform().SetPosition({-2, 0, 0});
  b.transform().SetPosition({4, 1, 0});
  b.SetActive(false);  // inactive renderers count too
  const engine::Bounds all = SceneObjectExtensions::GetMaxBounds(&top);
  EXPECT_NEAR(all.min().x, -2.5f, kEps);
  EXPECT_NEAR(all.max().x, 4.5f, kEps);
  EXPECT_NEAR(all.max().y, 1.5f, kEps);
}

TEST_F(ExtensionsTest, ComponentSearchIsPostOrderWithTheTopLast) {
  auto& top = scene.CreateObject("top");
  auto& a = scene.CreateObject("a", &top);
  auto& a1 = scene.CreateObject("a1", &a);
  auto& b = scene.CreateObject("b", &top);
  scene.CreateObject("c", &top);  // no light: skipped
  for (auto* o : {&top, &a, &a1, &b}) o->AddComponent<engine::Light>();
  // An inactive object still counts: b has to appear in the result.
  b.SetActive(false);
  const auto found = SceneObjectExtensions::GetComponentsInChildrenRecursive<engine::Light>(top);
  std::vector<std::string> names;
  for (auto* l : found) names.push_back(l->gameObject().name());
  // Each object comes after all its children: a1 before a, then b as the next child, and the
  // starting object at the very end.
  EXPECT_EQ(names, (std::vector<std::string>{"a1", "a", "b", "top"}));
}

TEST_F(ExtensionsTest, FindChildRecursiveIsDepthFirstPreOrderIncludingInactive) {
  auto& top = scene.CreateObject("top");
  auto& first = scene.CreateObject("first", &top);
  // Both icons lie two levels below top, so depth cannot decide between them; the one in the
  // earlier child's subtree must win.
  auto& deep = scene.CreateObject("IconImage", &scene.CreateObject("inner", &first));
  scene.CreateObject("IconImage", &scene.CreateObject("second", &top));
  // If the search skipped inactive objects, it would return the other icon, under "second".
  first.SetActive(false);
  EXPECT_EQ(TransformExtensions::FindChildRecursive(top, "IconImage"), &deep);
  // The starting object is itself a candidate and is compared before its children.
  EXPECT_EQ(TransformExtensions::FindChildRecursive(top, "top"), &top);
  EXPECT_EQ(TransformExtensions::FindChildRecursive(top, "missing"), nullptr);
}

TEST_F(ExtensionsTest, ClearingChildrenDropsTheCountAtOnceAndDestroysAtFrameEnd) {
  auto& top = scene.CreateObject("top");
  engine::Ref<engine::SceneObject> row = &scene.CreateObject("row", &top);
  scene.CreateObject("keep", &top);
  // The two rows sit on either side of "keep", so both matches must go, not just the first, and
  // the child between them must stay.
  scene.CreateObject("row", &top);
  TransformExtensions::ClearChildrenHavingName(top, "row");
  EXPECT_EQ(top.childCount(), 1);
  EXPECT_EQ(top.GetChild(0)->name(), "keep");
  EXPECT_TRUE(row);  // still alive until the frame ends
  Frame();
  EXPECT_FALSE(row);
  TransformExtensions::ClearChildren(top);
  // No frame has run since the call: the children leave the parent at once, so new ones can be
  // added in the same frame without being counted together with the old.
  EXPECT_EQ(top.childCount(), 0);

  auto& parent = scene.CreateObject("parent");
  auto& x = scene.CreateObject("x", &parent);
  auto& y = scene.CreateObject("y", &parent);
  TransformExtensions::SetAllChildActive(parent, false);
  EXPECT_FALSE(x.activeSelf());
  EXPECT_FALSE(y.activeSelf());
}

TEST_F(ExtensionsTest, DestroyUniversalTwiceInAFrameIsHarmless) {
  engine::Ref<engine::SceneObject> o = &scene.CreateObject("gone");
  SceneObjectExtensions::DestroyUniversal(o.get());
  // The object is already marked and still alive at this point, so the second call gets a valid
  // pointer. Null is accepted as well.
  SceneObjectExtensions::DestroyUniversal(o.get());
  SceneObjectExtensions::DestroyUniversal(static_cast<engine::SceneObject*>(nullptr));
  EXPECT_TRUE(o);
  Frame();
  EXPECT_FALSE(o);
}

TEST(ColorExtensionTest, PackedColoursIgnoreHighBits) {
  // The bytes from high to low are red, green and blue: 0x00, 0x88 = 136 and 0xE3 = 227, each
  // divided by 255. Alpha is not read from the number and is 1.
  const engine::Color c = ColorExtension::ColorWithRGB(0x0088E3);
  EXPECT_FLOAT_EQ(c.r, 0);
  EXPECT_FLOAT_EQ(c.g, 136 / 255.0f);
  EXPECT_FLOAT_EQ(c.b, 227 / 255.0f);
  EXPECT_FLOAT_EQ(c.a, 1);
  // The 0xFF in the top byte must change neither the colour nor the alpha.
  const engine::Color high = ColorExtension::ColorWithRGB(static_cast<int>(0xFF0088E3u));
  EXPECT_EQ(high, c);
  EXPECT_FLOAT_EQ(ColorExtension::ColorWithRGBA(0x0088E3, 0.24f).a, 0.24f);
  // Scales the alpha the colour already has, 0.8 * 0.5 = 0.4, and does not replace it.
  EXPECT_FLOAT_EQ(ColorExtension::MultipleWithAlpha({1, 1, 1, 0.8f}, 0.5f).a, 0.4f);
}

class TextureExtensionTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir.File(name);
    // Binary mode keeps the bytes unchanged. The stream is a temporary that closes at the end of
    // this statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  TempFolder dir{"quill-texture"};
  LogLines logs;
};

TEST_F(TextureExtensionTest, DecodesTakingTheImagesSize) {
  auto texture = TextureExtension::LoadTextureFromFile(Write("icon.png", SolidPng(6, 3)), false);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, 6);
  EXPECT_EQ(texture->height, 3);
  auto sprite = TextureExtension::ConvertTextureToSprite(texture, 100, SpriteMeshType::Tight);
  ASSERT_NE(sprite, nullptr);
  // The sprite covers the whole texture, has its pivot at (0, 0) and keeps the pixels per unit it
  // was given.
  EXPECT_EQ(sprite->rect.width, 6);
  EXPECT_EQ(sprite->pivot, (Vector2{0, 0}));
  EXPECT_EQ(sprite->pixelsPerUnit, 100);
  // A failed load can be passed straight on: a null texture gives a null sprite.
  EXPECT_EQ(TextureExtension::ConvertTextureToSprite(nullptr, 100, SpriteMeshType::Tight), nullptr);
}

// Files from the host's folders: none of these may throw or allocate without bound.
TEST_F(TextureExtensionTest, BadFilesGiveNullAndALogLine) {
  const std::string png = SolidPng(8, 8);
  // A PNG header claiming 100000 x 100000 pixels.
  std::string huge = png.substr(0, 33);
  // The 33 bytes kept are the 8-byte signature and the whole first chunk. Width is at bytes 16 to
  // 19 and height at 20 to 23, high byte first, and 0x000186A0 is 100000.
  huge[16] = 0, huge[17] = 1, huge[18] = static_cast<char>(0x86), huge[19] = static_cast<char>(0xA0);
  huge[20] = 0, huge[21] = 1, huge[22] = static_cast<char>(0x86), huge[23] = static_cast<char>(0xA0);
  const std::string unreadable = Write("unreadable.png", png);
  // Takes every right away from the file only. The temporary folder can still remove it, since
  // deleting a file needs rights on the folder.
  std::filesystem::permissions(unreadable, std::filesystem::perms::none);
  struct Case {
    const char* name;
    std::string path;
    bool force;
    bool logs;
  };
  // The only silent failure is a missing file that was not forced. With force set a missing file
  // is reported, and a file that exists but cannot be decoded is reported even without it.
  const Case cases[] = {
      {"missing, not forced", dir.File("missing.png"), false, false},
      {"vanished, forced", dir.File("vanished.png"), true, true},
      {"a folder, forced", dir.path().string(), true, true},
      {"undecodable", Write("text.png", "not an image"), false, true},
      {"truncated", Write("cut.png", png.substr(0, png.size() / 2)), false, true},
      {"huge header", Write("huge.png", huge), true, true},
      {"unreadable", unreadable, true, true},
  };
  for (const Case& c : cases) {
    if (getuid() == 0 && std::string(c.name) == "unreadable") continue;  // root reads anything
    // Emptied for each case, or a line from an earlier one would count for this one.
    logs.Clear();
    EXPECT_EQ(TextureExtension::LoadTextureFromFile(c.path, c.force), nullptr) << c.name;
    EXPECT_EQ(!logs.lines.empty(), c.logs) << c.name;
  }
}

}  // namespace
}  // namespace quill::testing
