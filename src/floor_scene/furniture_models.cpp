// The furniture templates, one per catalogue kind: a DecorationElement with its box collider (the
// piece's real size, standing on y = 0) and the model under "modelTransform", assembled from
// boxes, cylinders and slabs with cut corners. The front faces -z (the frame's arrow side); heads
// of beds, backs of sofas and the doors of cabinets follow from that.
//
// Beside the parts, "modelTransform" holds the piece's plan drawing ("Plan2D"): the outline of every
// part seen from above that no higher part covers, and one faint fill over the piece's footprint.
// The plan shows that drawing in place of the model.
#include "floor_scene/furniture_models.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/scene/physics.h"
#include "engine/scene/renderers.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/model_shapes.h"

namespace quill {

using engine::Scene;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using T = ModelTone;

namespace {

// One part as the plan sees it: its outline from above (convex, counter-clockwise) and its top.
struct PlanPart {
  // The points are x and z of the model, stored as x and y.
  std::vector<Vector2> hull;
  // Greatest height of the part above the floor; this alone decides which of two overlapping parts
  // may hide the other.
  float top = 0;
};

// Positive when the way from o over a to b turns left, negative for a right turn, zero on a
// straight line. For (0,0), (1,0), (0,1) it gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The convex hull of the points' x-z shadow (monotone chain), counter-clockwise.
std::vector<Vector2> HullFromAbove(const std::vector<Vector3>& vertices) {
  // Height is dropped first, so a box's upper and lower corners fall together and four points
  // remain.
  std::vector<Vector2> p;
  p.reserve(vertices.size());
  for (const Vector3& v : vertices) p.push_back({v.x, v.z});
  // The chain below needs the points from left to right, with ties in x broken by y; this also
  // brings equal points side by side for the removal that follows.
  std::sort(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  p.erase(std::unique(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return Vector2::Distance(a, b) < 1e-5f; }), p.end());
  // Fewer than three points enclose nothing. They are returned as they are, and Kit::add leaves
  // such a part out of the plan.
  if (p.size() < 3) return p;
  // Room for both passes before the result is cut to length.
  std::vector<Vector2> hull(2 * p.size());
  size_t k = 0;
  // First pass, left to right, along the lower side. A point that makes no left turn is taken
  // back, and with <= 0 this includes points in the middle of a straight edge.
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  // Second pass, back along the upper side. The rightmost point is already in the hull, so it
  // begins one before it, and t keeps this pass from removing points of the lower side.
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
    hull[k++] = p[i - 1];
  }
  // The second pass ends on the starting point again, so the last entry is dropped. Points all on
  // one line end up as two entries, which again counts as no outline.
  hull.resize(k - 1);
  return hull;
}

// Whether every point of `inner` lies in the convex `outer` (counter-clockwise), within `slack`.
bool Covers(const std::vector<Vector2>& outer, const std::vector<Vector2>& inner, float slack) {
  // An outline without area covers nothing.
  if (outer.size() < 3) return false;
  for (Vector2 q : inner)
    for (size_t i = 0; i < outer.size(); ++i) {
      const Vector2 a = outer[i], b = outer[(i + 1) % outer.size()];
      const float length = Vector2::Distance(a, b);
      // Cross divided by the edge's length is the distance from the edge's line, positive on the
      // inner side. One point further outside than slack settles the answer; with a slack of
      // 0.001, a part flush with the edge still counts as covered. Checking the points suffices
      // because the outer shape is convex.
      if (length > 0 && Cross(a, b, q) / length < -slack) return false;
    }
  return true;
}

// Adds parts to one model; coordinates in metres, y up from the floor.
class Kit {
 public:
  // Borrows the scene and the model object, so both must outlive the kit. The parts themselves go
  // into the scene at once; the kit keeps just their outlines.
  Kit(Scene& scene, SceneObject* model) : scene_(scene), model_(model) {}

