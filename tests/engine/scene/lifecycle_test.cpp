/*
 * Drives a Scene one Step at a time on a manual clock and checks when component callbacks fire, in
 * what order, and what is left of an object once it is destroyed. Probe appends the callbacks it
 * receives to a shared Log, so a test mostly compares that list with an expected sequence, while
 * Ref handles show whether a target still counts as alive. The main-thread queue is reached
 * through one Instance(), so queued work is state that tests share, and the teardown test checks
 * that a scene's end leaves it empty. The last test seeds two scenes alike and compares what they
 * draw.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/guid.h"
#include "engine/base/random.h"
#include "engine/base/main_thread_queue.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Records every callback as "<tag>.<Callback>".
class Probe : public Component {
 public:
  // The order is set during construction, so it is in place before Awake and before the first
  // Update is sorted.
  Probe(Log& log, std::string tag, int order = update_order::kDefault) : log_(log), tag_(std::move(tag)) {
    SetUpdateOrder(order);
  }
  // Runs after the Update entry is logged, so whatever it adds or destroys shows up behind that
  // entry.
  std::function<void()> onUpdate;
  // Checked after logging and before onUpdate: a throwing probe leaves its Update entry but does
  // not reach the hook.
  bool throwOnUpdate = false;

 protected:
  void Awake() override { log_.push_back(tag_ + ".Awake"); }
  void OnEnable() override { log_.push_back(tag_ + ".OnEnable"); }
  void Start() override { log_.push_back(tag_ + ".Start"); }
  void Update() override {
    log_.push_back(tag_ + ".Update");
    if (throwOnUpdate) throw std::runtime_error("boom");
    if (onUpdate) onUpdate();
  }
  void FixedUpdate() override { log_.push_back(tag_ + ".FixedUpdate"); }
  void OnDisable() override { log_.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { log_.push_back(tag_ + ".OnDestroy"); }

 private:
  // Held by reference, so the log must outlive the probe: OnDisable and OnDestroy still write to
  // it while a scene is torn down.
  Log& log_;
  std::string tag_;
};

// Keeps only the entries of one tag (frame-level tests mix several).
Log Only(const Log& log, const std::string& tag) {
  Log out;
  // The dot in the prefix keeps tags apart: "p" matches "p.Update" but not "player.Update".
  // Searching with rfind from position 0 tests only the start of the entry.
  for (const auto& e : log)
    if (e.rfind(tag + ".", 0) == 0) out.push_back(e);
  return out;
}

// Members die in reverse order of declaration, so the scene is torn down while the manual clock
// and the log still exist. Keep that order when adding members.
class LifecycleTest : public ::testing::Test {
 protected:
  // With a tick of 1 s, a test stepping by 0.016 s would need 63 steps before the first
  // FixedUpdate entry appeared.
  void SetUp() override { scene.SetFixedDeltaTime(1.0f); }  // keep fixed ticks out unless asked
  Log log;  // outlives the scene, whose teardown still logs
  ScopedManualClock clock;
  Scene scene;
};

TEST_F(LifecycleTest, AddOnActiveObjectRunsAwakeAndEnableAtOnceAndStartsBeforeFirstUpdate) {
  SceneObject& o = scene.CreateObject("A");
  o.AddComponent<Probe>(log, "p");
  EXPECT_EQ(log, (Log{"p.Awake", "p.OnEnable"}));
  scene.Step(0.016f);
  EXPECT_EQ(log, (Log{"p.Awake", "p.OnEnable", "p.Start", "p.Update"}));
  scene.Step(0.016f);
  EXPECT_EQ(log.back(), "p.Update");
  // Two steps have run by now; a count of one shows that Start is not repeated with each Update.
  EXPECT_EQ(std::count(log.begin(), log.end(), "p.Start"), 1);
}

TEST_F(LifecycleTest, AddOnInactiveObjectWaitsForActivation) {
  SceneObject& parent = scene.CreateObject("Parent");
  parent.SetActive(false);
  // The child's own flag stays true and only the parent switches it off, which is why activeSelf
  // and activeInHierarchy differ here.
  SceneObject& child = scene.CreateObject("Child", &parent);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  child.AddComponent<Probe>(log, "p");
  // A whole frame passes without a single callback: even Awake is held back, not just Start and
  // Update.
  scene.Step(0.016f);
  EXPECT_TRUE(log.empty());
  // Activating the parent runs the child's pending Awake and OnEnable inside the call, while Start
  // still waits for the next step.
  parent.SetActive(true);
  EXPECT_EQ(log, (Log{"p.Awake", "p.OnEnable"}));
  scene.Step(0.016f);
  EXPECT_EQ(log, (Log{"p.Awake", "p.OnEnable", "p.Start", "p.Update"}));
}

TEST_F(LifecycleTest, HierarchyChangesEnableAndDisableAtOnce) {
  SceneObject& root = scene.CreateObject("Root");
  SceneObject& hidden = scene.CreateObject("Hidden");
  hidden.SetActive(false);
  SceneObject& child = scene.CreateObject("Child", &root);
  child.AddComponent<Probe>(log, "c");
  scene.Step(0.016f);
  // Drops the entries of the set-up frame, so the comparisons below see only what the toggles
  // cause.
  log.clear();

  root.SetActive(false);
  EXPECT_EQ(log, (Log{"c.OnDisable"}));
  root.SetActive(true);
  EXPECT_EQ(log, (Log{"c.OnDisable", "c.OnEnable"}));
  log.clear();
  // Moving an object is enough to change its effective state: under the inactive parent it is
  // disabled, and with no parent it is enabled again, both inside SetParent.
  child.SetParent(&hidden);
  EXPECT_EQ(log, (Log{"c.OnDisable"}));
  child.SetParent(nullptr);
  EXPECT_EQ(log, (Log{"c.OnDisable", "c.OnEnable"}));
  log.clear();
  // An object inactive itself stays inactive under an active parent.
  child.SetActive(false);
  child.SetParent(&root);
  EXPECT_EQ(log, (Log{"c.OnDisable"}));
  scene.Step(0.016f);
  EXPECT_EQ(log, (Log{"c.OnDisable"})) << "no Update while inactive";
}

TEST_F(LifecycleTest, EnabledFlagGatesStartAndUpdate) {
  SceneObject& o = scene.CreateObject("A");
  Probe& p = o.AddComponent<Probe>(log, "p");
  // Disabling before the first frame logs OnDisable at once. Start is postponed, not lost: it runs
  // in the first step after the component is enabled again.
  p.SetEnabled(false);
  scene.Step(0.016f);
  EXPECT_EQ(log, (Log{"p.Awake", "p.OnEnable", "p.OnDisable"})) << "no Start while disabled";
  p.SetEnabled(true);
  scene.Step(0.016f);
  EXPECT_EQ(log, (Log{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnEnable", "p.Start", "p.Update"}));
  // Off and on again gives another OnDisable and OnEnable, but Start belongs to the component's
  // whole life and not to each enabling.
  p.SetEnabled(false);
  p.SetEnabled(true);
  scene.Step(0.016f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "p.Start"), 1);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsAndUpdatesNextFrame) {
  SceneObject& o = scene.CreateObject("A");
  Probe& p = o.AddComponent<Probe>(log, "p");
  // p updates in both steps. Without this flag the second one would add another "late" probe,
  // whose entries would mix with the first one's under the same tag.
  bool added = false;
  p.onUpdate = [&] {
    if (added) return;
    added = true;
    o.AddComponent<Probe>(log, "late");
  };
  // The newcomer wakes inside p's Update, yet the frame already under way neither starts nor
  // updates it.
  scene.Step(0.016f);
  EXPECT_EQ(Only(log, "late"), (Log{"late.Awake", "late.OnEnable"}));
  scene.Step(0.016f);
  EXPECT_EQ(Only(log, "late"), (Log{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndHandlesReadNull) {
  SceneObject& parent = scene.CreateObject("Parent");
  SceneObject& child = scene.CreateObject("Child", &parent);
  Probe& p = child.AddComponent<Probe>(log, "p");
  // The checks after the step go through handles, because they read null once the target is
  // destroyed, which a plain reference cannot tell.
  Ref<SceneObject> childRef(&child);
  Ref<Probe> probeRef(&p);
  scene.Step(0.016f);
  log.clear();

  p.onUpdate = [&] {
    // The object is destroyed from its own component's Update. It leaves its parent at once, but
    // OnDisable and OnDestroy wait for the end of the frame, so the running callback finishes on a
    // live component.
    DestroyUniversal(&child);
    DestroyUniversal(&child);  // twice: ignored
    EXPECT_EQ(parent.childCount(), 0) << "detached at once";
    EXPECT_TRUE(childRef) << "still alive until the end of the frame";
  };
  scene.Step(0.016f);
  EXPECT_EQ(log, (Log{"p.Update", "p.OnDisable", "p.OnDestroy"}));
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(probeRef.get(), nullptr);
  EXPECT_EQ(scene.objectCount(), 1u);

  // The dead and null are ignored.
  DestroyUniversal(childRef);
  DestroyUniversal(static_cast<SceneObject*>(nullptr));
  scene.Step(0.016f);
  EXPECT_EQ(scene.objectCount(), 1u);
}

TEST_F(LifecycleTest, DestroyingParentAndChildInOneFrameDestroysBothOnce) {
  SceneObject& parent = scene.CreateObject("Parent");
  SceneObject& child = scene.CreateObject("Child", &parent);
  SceneObject& grandchild = scene.CreateObject("Grandchild", &child);
  parent.AddComponent<Probe>(log, "a");
  grandchild.AddComponent<Probe>(log, "g");
  Ref<SceneObject> g(&grandchild);
  // The grandchild is never destroyed by name; it goes because it hangs below the child. The
  // counts of one show that destroying two of its ancestors in the same frame does not run its
  // callback twice.
  DestroyUniversal(&child);
  DestroyUniversal(&parent);
  scene.Step(0.016f);
  EXPECT_FALSE(g);
  EXPECT_EQ(scene.objectCount(), 0u);
  EXPECT_EQ(std::count(log.begin(), log.end(), "g.OnDestroy"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.OnDestroy"), 1);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
  SceneObject& o = scene.CreateObject("A");
  Probe& p = o.AddComponent<Probe>(log, "p");
  Ref<Probe> ref(&p);
  DestroyUniversal(&p);
  EXPECT_EQ(o.GetComponent<Probe>(), &p) << "until the end of the frame";
  // The component is still there when this step begins, but being marked for destruction it gets
  // neither Start nor Update, only OnDisable and OnDestroy.
  scene.Step(0.016f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
  EXPECT_TRUE(o.alive());
  EXPECT_EQ(Only(log, "p"), (Log{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyImmediateRunsCallbacksNow) {
  SceneObject& parent = scene.CreateObject("Parent");
  SceneObject& o = scene.CreateObject("A", &parent);
  Ref<Probe> ref(&o.AddComponent<Probe>(log, "p"));
  // All of it happens inside the call: the callbacks run, the handle turns null and the parent
  // loses its child, with no step needed.
  scene.DestroyImmediate(&o);
  EXPECT_FALSE(ref);
  EXPECT_EQ(parent.childCount(), 0);
  EXPECT_EQ(log, (Log{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnDestroy"}));
  scene.DestroyImmediate(ref.get());  // null: ignored
  scene.Step(0.016f);
  EXPECT_EQ(log.size(), 4u) << "no Start or Update for the dead";
}

TEST_F(LifecycleTest, EnsureStartedRunsStartOnceAndEarly) {
  SceneObject& o = scene.CreateObject("A");
  Probe& p = o.AddComponent<Probe>(log, "p");
  // The first call runs Start ahead of the frame; the second call and the step itself then find it
  // done and go straight to Update.
  p.EnsureStarted();
  p.EnsureStarted();
  scene.Step(0.016f);
  EXPECT_EQ(log, (Log{"p.Awake", "p.OnEnable", "p.Start", "p.Update"}));
}

TEST_F(LifecycleTest, NeverActivatedComponentGetsNoDestroyCallback) {
  SceneObject& o = scene.CreateObject("A");
  o.SetActive(false);
  o.AddComponent<Probe>(log, "p");
  // Awake never ran on this probe, so there is nothing for OnDestroy to undo and the log stays
  // empty.
  DestroyUniversal(&o);
  scene.Step(0.016f);
  EXPECT_TRUE(log.empty());
}

TEST_F(LifecycleTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  // Keeps the expected error off the console; the log hook still receives it.
  SetConsoleEnabled(false);
  std::vector<std::string> errors;
  scene.AddLogHook([&](std::string_view msg, std::string_view, LogType type) {
    if (type == LogType::Exception) errors.emplace_back(msg);
  });
  SceneObject& o = scene.CreateObject("Thrower");
  // Both probes share the default order, so "a" updates first. The later "b.Update" entry
  // therefore proves that the exception did not end the frame.
  o.AddComponent<Probe>(log, "a").throwOnUpdate = true;
  o.AddComponent<Probe>(log, "b");
  scene.Step(0.016f);
  // Switched back before the ASSERT below, which leaves the test early when it fails.
  SetConsoleEnabled(true);
  EXPECT_EQ(Only(log, "b").back(), "b.Update");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Thrower (Probe)"), std::string::npos) << errors[0];
}

TEST_F(LifecycleTest, UpdatesRunByOrderThenRegistration) {
  // Added in mixed order on purpose. The controller, camera and element probes come first by their
  // order values although they were added third, fifth and second; the two with the default order
  // keep the sequence in which they were added.
  SceneObject& o = scene.CreateObject("A");
  o.AddComponent<Probe>(log, "other1");
  o.AddComponent<Probe>(log, "element", update_order::kElements);
  o.AddComponent<Probe>(log, "controller", update_order::kController);
  o.AddComponent<Probe>(log, "other2");
  o.AddComponent<Probe>(log, "camera", update_order::kCameras);
  scene.Step(0.016f);
  Log updates;
  for (const auto& e : log)
    if (e.ends_with(".Update")) updates.push_back(e);
  EXPECT_EQ(updates, (Log{"controller.Update", "camera.Update", "element.Update", "other1.Update", "other2.Update"}));
}

TEST_F(LifecycleTest, FrameRunsItsPhasesInOrder) {
  // Replaces the fixture's 1 s, so that one step of 0.02 s yields exactly one FixedUpdate.
  scene.SetFixedDeltaTime(0.02f);
  SceneObject& o = scene.CreateObject("A");
  Probe& p = o.AddComponent<Probe>(log, "p");
  // The hooks are added in a sequence unlike that of the phases, so the expected list can only
  // come from the phase and not from registration.
  scene.AddFrameHook(FramePhase::AfterFrame, [&] { log.push_back("after"); });
  scene.AddFrameHook(FramePhase::Layout, [&] { log.push_back("layout"); });
  scene.AddFrameHook(FramePhase::Input, [&] { log.push_back("input"); });
  scene.AddFrameHook(FramePhase::Routines, [&] { log.push_back("routines"); });
  scene.AddFrameHook(FramePhase::Render, [&] { log.push_back("render"); });
  MainThreadQueue::Instance().Enqueue([&] {
    log.push_back("queue");
    MainThreadQueue::Instance().Enqueue([&] { log.push_back("queue2"); });  // waits a frame
  });
  // Destroying the object here shows that the end-of-frame destruction comes after the AfterFrame
  // hooks, and that the second step runs its phases without any entry of p.
  p.onUpdate = [&] { DestroyUniversal(&o); };
  log.clear();
  scene.Step(0.02f);
  EXPECT_EQ(log, (Log{"p.Start", "p.FixedUpdate", "queue", "input", "p.Update", "routines", "layout", "render",
                      "after", "p.OnDisable", "p.OnDestroy"}));
  log.clear();
  scene.Step(0.02f);
  EXPECT_EQ(log, (Log{"queue2", "input", "routines", "layout", "render", "after"}));
}

TEST_F(LifecycleTest, StepMovesTheVirtualClock) {
  const double before = GetClock().Seconds();
  bool ran = false;
  // Due 0.25 s after being queued: two steps reach 0.2 s and leave it waiting, the third reaches
  // 0.3 s and runs it.
  MainThreadQueue::Instance().Enqueue([&] { ran = true; }, 0.25);
  scene.Step(0.1f);
  scene.Step(0.1f);
  EXPECT_FALSE(ran);
  scene.Step(0.1f);
  EXPECT_TRUE(ran);
  EXPECT_EQ(scene.time().frameCount, 3);
  EXPECT_NEAR(scene.time().time, 0.3, 1e-6);
  EXPECT_FLOAT_EQ(scene.time().deltaTime, 0.1f);
  EXPECT_NEAR(GetClock().Seconds() - before, 0.3, 1e-6);
  EXPECT_NEAR(scene.time().realtimeSinceStartup, 0.3, 1e-6);
}

TEST_F(LifecycleTest, FixedTicksFollowAccumulatedTime) {
  scene.SetFixedDeltaTime(0.02f);
  SceneObject& o = scene.CreateObject("A");
  o.AddComponent<Probe>(log, "p");
  scene.Step(0.05f);  // 2 ticks, 0.01 left
  scene.Step(0.01f);  // 1 tick
  // The earlier steps gave 2 + 1 ticks and used up the remainder. Five seconds would be 250 ticks
  // of 0.02 s, but one step runs at most 16, so a long stall cannot flood the frame.
  scene.Step(5.0f);   // capped catch-up
  const auto ticks = std::count(log.begin(), log.end(), "p.FixedUpdate");
  EXPECT_EQ(ticks, 3 + 16);
}

TEST_F(LifecycleTest, HooksRemovedWhileRunningAreNotCalledAgain) {
  int a = 0, b = 0;
  // Captured by reference because the id exists only after the second hook is added, which is
  // still before the first step runs.
  int64_t idB = 0;
  scene.AddFrameHook(FramePhase::AfterFrame, [&] {
    ++a;
    scene.RemoveFrameHook(idB);
  });
  idB = scene.AddFrameHook(FramePhase::AfterFrame, [&] { ++b; });
  // The first hook removes the second within the same pass, before its turn comes, so b stays 0
  // even in this frame. In the next step the removal names an id that is already gone, which must
  // do nothing.
  scene.Step(0.016f);
  scene.Step(0.016f);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 0);
}

class Singleton : public Component {
 public:
  // A Ref and not a raw pointer: it reads null once the component is destroyed, so no OnDestroy is
  // needed to clear it.
  static Ref<Singleton> instance;
  Singleton() { SetTicks(false); }

 protected:
  void Awake() override { instance = this; }
};
Ref<Singleton> Singleton::instance;

TEST(SceneTeardown, DestroysEverythingAndClassWideInstancesReadNull) {
  Log log;
  {
    // The inner block ends the scene's life while the log lives on, so the entries written during
    // teardown can be read afterwards.
    ScopedManualClock clock;
    Scene scene;
    scene.CreateObject("S").AddComponent<Singleton>();
    scene.CreateObject("P").AddComponent<Probe>(log, "p");
    // Fails the test if it is ever run. Teardown must discard it, and the Pending() check below
    // rules out that it is still waiting.
    MainThreadQueue::Instance().Enqueue([] { FAIL() << "queued work must not outlive its scene"; });
    EXPECT_TRUE(Singleton::instance);
    EXPECT_EQ(Scene::Current(), &scene);
  }
  EXPECT_FALSE(Singleton::instance);
  EXPECT_EQ(Scene::Current(), nullptr);
  // No step was taken, so Start and Update are missing, yet teardown still answers OnEnable and
  // Awake with OnDisable and OnDestroy.
  EXPECT_EQ(log, (Log{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnDestroy"}));
  EXPECT_EQ(MainThreadQueue::Instance().Pending(), 0u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(SceneHarness, SeedingMakesGuidsAndRandomNumbersRepeat) {
  std::string firstGuid;
  int firstInt = 0;
  {
    Scene scene;
    scene.SeedForTests(42);
    // Both scenes draw the GUID first and the number second, so the comparison holds whether or
    // not the two come from one random sequence.
    firstGuid = NewGuid();
    firstInt = Random::Shared().Range(0, 1'000'000);
  }
  Scene scene;
  scene.SeedForTests(42);
  EXPECT_EQ(NewGuid(), firstGuid);
  EXPECT_EQ(Random::Shared().Range(0, 1'000'000), firstInt);
}

}  // namespace
}  // namespace engine
