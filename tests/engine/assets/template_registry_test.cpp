/*
 * Checks a registry that maps names to callables which build a tree of scene objects. Register
 * stores a builder under a name, Find hands back a pointer to it or null, and the caller invokes
 * it with a scene and an optional parent. The first two tests only look at what is stored; the
 * last one runs a builder.
 */
#include "engine/assets/template_registry.h"

#include <gtest/gtest.h>

#include "engine/scene/scene.h"

namespace {

// Builders of distinct types, so a test can tell which one the registry holds.
struct BuildA {
  engine::SceneObject* operator()(engine::Scene&, engine::SceneObject*) const { return nullptr; }
};
struct BuildB {
  engine::SceneObject* operator()(engine::Scene&, engine::SceneObject*) const { return nullptr; }
};

TEST(TemplateRegistry, FindsBuildersByExactName) {
  engine::TemplateRegistry registry;
  registry.Register("RoomTemplate", BuildA{});
  EXPECT_NE(registry.Find("RoomTemplate"), nullptr);
  // Lookup ignores neither case nor length: a prefix such as "Room" does not match.
  EXPECT_EQ(registry.Find("roomtemplate"), nullptr);
  EXPECT_EQ(registry.Find("Room"), nullptr);
  EXPECT_EQ(registry.Names(), std::vector<std::string>{"RoomTemplate"});
}

TEST(TemplateRegistry, LaterRegistrationReplacesAndEmptyIsIgnored) {
  engine::TemplateRegistry registry;
  registry.Register("T", BuildA{});
  registry.Register("T", BuildB{});
  // An empty builder must neither erase BuildB under "T" nor create the entry "Empty".
  registry.Register("T", nullptr);
  registry.Register("Empty", nullptr);
  const engine::TemplateBuilder* builder = registry.Find("T");
  ASSERT_NE(builder, nullptr);
  // target gives a pointer only if the stored callable is exactly a BuildB, so a surviving BuildA
  // would fail here.
  EXPECT_NE(builder->target<BuildB>(), nullptr);
  EXPECT_FALSE(registry.Contains("Empty"));
  registry.Unregister("T");
  // Removing a name that was not registered must do nothing.
  registry.Unregister("never");
  EXPECT_FALSE(registry.Contains("T"));
}

TEST(TemplateRegistry, BuildersMakeTheirTreeInTheGivenScene) {
  engine::TemplateRegistry registry;
  registry.Register("RoomTemplate", [](engine::Scene& scene, engine::SceneObject* parent) {
    engine::SceneObject& root = scene.CreateObject("RoomTemplate", parent);
    scene.CreateObject("Floor", &root);
    return &root;
  });
  engine::Scene scene;
  engine::SceneObject& floorView = scene.CreateObject("FloorView");
  const engine::TemplateBuilder* builder = registry.Find("RoomTemplate");
  ASSERT_NE(builder, nullptr);
  engine::SceneObject* first = (*builder)(scene, &floorView);
  engine::SceneObject* second = (*builder)(scene, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);  // each call builds a fresh tree
  EXPECT_EQ(first->parent(), &floorView);
  EXPECT_EQ(second->parent(), nullptr);
  EXPECT_NE(first->FindChild("Floor"), nullptr);
}

}  // namespace