  // Takes the centre of the box, whereas block, slab and cyl take the height of the underside.
  // Mixing the two up shifts a part by half its height.
  void box(Vector3 size, Vector3 center, T tone) { add(shapes::Box(size, center), tone); }
  // A box standing on the floor-plane point (x, z) from height y0 up by size.y.
  void block(Vector3 size, float x, float y0, float z, T tone) { box(size, {x, y0 + size.y / 2, z}, tone); }
  void slab(Vector3 size, float bevel, float x, float y0, float z, T tone) {
    add(shapes::BevelSlab(size, bevel, {x, y0 + size.y / 2, z}), tone);
  }
  void cyl(float radius, float height, float x, float y0, float z, T tone, int segments = 24) {
    add(shapes::Cylinder(radius, height, {x, y0, z}, segments), tone);
  }
  // A disc facing the front (-z), centred on `center`.
  void frontDisc(float radius, float depth, Vector3 center, T tone) {
    // Cylinder takes the middle of the base, so starting at minus half the depth centres the disc
    // on the origin. It can then be turned on its edge in place and moved to its final centre.
    MeshDraft d = shapes::Cylinder(radius, depth, {0, -depth / 2, 0}, 24);
    d.Rotate(engine::Quaternion::Euler(90, 0, 0));
    d.Move(center);
    add(d, tone);
  }
  // Four legs of `size` (thickness t) at the corners of a w by d rectangle inset by `inset`.
  void legs(float w, float d, float height, float t, float inset, T tone, float x = 0, float z = 0) {
    // The low bit of i picks the side in x and the high bit the side in z: 0 is left front, 1
    // right front, 2 left back, 3 right back.
    for (int i = 0; i < 4; ++i) {
      // The inset runs to the leg's outer face, so half the thickness comes off as well. For a 1.6
      // wide table with inset 0.04 and legs of 0.05, lx is 0.8 - 0.04 - 0.025 = 0.735 to either
      // side.
      const float lx = x + (i % 2 ? 1 : -1) * (w / 2 - inset - t / 2);
      const float lz = z + (i / 2 ? 1 : -1) * (d / 2 - inset - t / 2);
      block({t, height, t}, lx, 0, lz, tone);
    }
  }
  // A box turned about x by `degrees` (a sloped roof or a reclined back).
  void tilted(Vector3 size, Vector3 center, float degreesX, float degreesZ, T tone) {
    // Built at the origin and turned before it is moved; the other way round it would swing about
    // the model's origin. The second angle turns it about z, as the pet house roof needs.
    MeshDraft d = shapes::Box(size, {});
    d.Rotate(engine::Quaternion::Euler(degreesX, 0, degreesZ));
    d.Move(center);
    add(d, tone);
  }

  const std::vector<PlanPart>& planParts() const { return planParts_; }

