// The editor's bars on its templated screen: the navigation bar per view mode, the wiring of
// every control (its operation and analytics), the switch-floor arrow, the guide list and undo and
// redo on each target, the edit-target bar's reports and the unsaved-edits cache, the entry panel.
#include <filesystem>

#include "app_controller/controller_fixture.h"
#include "editor/editor_templates.h"
#include "editor/floor2d_editor.h"
#include "editor/navigation_bar.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/floor_scene_templates.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"
#include "store/stash_command.h"
#include "ui/themed_controls.h"
#include "ui/ui_templates.h"

namespace quill::testing {
namespace {

using engine::SceneObject;

// One floor named F1 with a 4 by 3 room. The tests rely on both: the title of the navigation bar
// shows the name, and the room is what makes the Decoration segment available.
std::shared_ptr<BuildingModel> OneRoomBuilding() {
  auto b = BuildingModel::CreateDefaultBuilding(0);
  auto floor = std::make_shared<FloorModel>();
  floor->name = "F1";
  floor->rooms.push_back(fixtures::MakeRectRoom(0, 0, 4, 3, "Room", "loc-1"));
  b->floors.push_back(floor);
  return b;
}

// Builds a controller, a camera and a vertical editor with its real chrome in the scene of
// ControllerTest. SetUp stops short of the edit page; a test that needs the page calls Enter()
// first, then works the controls and reads the page, the analytics and the cache file.
class BarsTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    // The bundle and the template registry are global, so they are filled before any object is
    // built from them.
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterUiTemplates(engine::TemplateRegistry::Global());
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    RegisterEditorTemplates(engine::TemplateRegistry::Global());
    engine::UiSystem::Of(scene).defaultFont = std::make_shared<engine::FixedAdvanceFont>();
    gui = &scene.CreateObject("GUIManager").AddComponent<GUIManager>();
    object = &scene.CreateObject("AppController");
    // The controller's object stays inactive while its camera and editor references are filled in,
    // and goes active only once they are all set.
    object->SetActive(false);
    controller = &object->AddComponent<AppController>();
    auto& cam2 = scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    controller->camera2DRef = engine::Ref<engine::Camera>(&cam2);
    editorObject = &scene.CreateObject("Floor2DEditor_Vertical");
    editorObject->AddComponent<engine::Canvas>().FitToScreen();
    editor = &editorObject->AddComponent<Floor2DEditor>();
    // The result of Find is dereferenced unchecked, so RegisterEditorTemplates has to run before
    // this.
    SceneObject* chrome = (*engine::TemplateRegistry::Global().Find("Floor2DEditorChrome"))(scene, editorObject);
    AttachEditorChrome(*editor, *chrome);
    controller->floor2DEditor = editor;
    controller->floor2DEditor_Vertical = editor;
    object->SetActive(true);
    scene.Step(0.02f);
    ctx = Context();
  }
  // The bundle is static and would outlive the test, so it is released here, after the base class
  // has torn down its own part.
  void TearDown() override {
    ControllerTest::TearDown();
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }
  // Steps at 60 frames a second. The extra millisecond keeps float rounding from dropping the step
  // at the end time, so the run is one step longer than the plain quotient: 0.05 s gives t = 0,
  // 1/60, 2/60 and 3/60, four steps.
  void Frames(float seconds) {
    for (float t = 0; t < seconds + 1e-3f; t += 1.0f / 60) scene.Step(1.0f / 60);
  }
  // The building is saved first, so that the context handed to the controller already has a floor
  // plan behind it. The frames afterwards let the edit page come up before a test looks at it.
  void Enter() {
    Save(ctx, *OneRoomBuilding());
    controller->UpdateDashboardContext(ctx);
    editor->EditButtonClicked();
    Frames(0.05f);
  }
  NavigationBar& nav() { return *editor->bars.navigation; }
  EditTargetSegmentBar& segments() { return *editor->bars.segments; }
  // A null control counts as hidden. Only the object's own flag is read, so a control inside a
  // hidden bar can still count as shown; tests of a whole bar use activeInHierarchy instead.
  bool Shown(engine::Component* c) { return c && c->gameObject().activeSelf(); }
  // True only when both buttons show, so false means that at least one is hidden.
  bool UndoShown() { return Shown(editor->undoButton.get()) && Shown(editor->redoButton.get()); }
  // Counts the reports of the whole test so far, since nothing here clears them; expected numbers
  // are running totals.
  int AnalyticsWith(const std::string& text) {
    int n = 0;
    for (const auto& a : events->analytics()) n += a.find(text) != std::string::npos;
    return n;
  }
  std::string CachePath() { return ALDataContext::CachePathOf(*ctx.floorPlanPath); }
  // The rename sits between begin and end so that it is recorded as one edit command.
  void RecordStep() {
    auto& data = controller->abstractLayer;
    data.TraceEditCommandBegin(TraceEditType::Other);
    data.currentFloorModel()->name = "moved";
    data.TraceEditCommandEnd();
  }
  void Tap(SimpleToggle& toggle) { toggle.SetIsOn(true); }

