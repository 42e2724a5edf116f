/*
 * Checks that the listed asset getters are unique and name the expected assets, then loads through
 * such handles from a test archive, where a template and a sprite may share a name and a missing
 * sprite gives null and one log line.
 */
#include "resources/resource_getter.h"

#include <gtest/gtest.h>

#include <set>

#include "ui/support/ui_test.h"

namespace quill::testing {
namespace {

TEST(ResourceGetterTest, EveryGetterNamesItsOwnAssetButTheRobotPanel) {
  const auto getters = ResourceGetter::AllGetters();
  EXPECT_EQ(getters.size(), 109u);
  std::set<std::string_view> seen;
  for (const auto& g : getters) {
    // The second value is false for a name already in the set, so a getter listed twice fails
    // here.
    EXPECT_TRUE(seen.insert(g.getterName).second) << g.getterName;
    const std::string expected =
        g.getterName == "ChooseDebugRobotMapTemplate" ? "DebugPanel_Robot" : std::string(g.getterName);
    EXPECT_EQ(g.get().ResourceName(), expected) << g.getterName;
  }
  EXPECT_EQ(ResourceGetter::FullScreenButton().ResourceName(), "FullScreenButton");
}

class ResourceGetterLookupTest : public UiTest {};

TEST_F(ResourceGetterLookupTest, HandlesLoadByNameAndKind) {
  TestBundle bundle({"LoadingToast"});
  int built = 0;
  engine::TemplateRegistry::Global().Register("LoadingToast", [&built](engine::Scene& s, engine::SceneObject* p) {
    ++built;
    return &s.CreateObject("LoadingToast", p);
  });
  const ResourceTemplate a = ResourceGetter::LoadingToast();
  const ResourceTemplate b = ResourceGetter::LoadingToast();
  EXPECT_NE(&a, &b);
  EXPECT_EQ(a.Load(), b.Load());
  EXPECT_NE(InstantiateTemplate(a.Load(), scene), nullptr);
  // Two loads and one instantiation count 1, as loading does not run the builder.
  EXPECT_EQ(built, 1);
  // A sprite of the same name is another asset.
  EXPECT_NE(ResourceSprite("LoadingToast").Load(), nullptr);
  logs.Clear();
  EXPECT_EQ(ResourceGetter::LoadSprite("RoomTemplate"), nullptr);
  EXPECT_EQ(logs.Count("load resource fail : sprite - RoomTemplate"), 1u);
  // The registry is global and the builder refers to the local counter, so the entry must go
  // before the test returns.
  engine::TemplateRegistry::Global().Unregister("LoadingToast");
}

}  // namespace
}  // namespace quill::testing