 private:
  // The one way into the model: each part becomes a scene object and leaves its outline for the
  // plan. The draft must already be turned and moved, because outline and top are read from its
  // final vertices.
  void add(const MeshDraft& draft, T tone) {
    const std::string name = "Part-" + std::to_string(count_++);
    AddModelPart(scene_, model_, name.c_str(), draft, tone);
    PlanPart part{HullFromAbove(draft.vertices), 0};
    // The maximum starts from 0, so a part lying below the floor would count as ending at floor
    // level.
    for (const Vector3& v : draft.vertices) part.top = std::max(part.top, v.y);
    // A part seen as a mere line or point from above stays in the model but gets no plan outline.
    if (part.hull.size() >= 3) planParts_.push_back(std::move(part));
  }
  Scene& scene_;
  SceneObject* model_;
  int count_ = 0;
  std::vector<PlanPart> planParts_;
};

// ---- Pieces that appear in more than one kind (placed at an offset) -------------------------

void Bed(Kit& k, float w, float len, float x = 0, float z = 0) {
  // Frame, mattress, headboard at the back (+z), pillows under it, a blanket over the foot end.
  k.slab({w, 0.3f, len}, 0.03f, x, 0, z, T::Wood);
  // The mattress lies on the frame's top at 0.3 and ends at 0.52, the height at which the pillows
  // start. If one changes, the others have to follow.
  k.slab({w - 0.06f, 0.22f, len - 0.08f}, 0.06f, x, 0.3f, z - 0.02f, T::OffWhite);
  k.block({w, 0.9f, 0.08f}, x, 0, z + len / 2 - 0.04f, T::Wood);
  const int pillows = w > 1.3f ? 2 : 1;
  // The space for each pillow less a gap. A width of 1.8 gives 1.6 / 2 - 0.06 = 0.74, and a width
  // of 1.0 with one pillow gives 0.8 - 0.06, also 0.74.
  const float pw = (w - 0.2f) / static_cast<float>(pillows) - 0.06f;
  for (int i = 0; i < pillows; ++i) {
    // A single pillow sits in the middle; a pair moves apart by half a pillow plus 0.04, leaving
    // 0.08 between them.
    const float px = x + (pillows == 1 ? 0 : (i == 0 ? -1 : 1) * (pw / 2 + 0.04f));
    k.slab({pw, 0.12f, 0.38f}, 0.08f, px, 0.52f, z + len / 2 - 0.32f, T::LightGrey);
  }
  // Covers 58 percent of the length from the foot end. It starts at 0.5, slightly inside the
  // mattress, so no gap shows, and is wider than the mattress by 0.02 on each side. For a length
  // of 2.1 it runs from z = -1.03 to about 0.19.
  k.slab({w - 0.02f, 0.06f, len * 0.58f}, 0.03f, x, 0.5f, z - len / 2 + len * 0.29f + 0.02f, T::Fabric);
}

// Stacks from the floor: plinth to 0.08, base to 0.3, then back, arms and cushions all standing on
// 0.3. The width must exceed the two arms, 0.36 together, for any seat to remain.
void Sofa(Kit& k, float w, float d, int seats, float x = 0, float z = 0) {
  const float arm = 0.18f, back = 0.2f;
  k.slab({w, 0.22f, d}, 0.04f, x, 0.08f, z, T::Fabric);                       // base
  k.block({w, 0.08f, d}, x, 0, z, T::Grey);                                    // plinth
  k.slab({w - 2 * arm, 0.5f, back}, 0.06f, x, 0.3f, z + d / 2 - back / 2, T::Fabric);  // back
  for (int side = -1; side <= 1; side += 2)
    k.slab({arm, 0.36f, d}, 0.06f, x + side * (w / 2 - arm / 2), 0.3f, z, T::Fabric);  // arms
  // Seat width between the arms: for 2.4 and three seats 2.04 / 3 = 0.68, which puts the cushion
  // centres at -0.68, 0 and 0.68.
  const float cw = (w - 2 * arm) / static_cast<float>(seats);
  for (int i = 0; i < seats; ++i) {
    const float cx = x - w / 2 + arm + cw * (static_cast<float>(i) + 0.5f);
    // Each cushion is 0.03 narrower than its seat so the joints can be seen, and is moved forward
    // by half the back's depth to lie in front of it.
    k.slab({cw - 0.03f, 0.12f, d - back - 0.04f}, 0.06f, cx, 0.3f, z - back / 2, T::LightGrey);
  }
}

// h is the height of the upper face. The top is 0.04 thick and the legs end just below it, so the
// total does not exceed h.
void Table(Kit& k, float w, float d, float h, T top, float x = 0, float z = 0) {
  k.slab({w, 0.04f, d}, 0.03f, x, h - 0.04f, z, top);
  k.legs(w, d, h - 0.04f, 0.05f, 0.04f, T::Grey, x, z);
}

void Chair(Kit& k, float x, float z, float turnY) {
  // A chair facing -z turned by turnY degrees about its own centre.
  (void)turnY;
  k.slab({0.44f, 0.05f, 0.44f}, 0.04f, x, 0.43f, z, T::Wood);
  k.legs(0.44f, 0.44f, 0.43f, 0.04f, 0.02f, T::Grey, x, z);
  // The back stands on the seat's rear edge, on top of the seat at 0.48. A turnY of 0 puts it at
  // +z; any other value puts it at -z.
  k.block({0.44f, 0.42f, 0.04f}, x, 0.48f, z + (turnY == 0 ? 0.2f : -0.2f), T::Wood);
}

void Bedside(Kit& k, float x, float z) {
  k.slab({0.48f, 0.5f, 0.4f}, 0.02f, x, 0, z, T::Wood);
  // A thin strip centred on the front face, so half of its depth stands out and stays visible.
  k.box({0.4f, 0.01f, 0.01f}, {x, 0.3f, z - 0.2f}, T::Grey);
  k.cyl(0.08f, 0.04f, x, 0.5f, z, T::LightGrey);
}

// ---- The kinds -----------------------------------------------------------------------------

struct Kind {
  // Serves as the template's name in the registry and as the name of the built root object.
  const char* prefabID;
  // Size of the collider, of the plan's fill and of the limit the plan's lines are clamped to. It
  // does not scale the model: build places its parts in metres, so a change here needs matching
  // changes there.
  Vector3 size;  // width (x), height (y), depth (z)
  std::function<void(Kit&)> build;
};

// Built once and never changed afterwards. The registered builders keep pointers to its elements,
// so the list must not be copied out or made to grow after registration.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"decorationBabyCrib", {1.25f, 1.0f, 0.7f}, [](Kit& k) {
         k.slab({1.2f, 0.12f, 0.65f}, 0.02f, 0, 0.3f, 0, T::OffWhite);
         for (int sx = -1; sx <= 1; sx += 2)
           for (int sz = -1; sz <= 1; sz += 2) k.block({0.05f, 1.0f, 0.05f}, sx * 0.6f, 0, sz * 0.325f, T::Wood);
         for (int sz = -1; sz <= 1; sz += 2) {
           k.box({1.2f, 0.04f, 0.04f}, {0, 0.96f, sz * 0.325f}, T::Wood);
           // Eleven bars from x = -0.5 to 0.5. They start on top of the mattress slab at 0.42 and
           // are 0.52 high, which ends them at 0.94, the underside of the rail.
           for (int i = 0; i < 11; ++i) k.block({0.02f, 0.52f, 0.02f}, -0.5f + 0.1f * static_cast<float>(i), 0.42f, sz * 0.325f, T::OffWhite);
         }
         for (int sx = -1; sx <= 1; sx += 2) k.box({0.04f, 0.04f, 0.65f}, {sx * 0.6f, 0.96f, 0}, T::Wood);
         k.slab({0.5f, 0.05f, 0.4f}, 0.05f, 0.2f, 0.42f, 0, T::Fabric);
       }},
      {"decorationBathroomCabinet", {0.8f, 0.95f, 0.5f}, [](Kit& k) {
         k.slab({0.8f, 0.78f, 0.48f}, 0.01f, 0, 0, 0.01f, T::OffWhite);
         k.box({0.01f, 0.6f, 0.01f}, {0, 0.4f, -0.235f}, T::Grey);
         k.slab({0.8f, 0.04f, 0.5f}, 0.03f, 0, 0.78f, 0, T::LightGrey);
         k.cyl(0.18f, 0.03f, 0, 0.82f, -0.02f, T::OffWhite);
         k.cyl(0.02f, 0.12f, 0, 0.82f, 0.17f, T::Grey, 12);
       }},
      {"decorationBathtub", {1.7f, 0.55f, 0.75f}, [](Kit& k) {
         k.slab({1.7f, 0.05f, 0.75f}, 0.15f, 0, 0, 0, T::OffWhite);
         k.block({1.7f, 0.5f, 0.08f}, 0, 0.05f, -0.335f, T::OffWhite);
         k.block({1.7f, 0.5f, 0.08f}, 0, 0.05f, 0.335f, T::OffWhite);
         k.block({0.1f, 0.5f, 0.6f}, -0.8f, 0.05f, 0, T::OffWhite);
         k.block({0.1f, 0.5f, 0.6f}, 0.8f, 0.05f, 0, T::OffWhite);
         // Lies well below the rim at 0.55 but still appears in the plan: a part is hidden only
         // when one single higher part covers it, and none of the four walls does so alone.
         k.slab({1.5f, 0.02f, 0.58f}, 0.2f, 0, 0.3f, 0, T::Fabric);
         k.cyl(0.02f, 0.05f, 0.72f, 0.5f, 0, T::Grey, 12);
       }},
      {"decorationBedroomCombination", {2.8f, 0.9f, 2.1f}, [](Kit& k) {
         Bed(k, 1.8f, 2.1f);
         // The tables are 0.48 wide, so at 1.16 they reach from 0.92 to 1.4: 0.02 clear of the bed
         // and exactly to the edge of the 2.8 wide piece.
         Bedside(k, -1.16f, 0.8f);
         Bedside(k, 1.16f, 0.8f);
       }},
      {"decorationBedsideTable", {0.5f, 0.55f, 0.42f}, [](Kit& k) { Bedside(k, 0, 0); }},
      {"decorationBookcase", {0.9f, 2.0f, 0.35f}, [](Kit& k) {
         k.block({0.03f, 2.0f, 0.35f}, -0.435f, 0, 0, T::Wood);
         k.block({0.03f, 2.0f, 0.35f}, 0.435f, 0, 0, T::Wood);
         k.block({0.84f, 2.0f, 0.02f}, 0, 0, 0.165f, T::Wood);
         // Six boards 0.39 apart; the last lies at 1.97 and ends at 1.995, just inside the height
         // of 2.0.
         for (int i = 0; i < 6; ++i) k.block({0.84f, 0.025f, 0.33f}, 0, 0.02f + 0.39f * static_cast<float>(i), 0, T::Wood);
         const T tones[] = {T::Fabric, T::Grey, T::OffWhite, T::LightGrey};
         // Books fill the lower four compartments, standing on the boards at 0.02 + 0.025 = 0.045
         // above each multiple of 0.39. Adding the shelf number to the book number shifts heights
         // and tones, so the rows do not look alike. The top board hides them all in the plan.
         for (int shelf = 0; shelf < 4; ++shelf)
           for (int b = 0; b < 6; ++b)
             k.block({0.06f, 0.24f + 0.03f * static_cast<float>((b + shelf) % 3), 0.24f}, -0.33f + 0.12f * static_cast<float>(b),
                     0.045f + 0.39f * static_cast<float>(shelf), 0.03f, tones[(b + shelf) % 4]);
       }},
      {"decorationChairs", {0.45f, 0.9f, 0.48f}, [](Kit& k) { Chair(k, 0, 0, 0); }},
      {"decorationDesk1", {1.2f, 0.77f, 0.6f}, [](Kit& k) {
         Table(k, 1.2f, 0.6f, 0.75f, T::Wood);
         k.block({0.34f, 0.02f, 0.24f}, 0, 0.75f, 0.05f, T::Dark);  // a laptop
       }},
      {"decorationDesk2", {1.4f, 0.77f, 0.7f}, [](Kit& k) {
         k.slab({1.4f, 0.04f, 0.7f}, 0.02f, 0, 0.71f, 0, T::OffWhite);
         k.slab({0.42f, 0.71f, 0.66f}, 0.01f, 0.47f, 0, 0, T::Wood);
         for (int i = 0; i < 3; ++i) k.box({0.36f, 0.01f, 0.01f}, {0.47f, 0.2f + 0.22f * static_cast<float>(i), -0.33f}, T::Grey);
         k.block({0.04f, 0.71f, 0.66f}, -0.67f, 0, 0, T::Grey);
         k.block({0.45f, 0.02f, 0.3f}, -0.25f, 0.75f, 0.05f, T::Grey);
       }},
      {"decorationDiningTable", {1.6f, 0.75f, 0.9f}, [](Kit& k) { Table(k, 1.6f, 0.9f, 0.75f, T::Wood); }},
      {"decorationDoubleBed", {1.8f, 0.9f, 2.1f}, [](Kit& k) { Bed(k, 1.8f, 2.1f); }},
      {"decorationDoubleSofa", {1.6f, 0.8f, 0.9f}, [](Kit& k) { Sofa(k, 1.6f, 0.9f, 2); }},
      {"decorationEndTable1", {0.5f, 0.55f, 0.5f}, [](Kit& k) {
         k.cyl(0.25f, 0.04f, 0, 0.51f, 0, T::Wood, 32);
         // The post starts 0.01 inside the foot and ends at 0.51, right under the table top.
         k.cyl(0.03f, 0.5f, 0, 0.01f, 0, T::Grey, 12);
         k.cyl(0.18f, 0.02f, 0, 0, 0, T::Grey, 24);
       }},
      {"decorationEndTable2", {0.55f, 0.5f, 0.55f}, [](Kit& k) {
         Table(k, 0.55f, 0.55f, 0.5f, T::Wood);
         k.slab({0.47f, 0.02f, 0.47f}, 0.01f, 0, 0.15f, 0, T::Wood);
       }},
      {"decorationKitchenCombination", {2.4f, 1.1f, 0.62f}, [](Kit& k) {
         k.block({2.4f, 0.86f, 0.58f}, 0, 0, 0.02f, T::OffWhite);
         // Three seams, at x = -0.6, 0 and 0.6, divide the front into four doors of 0.6.
         for (int i = 1; i < 4; ++i) k.box({0.01f, 0.7f, 0.01f}, {-1.2f + 0.6f * static_cast<float>(i), 0.43f, -0.27f}, T::Grey);
         k.block({2.4f, 0.04f, 0.62f}, 0, 0.86f, 0, T::LightGrey);
         k.block({0.6f, 0.01f, 0.5f}, 0.75f, 0.9f, 0, T::Dark);  // hob
         // The plates end 2 mm above the hob, so the hob cannot hide them in the plan.
         for (int sx = -1; sx <= 1; sx += 2)
           for (int sz = -1; sz <= 1; sz += 2) k.cyl(0.08f, 0.012f, 0.75f + sx * 0.15f, 0.9f, sz * 0.12f, T::Grey);
         k.slab({0.55f, 0.012f, 0.42f}, 0.05f, -0.65f, 0.9f, -0.02f, T::Grey);  // sink
         k.cyl(0.02f, 0.2f, -0.65f, 0.9f, 0.22f, T::Grey, 12);
       }},
      {"decorationLivingRoomCombination", {2.6f, 0.8f, 2.2f}, [](Kit& k) {
         // Moved back to z = 0.65, the 0.9 deep sofa ends at 1.1, the rear edge of the rug.
         Sofa(k, 2.4f, 0.9f, 3, 0, 0.65f);
         k.slab({2.6f, 0.01f, 2.2f}, 0.0f, 0, 0, 0, T::LightGrey);  // rug
         k.slab({1.1f, 0.04f, 0.6f}, 0.05f, 0, 0.38f, -0.45f, T::Wood);
         k.legs(1.1f, 0.6f, 0.38f, 0.04f, 0.05f, T::Grey, 0, -0.45f);
       }},
      {"decorationMutiSofa", {2.4f, 0.8f, 0.9f}, [](Kit& k) { Sofa(k, 2.4f, 0.9f, 3); }},
      {"decorationPlants", {0.5f, 1.2f, 0.5f}, [](Kit& k) {
         k.cyl(0.18f, 0.35f, 0, 0, 0, T::OffWhite);
         k.cyl(0.16f, 0.02f, 0, 0.35f, 0, T::Dark);
         k.cyl(0.02f, 0.4f, 0, 0.35f, 0, T::Wood, 8);
         // The wide lower crown hides pot, soil and stem in the plan. The few segments give both
         // crowns an angular outline.
         k.cyl(0.25f, 0.35f, 0, 0.62f, 0, T::Green, 10);
         k.cyl(0.18f, 0.2f, 0.02f, 0.97f, -0.02f, T::Green, 9);
       }},
      {"decorationRefrigerator", {0.7f, 1.8f, 0.76f}, [](Kit& k) {
         k.slab({0.7f, 1.8f, 0.68f}, 0.03f, 0, 0, 0.01f, T::LightGrey);
         k.box({0.68f, 0.01f, 0.01f}, {0, 1.15f, -0.335f}, T::Grey);
         k.block({0.03f, 0.35f, 0.04f}, -0.28f, 1.25f, -0.36f, T::Grey);
         // Let into the top so that it ends at 1.8 like the body. With equal tops neither part can
         // hide the other, and the grille keeps its outline in the plan.
         k.block({0.6f, 0.005f, 0.12f}, 0, 1.795f, 0.22f, T::Grey);  // vent grille on top
         k.block({0.03f, 0.5f, 0.04f}, -0.28f, 0.55f, -0.36f, T::Grey);
       }},
      {"decorationSectionalSofa", {2.6f, 0.8f, 1.6f}, [](Kit& k) {
         Sofa(k, 2.6f, 0.9f, 3, 0, 0.35f);
         // The chaise has the base's height and thickness and reaches 0.1 into the sofa, so the
         // two read as one body. Its outer side, 0.9 + 0.4 = 1.3, is flush with the sofa's.
         k.slab({0.8f, 0.22f, 0.8f}, 0.04f, 0.9f, 0.08f, -0.4f, T::Fabric);  // chaise
         k.block({0.8f, 0.08f, 0.8f}, 0.9f, 0, -0.4f, T::Grey);
         k.slab({0.62f, 0.12f, 0.78f}, 0.06f, 0.82f, 0.3f, -0.4f, T::LightGrey);
         k.slab({0.18f, 0.36f, 0.8f}, 0.06f, 1.21f, 0.3f, -0.4f, T::Fabric);
       }},
      {"decorationShowerHead", {0.9f, 2.1f, 0.9f}, [](Kit& k) {
         k.slab({0.9f, 0.06f, 0.9f}, 0.05f, 0, 0, 0, T::OffWhite);
         k.cyl(0.04f, 0.01f, 0, 0.06f, 0, T::Grey, 12);  // drain
         k.cyl(0.015f, 2.0f, 0, 0.06f, 0.4f, T::Grey, 10);
         // The arm runs from the post forward to z = 0.12, where the head hangs under it.
         k.box({0.02f, 0.02f, 0.3f}, {0, 2.05f, 0.27f}, T::Grey);
         k.cyl(0.12f, 0.03f, 0, 2.02f, 0.12f, T::LightGrey, 20);
         k.block({0.9f, 1.9f, 0.01f}, 0, 0.06f, -0.445f, T::Glass);
       }},
      {"decorationSingleSofa", {0.9f, 0.8f, 0.9f}, [](Kit& k) { Sofa(k, 0.9f, 0.9f, 1); }},
      {"decorationSingleBed", {1.0f, 0.9f, 2.0f}, [](Kit& k) { Bed(k, 1.0f, 2.0f); }},
      {"decorationSquareTable", {0.9f, 0.75f, 0.9f}, [](Kit& k) { Table(k, 0.9f, 0.9f, 0.75f, T::Wood); }},
      {"decorationSqureTeaTable", {0.8f, 0.42f, 0.8f}, [](Kit& k) {
         Table(k, 0.8f, 0.8f, 0.42f, T::Wood);
         k.slab({0.72f, 0.02f, 0.72f}, 0.02f, 0, 0.12f, 0, T::LightGrey);
       }},
      {"decorationStaircase", {1.0f, 2.02f, 2.7f}, [](Kit& k) {
         const int steps = 10;
         // Ten solid blocks from the floor, each 0.2 higher and 0.27 further back than the one
         // before: the first is centred at z = -1.215, the last at 1.215 with a height of 2.0. The
         // tread on top adds 0.02, which makes the piece's 2.02.
         for (int i = 0; i < steps; ++i) {
           const float h = 0.2f * static_cast<float>(i + 1);
           const float z = -1.35f + 0.27f * (static_cast<float>(i) + 0.5f);
           k.block({0.96f, h, 0.27f}, 0, 0, z, i % 2 ? T::LightGrey : T::OffWhite);
           k.block({0.96f, 0.02f, 0.25f}, 0, h, z - 0.01f, i % 2 ? T::Wood : T::Fabric);
         }
         k.block({0.03f, 0.04f, 2.7f}, 0.485f, 1.0f, 0, T::Grey);
       }},
      {"decorationToilet", {0.4f, 0.8f, 0.7f}, [](Kit& k) {
         k.slab({0.4f, 0.4f, 0.18f}, 0.03f, 0, 0.4f, 0.26f, T::OffWhite);  // tank
         k.cyl(0.13f, 0.38f, 0, 0, -0.05f, T::OffWhite, 24);
         k.slab({0.36f, 0.04f, 0.45f}, 0.12f, 0, 0.38f, -0.07f, T::OffWhite);  // seat
         k.slab({0.26f, 0.01f, 0.3f}, 0.1f, 0, 0.42f, -0.1f, T::LightGrey);
       }},
      {"decorationTVCabinet", {1.8f, 1.2f, 0.43f}, [](Kit& k) {
         k.slab({1.8f, 0.45f, 0.42f}, 0.01f, 0, 0.05f, 0, T::Wood);
         k.legs(1.8f, 0.42f, 0.05f, 0.04f, 0.05f, T::Grey);
         for (int i = 1; i < 3; ++i) k.box({0.01f, 0.36f, 0.01f}, {-0.9f + 0.6f * static_cast<float>(i), 0.28f, -0.21f}, T::Grey);
         // Foot, neck and screen stand on each other from the cabinet's top at 0.5: 0.52, 0.62 and
         // finally 1.2, the height of the piece.
         k.block({0.3f, 0.02f, 0.18f}, 0, 0.5f, 0.05f, T::Grey);
         k.block({0.05f, 0.1f, 0.04f}, 0, 0.52f, 0.05f, T::Grey);
         k.block({1.3f, 0.58f, 0.04f}, 0, 0.62f, 0.05f, T::Dark);  // screen
       }},
      {"decorationWardrobe", {1.2f, 2.0f, 0.64f}, [](Kit& k) {
         k.slab({1.2f, 2.0f, 0.58f}, 0.01f, 0, 0, 0.01f, T::OffWhite);
         k.box({0.01f, 1.9f, 0.01f}, {0, 1.0f, -0.285f}, T::Grey);
         k.block({0.02f, 0.3f, 0.04f}, -0.05f, 0.9f, -0.3f, T::Wood);
         k.block({0.02f, 0.3f, 0.04f}, 0.05f, 0.9f, -0.3f, T::Wood);
         // Ends at 2.0, level with the body, so the body does not hide it and the plan can show
         // where the doors meet.
         k.box({0.01f, 0.005f, 0.5f}, {0, 1.9975f, 0.01f}, T::Grey);  // the doors' seam seen from above
       }},
      {"decorationWashingMachine", {0.6f, 0.85f, 0.64f}, [](Kit& k) {
         k.slab({0.6f, 0.843f, 0.58f}, 0.03f, 0, 0, 0.01f, T::OffWhite);
         k.frontDisc(0.2f, 0.04f, {0, 0.38f, -0.29f}, T::Grey);
         // Deeper and set further forward than the ring behind it, so the glass stands 0.01 proud
         // and reaches z = -0.32, the front of the piece's box.
         k.frontDisc(0.15f, 0.05f, {0, 0.38f, -0.295f}, T::Glass);
         k.block({0.5f, 0.08f, 0.02f}, 0, 0.72f, -0.29f, T::LightGrey);
         // Strip and knob both end at 0.85, above the body's 0.843, so all three outlines stay in
         // the plan.
         k.block({0.56f, 0.005f, 0.12f}, 0, 0.845f, -0.22f, T::Grey);  // control strip on top
         k.cyl(0.03f, 0.008f, 0.18f, 0.842f, -0.22f, T::Dark, 16);
       }},
      {"decorationCatLitterBox", {0.5f, 0.42f, 0.4f}, [](Kit& k) {
         k.slab({0.5f, 0.12f, 0.4f}, 0.06f, 0, 0, 0, T::Grey);
         k.slab({0.48f, 0.3f, 0.38f}, 0.1f, 0, 0.12f, 0, T::OffWhite);
         k.frontDisc(0.1f, 0.02f, {0, 0.26f, -0.19f}, T::Dark);
       }},
      {"decorationPetHouse", {0.6f, 0.6f, 0.71f}, [](Kit& k) {
         k.block({0.56f, 0.36f, 0.7f}, 0, 0, 0, T::Wood);
         // The two roof panels mirror each other: 35 degrees about z raises the inner edge of the
         // left one, -35 that of the right one, and they meet near x = 0 at a height of about
         // 0.58.
         k.tilted({0.34f, 0.03f, 0.7f}, {-0.14f, 0.47f, 0}, 0, 35, T::Grey);
         k.tilted({0.34f, 0.03f, 0.7f}, {0.14f, 0.47f, 0}, 0, -35, T::Grey);
         k.block({0.24f, 0.26f, 0.01f}, 0, 0.02f, -0.35f, T::Dark);  // doorway
         k.slab({0.44f, 0.04f, 0.5f}, 0.08f, 0, 0.0f, 0.05f, T::Fabric);
       }},
      {"decorationVerticalAirConditioner", {0.5f, 1.8f, 0.36f}, [](Kit& k) {
         k.slab({0.5f, 1.75f, 0.33f}, 0.1f, 0, 0.05f, 0.01f, T::OffWhite);
         k.block({0.46f, 0.05f, 0.3f}, 0, 0, 0.01f, T::Grey);
         k.block({0.34f, 0.45f, 0.01f}, 0, 1.2f, -0.16f, T::LightGrey);  // vent
         for (int i = 0; i < 5; ++i) k.box({0.32f, 0.012f, 0.02f}, {0, 1.25f + 0.08f * static_cast<float>(i), -0.17f}, T::Grey);
         k.block({0.12f, 0.05f, 0.01f}, 0, 0.95f, -0.16f, T::Dark);  // display
       }},
  };
  return kinds;
}

