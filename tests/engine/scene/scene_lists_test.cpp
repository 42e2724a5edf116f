// The scene's lists of lights and renderers, its change count, and material versions: what the
// renderer's caches rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/light.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Call sites name T outright, as in Lists<Renderer>: deducing it from both a list of Renderer* and
// a MeshRenderer* would clash, while a named T lets the derived pointer convert to the base one.
template <class T>
bool Lists(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(SceneLists, LightsAndRenderersAreListedAsTheyComeAndGo) {
  Scene scene;
  SceneObject& lamp = scene.CreateObject("Lamp");
  const Light& light = lamp.AddComponent<Light>();
  SceneObject& parent = scene.CreateObject("Parent");
  SceneObject& child = scene.CreateObject("Child", &parent);
  MeshRenderer& mesh = child.AddComponent<MeshRenderer>();
  LineRenderer& line = scene.CreateObject("Line").AddComponent<LineRenderer>();
  TextMesh& text = scene.CreateObject("Text").AddComponent<TextMesh>();
  ASSERT_EQ(scene.lights().size(), 1u);
  EXPECT_EQ(scene.lights()[0], &light);
  EXPECT_EQ(scene.renderers().size(), 3u);
  EXPECT_EQ(mesh.kind(), RendererKind::Mesh);
  EXPECT_EQ(line.kind(), RendererKind::Line);
  EXPECT_EQ(text.kind(), RendererKind::Text);

  // Inactive ones stay listed (the reader checks their state).
  parent.SetActive(false);
  EXPECT_TRUE(Lists<Renderer>(scene.renderers(), &mesh));

  // Destroyed with their object (at the frame's end), or alone, or at once.
  scene.Destroy(&parent);
  // Destroy only schedules the removal, so the mesh under the destroyed parent is still listed
  // until the step below ends the frame.
  EXPECT_TRUE(Lists<Renderer>(scene.renderers(), &mesh));
  scene.Step(0.02f);
  EXPECT_FALSE(Lists<Renderer>(scene.renderers(), &mesh));
  scene.Destroy(&line);
  scene.Step(0.02f);
  // Three renderers less the mesh and the line leaves the text. The line was destroyed as a
  // component, without its object.
  EXPECT_EQ(scene.renderers().size(), 1u);
  // No step follows, so the light has to be off the list by the time DestroyImmediate returns.
  scene.DestroyImmediate(&lamp);
  EXPECT_TRUE(scene.lights().empty());
  EXPECT_TRUE(Lists<Renderer>(scene.renderers(), &text));
}

TEST(SceneChangeCount, CountsWhatChangesThePictureAndNothingElse) {
  Scene scene;
  SceneObject& parent = scene.CreateObject("Parent");
  SceneObject& box = scene.CreateObject("Box", &parent);
  MeshRenderer& renderer = box.AddComponent<MeshRenderer>();
  box.transform().SetPosition({1, 2, 3});
  scene.Step(0.02f);

  uint64_t count = scene.changeCount();
  // Each call also moves the baseline to the present count, so a case is judged only against the
  // one before it. Calling it twice for one case would give false the second time.
  auto changed = [&] {
    const bool moved = scene.changeCount() != count;
    count = scene.changeCount();
    return moved;
  };
  scene.Step(0.02f);
  EXPECT_FALSE(changed()) << "an empty frame";
  // The same world position as in the setup, then the scale and rotation a new transform starts
  // with: a setter must compare before it counts, or caches would be rebuilt for nothing.
  box.transform().SetPosition({1, 2, 3});
  box.transform().SetLocalScale({1, 1, 1});
  box.transform().SetLocalRotation(Quaternion::identity);
  EXPECT_FALSE(changed()) << "values it already has";

  struct Case {
    const char* what;
    std::function<void()> act;
  };
  // The order matters. "activated" and "enabled" change something only after the case before them,
  // the parent has to move while the box is still its child, and "destroyed" comes last because
  // box and renderer dangle after it.
  const Case cases[] = {
      {"moved", [&] { box.transform().SetPosition({1, 2, 4}); }},
      {"turned", [&] { box.transform().SetEulerAngles({0, 30, 0}); }},
      {"scaled", [&] { box.transform().SetLocalScale({-1, 1, 1}); }},
      {"parent moved", [&] { parent.transform().SetPosition({5, 0, 0}); }},
      {"re-parented", [&] { box.SetParent(nullptr); }},
      {"deactivated", [&] { box.SetActive(false); }},
      {"activated", [&] { box.SetActive(true); }},
      {"disabled", [&] { renderer.SetEnabled(false); }},
      {"enabled", [&] { renderer.SetEnabled(true); }},
      {"layer", [&] { box.SetLayer(5); }},
      {"component added", [&] { box.AddComponent<Light>(); }},
      {"destroyed", [&] {
         scene.Destroy(&box);
         // Destroy takes effect at the frame's end, so the step is needed before the count is
         // read.
         scene.Step(0.02f);
       }},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_TRUE(changed()) << c.what;
  }
}

TEST(MaterialVersion, ChangesWithEveryEditAndNeverRepeatsAcrossMaterials) {
  Material a("Quill/Standard");
  const uint64_t first = a.version();
  a.SetFloat("_Glossiness", 0.5f);
  EXPECT_NE(a.version(), first);
  uint64_t last = a.version();
  // The keyword is enabled before it is disabled, so that both calls alter the set. Setting a null
  // texture in a slot this test never filled still counts as an edit, unlike the transform setters
  // above, which ignore equal values.
  for (auto edit : std::initializer_list<std::function<void()>>{
           [&] { a.SetColor(Color::red); }, [&] { a.SetInt("_Cull", 0); }, [&] { a.SetVector("_DashDir", {1, 0, 0, 0}); },
           [&] { a.EnableKeyword("_ALPHAPREMULTIPLY_ON"); }, [&] { a.DisableKeyword("_ALPHAPREMULTIPLY_ON"); },
           [&] { a.SetTexture("_MainTex", nullptr); }}) {
    edit();
    EXPECT_NE(a.version(), last);
    last = a.version();
  }
  // A copy, or a fresh material, never reads as another one.
  const Material copy(a);
  EXPECT_NE(copy.version(), a.version());
  Material assigned;
  assigned = a;
  // Assignment gives the target a version of its own and does not carry over the source's, so a
  // cache keyed by version cannot take one material for the other.
  EXPECT_NE(assigned.version(), a.version());
  EXPECT_NE(Material().version(), Material().version());
}

// Thousands of objects made and destroyed in a shuffled order: the scene owns exactly the living
// ones (the live-address table grows and closes its gaps as entries go).
TEST(SceneLists, OwnershipFollowsManyObjectsComingAndGoing) {
  Scene scene;
  std::vector<SceneObject*> alive;
  uint64_t state = 12345;
  // A linear congruential generator with a fixed seed, so each run destroys the same objects.
  // Unsigned overflow wraps by definition. The shift drops the low 33 bits because the lowest bits
  // of such a generator repeat quickly; bit 0 would merely alternate, and next() % 2 would pick
  // every second object.
  auto next = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<size_t>(state >> 33);
  };
  // Survivors carry over, so each round mixes old and new objects: about 1500 are left after the
  // first, then 2250, 2625 and 2812.
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 3000; ++i) {
      SceneObject& o = scene.CreateObject("o");
      o.AddComponent<LineRenderer>();
      alive.push_back(&o);
    }
    // Destroy about half, picked at random, at once.
    std::vector<SceneObject*> kept;
    // A destroyed pointer must not be used again, so survivors go to a second list, which replaces
    // this one after the loop.
    for (SceneObject* o : alive) {
      if (next() % 2) {
        scene.DestroyImmediate(o);
      } else {
        kept.push_back(o);
      }
    }
    alive.swap(kept);
    for (SceneObject* o : alive) ASSERT_TRUE(scene.Owns(o));
    EXPECT_EQ(scene.objectCount(), alive.size());
    // Each object has exactly one LineRenderer and no children, so both counts must equal the
    // number of survivors.
    EXPECT_EQ(scene.renderers().size(), alive.size());
  }
}

}  // namespace
}  // namespace engine