  GUIManager* gui = nullptr;
  SceneObject* editorObject = nullptr;
  Floor2DEditor* editor = nullptr;
  DashboardContext ctx;
};

TEST_F(BarsTest, NavigationBarShowsTheControlsOfEachMode) {
  struct Case {
    BuildingPreviewMode mode;
    bool back, guide, save, floor;
  };
  const Case cases[] = {{BuildingPreviewMode::Preview2D, true, true, true, true},
                        {BuildingPreviewMode::Preview3DInteractable, false, false, false, false},
                        {BuildingPreviewMode::Preview3D, true, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // The target is the same for each mode, so the differences in the table come from the mode
    // alone.
    nav().LayoutForPreviewMode(c.mode, EditTarget::Device);
    EXPECT_EQ(Shown(nav().backButton.get()), c.back);
    EXPECT_EQ(Shown(nav().showGuideButton.get()), c.guide);
    EXPECT_EQ(Shown(nav().saveButton.get()), c.save);
    EXPECT_EQ(Shown(nav().switchFloorToggle.get()), c.floor);
  }
  // The check-result badge waits for the check results.
  EXPECT_FALSE(Shown(nav().showFloorCheckButton.get()));
}

TEST_F(BarsTest, TheEditPageShowsTheBarsWithTheFloorsName) {
  Enter();
  EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
  EXPECT_TRUE(editor->navigationBar->activeInHierarchy());
  EXPECT_TRUE(segments().gameObject().activeInHierarchy());
  EXPECT_EQ(nav().switchFloorTitle->text(), "F1");
  EXPECT_TRUE(segments().IsOn(EditTarget::Floor));
  EXPECT_TRUE(segments().toggle(EditTarget::Decoration)->interactable());  // the floor has a room
  EXPECT_TRUE(UndoShown());
  // The controls are wired once, although the chrome was attached in SetUp and the page entered
  // later. The tests that expect exactly one report per press depend on this.
  EXPECT_EQ(editor->wiredCount(), 1);
}

TEST_F(BarsTest, EachControlRunsItsOperation) {
  Enter();
  // Save opens the preview with its save button.
  nav().saveButton->Press();
  EXPECT_EQ(AppController::CurrentPage(), Page::Preview);
  EXPECT_TRUE(editor->previewSaveButtonActive());
  EXPECT_FALSE(editor->navigationBar->activeInHierarchy());
  EXPECT_FALSE(segments().gameObject().activeInHierarchy());
  // The preview's save button reports the save, then saves.
  editor->previewSaveBtn->GetComponentOfKind<engine::Button>()->Press();
  // (the save itself waits for the host's answers; the desktop journey follows it to the file)
  EXPECT_EQ(AnalyticsWith("save_floor_plan"), 1);
}

TEST_F(BarsTest, BackAndPreviewButtons) {
  Enter();
  editor->previewButton->GetComponentOfKind<engine::Button>()->Press();
  EXPECT_EQ(AppController::CurrentPage(), Page::Preview);
  // The preview opened from this button has no save button, unlike the one opened through the
  // navigation bar's save.
  EXPECT_FALSE(editor->previewSaveButtonActive());
  editor->leavePreviewBtn->GetComponentOfKind<engine::Button>()->Press();
  EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
  nav().backButton->Press();  // nothing changed: leaves at once
  EXPECT_EQ(AppController::CurrentPage(), Page::Main);
}

TEST_F(BarsTest, SwitchFloorArrowTurnsAndFoldIsReported) {
  Enter();
  SceneObject* arrow = nav().switchFloorArrow();
  ASSERT_NE(arrow, nullptr);
  nav().switchFloorToggle->SetIsOn(true);
  Frames(0.35f);
  EXPECT_NEAR(arrow->transform().localEulerAngles().z, 180, 0.01f);
  // The open list reports its spread; the toggle reports only the fold.
  EXPECT_EQ(AnalyticsWith("\"btn\": \"menu_expand\", \"data\": \"spread\""), 1);
  // Toggling on must not add a report of its own, or each opening would be counted twice.
  EXPECT_EQ(AnalyticsWith("\"data\": \"fold\""), 0);
  nav().switchFloorToggle->SetIsOn(false);
  Frames(0.1f);
  nav().switchFloorToggle->SetIsOn(true);  // turned back mid-turn: the new turn wins
  Frames(0.35f);
  EXPECT_NEAR(arrow->transform().localEulerAngles().z, 180, 0.01f);
  nav().switchFloorToggle->SetIsOn(false);
  Frames(0.35f);
  const float z = arrow->transform().localEulerAngles().z;
  // An angle of zero can come back as a value just under 360, so both ends of the circle are
  // accepted.
  EXPECT_TRUE(std::abs(z) < 0.01f || std::abs(z - 360) < 0.01f) << z;
  EXPECT_EQ(AnalyticsWith("\"btn\": \"menu_expand\", \"data\": \"fold\""), 2);
  // Two openings and two folds make four reports.
  EXPECT_EQ(AnalyticsWith("\"page\": \"floor_plan\", \"btn\": \"menu_expand\""), 4);
}

TEST_F(BarsTest, UndoAndRedoAroundTheGuideListOnEachTarget) {
  Enter();
  struct Case {
    EditTarget target;
    bool shownAfter;
  };
  // On Device the undo and redo buttons stay hidden after the guide list closes; the other two
  // targets get them back.
  const Case cases[] = {{EditTarget::Floor, true}, {EditTarget::Decoration, true}, {EditTarget::Device, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(EditTargetPageText(c.target));
    Tap(*segments().toggle(c.target));
    EXPECT_EQ(controller->editTarget(), c.target);
    nav().showGuideButton->Press();
    EXPECT_FALSE(UndoShown());
    // The page name is part of the text, so the count stays at one for each target even though
    // reports pile up over the loop.
    EXPECT_EQ(AnalyticsWith(std::string("\"page\": \"") + EditTargetPageText(c.target) +
                            "\", \"btn\": \"user_guide\", \"data\": \"spread\""),
              1);
    editor->GuideListBackgroundClicked();
    EXPECT_EQ(UndoShown(), c.shownAfter);
    EXPECT_EQ(AnalyticsWith(std::string("\"page\": \"") + EditTargetPageText(c.target) +
                            "\", \"btn\": \"user_guide\", \"data\": \"fold\""),
              1);
  }
}

TEST_F(BarsTest, TargetSwitchActsOnceAndOnlyOnTheToggleNowOn) {
  Enter();
  RecordStep();  // the building now differs from the saved one
  // Any file already there is removed, so that finding one later proves a new write.
  std::filesystem::remove(CachePath());
  // The chosen segment again: nothing happens and no cache is written.
  Tap(*segments().toggle(EditTarget::Floor));
  // The handler is also called directly, so the check holds even if setting a toggle that is
  // already on raises no report.
  editor->EditTargetChanged(EditTarget::Floor);
  EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
  EXPECT_FALSE(std::filesystem::exists(CachePath()));
  // Floor to Furniture: the page changes and the cache is written once.
  Tap(*segments().toggle(EditTarget::Decoration));
  EXPECT_EQ(controller->editTarget(), EditTarget::Decoration);
  EXPECT_EQ(AppController::CurrentPage(), Page::EditDecoration);
  EXPECT_TRUE(std::filesystem::exists(CachePath()));
  EXPECT_FALSE(segments().IsOn(EditTarget::Floor));
  // A late report of the Floor toggle turning off does not switch back.
  std::filesystem::remove(CachePath());
  // The Floor toggle is off by now, so the handler has to go by the toggle's state and not just by
  // the target it is given.
  editor->EditTargetChanged(EditTarget::Floor);
  EXPECT_EQ(controller->editTarget(), EditTarget::Decoration);
  EXPECT_FALSE(std::filesystem::exists(CachePath()));
  // Shown without a report.
  segments().SetOnWithoutNotify(EditTarget::Device);
  EXPECT_TRUE(segments().IsOn(EditTarget::Device));
  // Only the highlight moved to Device; the controller still edits Decoration.
  EXPECT_EQ(controller->editTarget(), EditTarget::Decoration);
  segments().SetEnable(false, EditTarget::Device);
  EXPECT_FALSE(segments().toggle(EditTarget::Device)->interactable());
}

TEST_F(BarsTest, EntryPanelClosesWithoutAnimation) {
  SceneObject& panelObject = scene.CreateObject("EditEntryPanel", editorObject);
  engine::UseRect(panelObject);
  // The panel is kept inactive until its close button is assigned.
  panelObject.SetActive(false);
  SceneObject& close = scene.CreateObject("Close", &panelObject);
  engine::UseRect(close);
  auto& closeButton = close.AddComponent<engine::Button>();
  auto& panel = panelObject.AddComponent<EditEntryPanel>();
  panel.closeButton = &closeButton;
  panelObject.SetActive(true);
  EXPECT_TRUE(panel.showAlphaBackground);
  panel.Show(false);
  scene.Step(0.02f);
  ASSERT_TRUE(panel.isShowing());
  EXPECT_NE(panel.backgroundObject(), nullptr);
  closeButton.Press();
  // No step runs between the press and these checks, so the panel has to be closed and inactive by
  // the time Press returns.
  EXPECT_FALSE(panel.isShowing());
  EXPECT_FALSE(panelObject.activeSelf());
}

}  // namespace
}  // namespace quill::testing