// Plan drawing sizes, in metres: the outline's width (a pixel or more where the editor's fit
// shows a floor at 25 pixels a metre; thinner bands fall between the pixels and vanish), and its
// height above the floor (over the room's fill, under the room's name).
constexpr float kPlanLineWidth = 0.04f;
// The outline's height; the fill goes at half of it, so the lines lie above the fill.
constexpr float kPlanLift = 0.02f;

// Adds a quad facing up and down (the plan camera looks down; the winding does not matter).
// Kept within `half` (the piece's half size) on x and z.
void AddFlatQuad(std::vector<Vector3>& v, std::vector<uint32_t>& t, Vector2 a, Vector2 b, Vector2 c, Vector2 d, float y,
                 Vector2 half) {
  // Taken before the new corners are added: the quad's indices count from the vertices already in
  // the list, which lets many quads share one mesh.
  const auto base = static_cast<uint32_t>(v.size());
  // Corners beyond the piece's box are pulled back to its edge, so a part that sticks out cannot
  // draw outside the footprint.
  for (Vector2 p : {a, b, c, d}) v.push_back({std::clamp(p.x, -half.x, half.x), y, std::clamp(p.y, -half.y, half.y)});
  // Two triangles, then the same two in reverse order, so the quad can be seen from both sides.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) t.push_back(base + i);
}

SceneObject& AddPlanMesh(Scene& scene, SceneObject* parent, const char* name, std::vector<Vector3> vertices,
                         std::vector<uint32_t> triangles) {
  SceneObject& o = scene.CreateObject(name, parent);
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = name;
  // With 32-bit indices a drawing may have more than 65535 vertices.
  mesh->indexFormat = engine::IndexFormat::UInt32;
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
  o.AddComponent<engine::MeshFilter>().sharedMesh = std::move(mesh);
  auto& renderer = o.AddComponent<engine::MeshRenderer>();
  // Each mesh gets a material of its own, so outline and fill can be coloured separately and one
  // piece's colours do not spill over to another's.
  auto material = std::make_shared<engine::Material>("Quill/Unlit");
  material->name = name;
  // Drawn with the transparent objects, which the faint fill needs in order to blend with what
  // lies below it.
  material->renderQueue = engine::render_queue::kTransparent;
  renderer.SetSharedMaterial(std::move(material));
  renderer.shadowCastingMode = engine::ShadowCastingMode::Off;
  return o;
}

// The plan drawing under `model`: "Outline" (every part no higher part covers) and "Fill" (the
// footprint of the piece's size). Its colours are the element's to set.
SceneObject& BuildPlanDrawing(Scene& scene, SceneObject* model, const Kind& kind, const std::vector<PlanPart>& parts) {
  SceneObject& plan = scene.CreateObject("Plan2D", model);
  std::vector<Vector3> lines;
  std::vector<uint32_t> lineTriangles;
  for (size_t i = 0; i < parts.size(); ++i) {
    const PlanPart& part = parts[i];
    // Each part is compared with all the others, so the order in which a piece adds its parts has
    // no effect. A part must be more than 1 mm higher to hide another; parts of equal height both
    // stay, or two identical ones would remove each other.
    bool covered = false;
    for (size_t j = 0; j < parts.size() && !covered; ++j)
      covered = j != i && parts[j].top > part.top + 1e-3f && Covers(parts[j].hull, part.hull, 1e-3f);
    if (covered) continue;
    const size_t n = part.hull.size();
    for (size_t e = 0; e < n; ++e) {
      const Vector2 a = part.hull[e], b = part.hull[(e + 1) % n];
      const float length = Vector2::Distance(a, b);
      // An edge this short has no usable direction, and the division below would blow up.
      if (length < 1e-5f) continue;
      // A band inside the part's edge (the hull turns counter-clockwise: inside is to the left), so
      // the drawing keeps within the piece's box and the bands meet at the corners.
      const Vector2 across{-(b.y - a.y) / length * kPlanLineWidth, (b.x - a.x) / length * kPlanLineWidth};
      // The edge moved inwards by the line width: an edge from (0,0) to (1,0) gets an across of
      // (0, 0.04), so its band runs from z = 0 to 0.04.
      const Vector2 a1{a.x + across.x, a.y + across.y}, b1{b.x + across.x, b.y + across.y};
      AddFlatQuad(lines, lineTriangles, a, b, b1, a1, kPlanLift, {kind.size.x / 2, kind.size.z / 2});
    }
  }
  AddPlanMesh(scene, &plan, "Outline", std::move(lines), std::move(lineTriangles));
  std::vector<Vector3> fill;
  std::vector<uint32_t> fillTriangles;
  const float hx = kind.size.x / 2, hz = kind.size.z / 2;
  // A rectangle from the piece's nominal size, not from its parts, so even a piece with a gappy
  // outline has one unbroken fill.
  AddFlatQuad(fill, fillTriangles, {-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}, kPlanLift / 2, {hx, hz});
  AddPlanMesh(scene, &plan, "Fill", std::move(fill), std::move(fillTriangles));
  return plan;
}

// Assembles one piece. The parts must be built before the plan drawing, which is made from the
// outlines the kit collected; the kit can go afterwards because the finished meshes hold their own
// vertices.
SceneObject* BuildFurniture(Scene& scene, SceneObject* parent, const Kind& kind) {
  SceneObject& root = scene.CreateObject(kind.prefabID, parent);
  auto& collider = root.AddComponent<engine::BoxCollider>();
  collider.size = kind.size;
  // Raised by half the height so the box stands on the floor like the model.
  collider.center = {0, kind.size.y / 2, 0};
  SceneObject& model = scene.CreateObject("modelTransform", &root);
  Kit kit(scene, &model);
  kind.build(kit);
  SceneObject& plan = BuildPlanDrawing(scene, &model, kind, kit.planParts());
  auto& element = root.AddComponent<DecorationElement>();
  // The element gets its model and its drawing as direct pointers. The drawing is a child of the
  // model, so it takes part in whatever is done to modelTransform.
  element.modelTransform = &model.transform();
  element.planDrawing = &plan;
  return &root;
}

}  // namespace

// Names in the order of the table, collected once on the first call.
const std::vector<std::string>& FurnitureKinds() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Kind& k : Kinds()) out.emplace_back(k.prefabID);
    return out;
  }();
  return names;
}

// Looks for an exact match from the top of the table; an unknown name gives a default Vector3, so
// callers have to expect a size that belongs to no piece.
engine::Vector3 FurnitureSize(std::string_view prefabID) {
  for (const Kind& k : Kinds())
    if (prefabID == k.prefabID) return k.size;
  return {};
}

void RegisterFurnitureTemplates(engine::TemplateRegistry& registry) {
  for (const Kind& kind : Kinds()) {
    // Points into the static table, not at something local to this loop, so it stays valid for as
    // long as the registry may call the builder.
    const Kind* k = &kind;
    registry.Register(kind.prefabID, [k](Scene& scene, SceneObject* parent) { return BuildFurniture(scene, parent, *k); });
  }
}

}  // namespace quill
