/*
 * Checks what a device icon shows and what it sends to the host. A device record is turned into a
 * model and handed to an element made from the template; tests then change the record through
 * UpdateSate, or the controller's mode followed by LazyUpdate, and read back tint, pictures,
 * texts, light and height. Taps are made by calling the element's finger methods, and a recording
 * host keeps the resulting calls as text. Pictures come from a temporary folder named by the data
 * context, so a test decides which icon files exist.
 */
#include "floor_scene/device_element.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "floor_scene/support/element_fixture.h"
#include "floor_scene/support/log_records.h"
#include "host/multi_platform_api.h"
#include "host/native_method_center.h"
#include "model/device_model.h"
#include "resources/resource_manager.h"
#include "store/al_data_context.h"
#include "support/temp_folder.h"
#include "ui/gui_manager.h"

namespace quill {
namespace {

using engine::Vector2;
using engine::Vector3;

// The host's tap calls and the analytics events, as "method|json" and "action|params".
struct HostRecorder final : MultiPlatformApi::BusinessApi, MultiPlatformApi::EngineBaseEventApi {
  // Written only by the two click methods and the analytics method. The other overrides are there
  // because the interfaces ask for them, and calls to them leave no trace here.
  std::vector<std::string> calls, events;
  void FetchDeviceList(const std::string&, const std::string&) override {}
  void FetchRoomList(const std::string&) override {}
  void FetchRobotMapList(const std::string&, const std::string&) override {}
  void CreateNativeRoom(const std::string&, const std::string&) override {}
  void DeleteNativeRoom(const std::string&, const std::string&) override {}
  void RenameNativeRoom(const std::string&, const std::string&) override {}
  void SetDeviceState(const std::string&, const std::string&) override {}
  void OnIconClick(const std::string&, const std::string& j) override { calls.push_back("click|" + j); }
  void OnIconLongClick(const std::string&, const std::string& j) override { calls.push_back("long|" + j); }
  void OnEnterEditMode() override {}
  void OnExitEditMode() override {}
  void OnLoadBuildingComplete(const std::string&, const std::string&) override {}
  void OnSelectAreaChanged(const std::string&, const std::string&) override {}
  void RefreshData(const std::string&) override {}
  void SaveBuildingSnapshot(const std::string&, const std::string&) override {}
  void SaveBuilding(const std::string&, const std::string&) override {}
  void LoadOldBuildingModel(const std::string&, const std::string&) override {}
  void PrintQuillLog(const std::string&, const std::string&) override {}
  // Joins category, action and the parameters as JSON, so that one string comparison covers the
  // whole event.
  void ZentFIRAnalyticsQuill(const std::string& category, const std::string& action, const AnalyticsDict& dict) override {
    events.push_back(category + "|" + action + "|" + ZentFARequest::DictConvertToJson(dict));
  }
};

// The file names are built from the id, so a test can write the matching file: id "lamp" looks for
// lamp_on.png and lamp_off.png. The nickname and deviceMIC carry the id as well and turn up in the
// light's name and the analytics event.
NativeDevice Record(const std::string& id, DeviceType type, DeviceState state) {
  NativeDevice d;
  d.deviceID = id;
  d.nickName = "Lamp " + id;
  d.deviceType = type;
  d.state = state;
  d.iconOn = id + "_on.png";
  d.iconOff = id + "_off.png";
  d.deviceMIC = "MIC-" + id;
  return d;
}

// Wires up the host, the data context and the icon folder around one floor object. The host is set
// as the business API only; the test that reads analytics events registers it for those itself.
class DeviceElementTest : public testing::ElementTest {
 protected:
  DeviceElementTest() {
    host = std::make_shared<HostRecorder>();
    MultiPlatformApiFactory::SetBusinessApi(host);
    center.Activate();
    data = std::make_unique<ALDataContext>();
    // Points the icon lookup at the temporary folder, so the files written by Icon are the ones
    // devices find.
    data->dashboardContext.deviceIconCacheDirectory = icons.path().string();
    // Replaces decoding by a fixed 2 x 2 white picture (2 * 2 pixels of 4 bytes are the 16
    // values). The content of a file therefore does not matter, only its path.
    ResourceManager::sharedInstance().SetIconDecoder([](const std::string& path) {
      auto t = std::make_shared<engine::Texture>();
      t->name = path;
      t->width = t->height = 2;
      t->pixels.assign(16, 255);
      return t;
    });
    floorObject = &scene.CreateObject("Floor");
  }
  ~DeviceElementTest() override {
    // These registrations are static and would outlive the fixture, so they are undone here. The
    // analytics API is cleared even though only one test sets it.
    center.Deactivate();
    MultiPlatformApiFactory::SetBusinessApi(nullptr);
    MultiPlatformApiFactory::SetEngineBaseEventApi(nullptr);
  }
  // The temporary stream is closed at the end of the statement, so the file is complete when the
  // next line runs. Its content need not be a real picture, as the decoder ignores it.
  void Icon(const std::string& name) { std::ofstream(icons.path() / name) << "png"; }

  // Makes a device the way the floor would: floor and light delegate first, then one scene step,
  // and the model last. The delegate has to be in place before setDevice, because a lamp that is
  // on reports its light during that call. Leave modelType out to keep the type of the record.
  DeviceElement& MakeDevice(NativeDevice record, DeviceType modelType = DeviceType::Unkonw) {
    if (modelType != DeviceType::Unkonw) record.deviceType = modelType;
    auto model = std::make_shared<DeviceModel>(record);
    engine::SceneObject* o = Make("DeviceTemplate", floorObject);
    auto* e = o->GetComponent<DeviceElement>();
    e->floor = floorObject;
    e->lightChangedDelegate = [this](DeviceElement*, bool on) { lightChanges.push_back(on); };
    scene.Step(0.02f);
    e->setDevice(model);
    return *e;
  }

  std::shared_ptr<HostRecorder> host;
  NativeMethodCenter center;
  quill::testing::TempFolder icons;
  // Declared after icons and so destroyed before it: the folder outlives the context that names
  // it.
  std::unique_ptr<ALDataContext> data;
  engine::SceneObject* floorObject = nullptr;
  // What the light delegate was told, in order, by all devices the test has made.
  std::vector<bool> lightChanges;
};

// Runs one fresh device per row through the combinations of state, mode, battery and alarm that
// decide the icon's tint and its small extra icon.
TEST_F(DeviceElementTest, TintAndSubIconOverStateModeBatteryAndAlarm) {
  struct Case {
    DeviceState state;
    BuildingPreviewMode mode;
    EditTarget target;
    bool charging, low;
    AlarmState alarm;
    engine::Color tint;
    std::string sub;
  };
  const auto W = engine::Color::white;
  const auto G = kDeviceOfflineTint;
  const auto M = BuildingPreviewMode::Preview3DInteractable;
  const auto P = BuildingPreviewMode::Preview3D;
  const auto D2 = BuildingPreviewMode::Preview2D;
  // Going offline greys the icon and shows the offline mark only in the interactable 3D view; the
  // same record in Preview3D stays white and shows its low battery, and in 2D shows nothing extra.
  // An alarm replaces the grey tint but leaves the offline mark in place. State 7 is outside the
  // known ones: it gets the offline tint, no mark and a log line.
  const Case cases[] = {
      {DeviceState::ON, M, EditTarget::Floor, true, false, AlarmState::NO_ALARM, W, "icon_charging"},
      {DeviceState::OFF_LINE, M, EditTarget::Floor, false, true, AlarmState::NO_ALARM, G, "offline_Icon"},
      {DeviceState::OFF_LINE, P, EditTarget::Floor, false, true, AlarmState::NO_ALARM, W, "icon_low_battery"},
      {DeviceState::OFF_LINE, D2, EditTarget::Device, false, true, AlarmState::NO_ALARM, W, ""},
      {DeviceState::OFF, M, EditTarget::Floor, false, false, AlarmState::Critical, kDeviceAlarmTint, ""},
      {DeviceState::OFF_LINE, M, EditTarget::Floor, false, false, AlarmState::Critical, kDeviceAlarmTint, "offline_Icon"},
      {static_cast<DeviceState>(7), M, EditTarget::Floor, false, false, AlarmState::NO_ALARM, G, ""},
  };
  // Covers all rows, so the count of 1 at the end also shows that the known states do not log.
  testing::LogRecords logs;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "state " << static_cast<int>(c.state) << " mode " << static_cast<int>(c.mode));
    controller.mode = c.mode;
    controller.target = c.target;
    NativeDevice r = Record("d", DeviceType::Plug, c.state);
    r.alarm = c.alarm;
    // Rows with neither flag leave batteryInfo as the record has it by default, so they also cover
    // a device that reports no battery.
    if (c.charging || c.low) r.batteryInfo = BatteryInfo{0.5f, c.charging, c.low};
    DeviceElement& e = MakeDevice(r);
    EXPECT_EQ(e.iconRootImage()->color, c.tint);
    EXPECT_EQ(e.subIconName(), c.sub);
    EXPECT_EQ(e.subIcon->activeSelf(), !c.sub.empty());
    if (!c.sub.empty()) {
      EXPECT_NE(e.subIconImage()->sprite, nullptr);
    }
    scene.DestroyImmediate(&e.gameObject());
  }
  EXPECT_EQ(logs.Count("DeviceElement unknown state"), 1);
}

// The value 42 is outside the known marks and behaves like None: an empty name and a hidden corner
// object.
TEST_F(DeviceElementTest, CornerMarksAndGroupIconSize) {
  const std::pair<CornerMarkType, const char*> marks[] = {
      {CornerMarkType::None, ""}, {CornerMarkType::Remote, "icon_hubDevice"}, {CornerMarkType::BlueToothError, "bluetoothError"},
      {CornerMarkType::BlueToothOffline, "bluetoothOffline"}, {CornerMarkType::BlueToothConnecting, "bluetoothConnecting"},
      {CornerMarkType::BlueTooth, "bluetoothNormal"}, {CornerMarkType::Matter, "MatterCornerMark"},
      {static_cast<CornerMarkType>(42), ""}};
  for (auto [type, sprite] : marks) {
    NativeDevice r = Record("m", DeviceType::Switch, DeviceState::ON);
    r.cornerMarkType = type;
    DeviceElement& e = MakeDevice(r);
    EXPECT_EQ(e.cornerMarkName(), sprite);
    EXPECT_EQ(e.cornerMarkIcon->activeSelf(), std::string(sprite) != "");
    scene.DestroyImmediate(&e.gameObject());
  }
  // A group is told apart by its device type alone, which sets its picture to 0.65 x 0.65.
  DeviceElement& group = MakeDevice(Record("g", DeviceType::Group, DeviceState::ON));
  EXPECT_EQ(group.iconCanvasImage()->size, (Vector2{0.65f, 0.65f}));
}

// The lamp is off, so the interactable 3D view picks the off file, while the 2D plan shows the on
// file whatever the state.
TEST_F(DeviceElementTest, PictureFromTheContextFolderAndNoneWithoutOne) {
  Icon("lamp_on.png");
  Icon("lamp_off.png");
  controller.mode = BuildingPreviewMode::Preview3DInteractable;
  DeviceElement& e = MakeDevice(Record("lamp", DeviceType::Light, DeviceState::OFF));
  ASSERT_TRUE(e.iconPath().has_value());
  EXPECT_EQ(*e.iconPath(), (icons.path() / "lamp_off.png").string());
  EXPECT_NE(e.iconCanvasImage()->sprite, nullptr);
  // Outside the main view the on picture.
  controller.mode = BuildingPreviewMode::Preview2D;
  e.LazyUpdate();
  EXPECT_EQ(*e.iconPath(), (icons.path() / "lamp_on.png").string());

  // Without a data context there is no folder: no picture, one log line for the device.
  data.reset();
  testing::LogRecords logs;
  DeviceElement& orphan = MakeDevice(Record("x", DeviceType::Plug, DeviceState::ON));
  // Two more layouts after the one device was set up: the missing picture is looked for again, yet
  // the log must still hold a single line for it.
  orphan.LazyUpdate();
  orphan.LazyUpdate();
  EXPECT_FALSE(orphan.iconPath().has_value());
  EXPECT_EQ(orphan.iconCanvasImage()->sprite, nullptr);
  EXPECT_EQ(logs.Count("DeviceElement not exist cache file, deviceID: x"), 1);
}

// The picture found for a state is kept while the record names the same files; a renamed icon is
// looked up afresh, and a file the host writes late is picked up on the next update.
TEST_F(DeviceElementTest, PictureKeptWhileTheIconNamesStay) {
  Icon("p_on.png");
  controller.mode = BuildingPreviewMode::Preview3DInteractable;
  NativeDevice r = Record("p", DeviceType::Plug, DeviceState::ON);
  DeviceElement& e = MakeDevice(r);
  // Kept to compare by identity later: going back to ON must give this very sprite, not an equal
  // one loaded again.
  const auto onSprite = e.iconCanvasImage()->sprite;
  ASSERT_NE(onSprite, nullptr);

  // No off file yet: no picture for OFF, and the path still follows the state.
  r.state = DeviceState::OFF;
  // The path is set from the name even when the file is missing, so it changes to p_off.png at
  // once while the sprite becomes null.
  e.UpdateSate(r, false);
  EXPECT_EQ(*e.iconPath(), (icons.path() / "p_off.png").string());
  EXPECT_EQ(e.iconCanvasImage()->sprite, nullptr);
  Icon("p_off.png");
  // The record is the same as before; only the file is new. A lookup that failed must not be
  // remembered, or the icon would stay empty.
  e.UpdateSate(r, false);
  const auto offSprite = e.iconCanvasImage()->sprite;
  ASSERT_NE(offSprite, nullptr);
  EXPECT_NE(offSprite, onSprite);

  // Back and forth: the same pictures.
  for (DeviceState s : {DeviceState::ON, DeviceState::OFF, DeviceState::ON}) {
    r.state = s;
    e.UpdateSate(r, false);
    EXPECT_EQ(e.iconCanvasImage()->sprite, s == DeviceState::ON ? onSprite : offSprite);
  }

  // A new name for the on picture.
  Icon("p2_on.png");
  // The state is still ON, so only the changed name can cause the new lookup. Its file was written
  // just before, which is why a sprite is expected at once.
  r.iconOn = "p2_on.png";
  e.UpdateSate(r, false);
  EXPECT_EQ(*e.iconPath(), (icons.path() / "p2_on.png").string());
  EXPECT_NE(e.iconCanvasImage()->sprite, onSprite);
  EXPECT_NE(e.iconCanvasImage()->sprite, nullptr);
  // An unsafe name is refused as before, whatever was shown.
  r.iconOn = "../p_on.png";
  // A refused name leaves the last accepted path, p2_on.png, in place instead of clearing it.
  e.UpdateSate(r, false);
  EXPECT_EQ(*e.iconPath(), (icons.path() / "p2_on.png").string());
}

// The same kind of name on a new device: there is no earlier path to keep, so the path stays
// unset.
TEST_F(DeviceElementTest, UnsafeIconNameGivesNoPicture) {
  NativeDevice r = Record("u", DeviceType::Plug, DeviceState::ON);
  r.iconOn = "../../etc/passwd";
  DeviceElement& e = MakeDevice(r);
  EXPECT_FALSE(e.iconPath().has_value());
  EXPECT_EQ(e.iconCanvasImage()->sprite, nullptr);
}

// An empty text and no text are different results: readable data that supports neither value gives
// "", data that cannot be read gives nullopt.
TEST_F(DeviceElementTest, SensorTexts) {
  struct Case {
    const char* data;
    std::optional<std::string> text;
  };
  // Humidity is a fraction, so 0.45 reads 45%. Values out of range, such as -600 degrees or a
  // humidity of 1e37, show as two dashes, and so does a humidity of 0. The exception field picks
  // the colour: 1 gives red, -2 blue, 0 or none green. A temperatureType of 1 gives ℉, and without
  // one the unit is ℃. A field of the wrong type, like "yes" for a flag, makes the whole text
  // unreadable.
  const Case cases[] = {
      {R"({"supportTemperature":true,"supportHumidity":true,"temperatureType":1,"temperature":-600,"humidity":0})",
       "<color=#00b25eff>--℉</color> <color=#00b25eff>--%</color>"},
      {R"({"supportHumidity":true,"humidity":0.45,"humidityException":0})", "<color=#00b25eff>45%</color>"},
      {R"({"supportTemperature":true,"temperature":21.5,"temperatureException":1})", "<color=#fa3737ff>21.5℃</color>"},
      {R"({"supportTemperature":true,"temperature":-3,"temperatureException":-2})", "<color=#0b9dffff>-3℃</color>"},
      {R"({"supportTemperature":false,"supportHumidity":false})", ""},
      {R"({"supportHumidity":true,"humidity":1e37})", "<color=#00b25eff>--%</color>"},
      {"", std::nullopt},
      {"not json", std::nullopt},
      {R"({"supportTemperature":"yes"})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(SensorText("S", std::string(c.data)), c.text);
  }
  // Unreadable data and absent data are logged with different messages, so each is counted once in
  // the same recorder.
  testing::LogRecords logs;
  EXPECT_EQ(SensorText("S", std::string("{")), std::nullopt);
  EXPECT_EQ(logs.Count("Parse sensor err, device:S"), 1);
  EXPECT_EQ(SensorText("S", std::nullopt), std::nullopt);
  EXPECT_EQ(logs.Count("No Sensor data, device:S"), 1);

  controller.mode = BuildingPreviewMode::Preview3DInteractable;
  NativeDevice r = Record("s", DeviceType::Sensor, DeviceState::ON);
  r.deviceData = R"({"supportHumidity":true,"humidity":0.45})";
  DeviceElement& e = MakeDevice(r);
  EXPECT_EQ(e.sensorTestMesh()->text, "<color=#00b25eff>45%</color>");
  EXPECT_TRUE(e.titleText->activeSelf());
  // The text belongs to the 3D view; in the plan its object is switched off.
  controller.mode = BuildingPreviewMode::Preview2D;
  e.LazyUpdate();
  EXPECT_FALSE(e.titleText->activeSelf());
}

// Follows one lamp through its data, its state and its batch control type, which together decide
// whether there is a light and of which kind.
TEST_F(DeviceElementTest, LampLights) {
  controller.mode = BuildingPreviewMode::Preview3DInteractable;
  NativeDevice r = Record("l", DeviceType::Light, DeviceState::ON);
  r.batchControlType = BatchControlType::Light;
  // Light type 2 gives a spot light with range 4 and intensity 3. Saturation 0 with brightness 1
  // is white.
  r.deviceData = R"({"lightType":2,"colorH":0,"colorS":0,"colorB":1})";
  DeviceElement& e = MakeDevice(r);
  ASSERT_NE(e.lightComponent(), nullptr);
  EXPECT_EQ(e.gameLight()->name(), "Light_Lamp l");
  // The light hangs below the floor and not below the device, so it is not among the device's
  // children.
  EXPECT_EQ(e.gameLight()->parent(), floorObject);
  EXPECT_EQ(e.lightComponent()->type, engine::LightType::Spot);
  EXPECT_EQ(e.lightComponent()->range, 4);
  EXPECT_EQ(e.lightComponent()->intensity, 3);
  // ln 31 is about 3.434, and times 0.29062 that makes 0.998: full white ends just short of 1. The
  // next check repeats it as a plain number.
  EXPECT_NEAR(e.lightComponent()->color.r, std::log(31.0) * 0.29062476641927587, 1e-4);
  EXPECT_NEAR(e.lightComponent()->color.r, 0.998f, 1e-3f);
  EXPECT_TRUE(e.HasLightOn());
  EXPECT_EQ(lightChanges, (std::vector<bool>{true}));

  // Plain data: a point light.
  NativeDevice plain = r;
  // Data that cannot be read does not put the lamp out; it falls back to a point light with range
  // 15 and intensity 1.2.
  plain.deviceData = "not json";
  e.UpdateSate(plain, false);
  EXPECT_EQ(e.lightComponent()->type, engine::LightType::Point);
  EXPECT_EQ(e.lightComponent()->range, 15);
  EXPECT_NEAR(e.lightComponent()->intensity, 1.2f, 1e-6f);

  // Off: the light goes out and the floor view hears of it.
  NativeDevice off = r;
  off.state = DeviceState::OFF;
  e.UpdateSate(off, false);
  EXPECT_FALSE(e.HasLightOn());
  EXPECT_EQ(lightChanges.back(), false);

  // No longer a lamp: the light is removed.
  NativeDevice plug = r;
  // The device type is still Light. The change of batchControlType alone removes the light object.
  plug.batchControlType = BatchControlType::Power;
  e.UpdateSate(plug, false);
  EXPECT_EQ(e.gameLight(), nullptr);

  // A lamp whose data says it gives no light gets none.
  NativeDevice dark = Record("n", DeviceType::Light, DeviceState::ON);
  dark.batchControlType = BatchControlType::Light;
  dark.deviceData = R"({"noLighting":true})";
  EXPECT_EQ(MakeDevice(dark).gameLight(), nullptr);
}

// Updates of one lamp in the main 3D view, one after another: its light follows the data each
// update carries (read again only when it differs, a text that does not read logged every time)
// and the picture follows the state.
TEST_F(DeviceElementTest, LampFollowsEachUpdatesDataAndState) {
  controller.mode = BuildingPreviewMode::Preview3DInteractable;
  const std::string red = R"({"lightType":2,"colorH":0,"colorS":1,"colorB":1})";
  // Hue is a fraction of the full circle: 0 is red, and 0.66 is about 238 degrees, a blue.
  const std::string blue = R"({"lightType":1,"colorH":0.66,"colorS":1,"colorB":1})";
  NativeDevice r = Record("l", DeviceType::Light, DeviceState::ON);
  r.batchControlType = BatchControlType::Light;
  r.deviceData = red;
  DeviceElement& e = MakeDevice(r);
  const struct {
    const char* name;
    std::string data;
    DeviceState state;
    engine::LightType type;
    bool redLight, lit;
    const char* picture;
    int errors;
  } steps[] = {
      {"same data again", red, DeviceState::ON, engine::LightType::Spot, true, true, "l_on.png", 0},
      {"new colour and kind", blue, DeviceState::ON, engine::LightType::Point, false, true, "l_on.png", 0},
      {"turned off", blue, DeviceState::OFF, engine::LightType::Point, false, false, "l_off.png", 0},
      {"data that does not read", "not json", DeviceState::ON, engine::LightType::Point, false, true, "l_on.png", 1},
      {"the same again: logged again", "not json", DeviceState::ON, engine::LightType::Point, false, true, "l_on.png", 1},
      {"back to the first data", red, DeviceState::OFF, engine::LightType::Spot, true, false, "l_off.png", 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // A new recorder for each step, so the expected number of errors is that of one update and not
    // a running total.
    testing::LogRecords logs;
    // Starts from the first record each time, so a step differs from it only in data and state.
    NativeDevice u = r;
    u.deviceData = step.data;
    u.state = step.state;
    e.UpdateSate(u, false);
    ASSERT_NE(e.lightComponent(), nullptr);
    EXPECT_EQ(e.lightComponent()->type, step.type);
    // Compares channels instead of exact values: red must lead for the red data, blue for the
    // blue. Steps with unreadable data check no colour, only the kind of light.
    if (step.type == engine::LightType::Spot || step.redLight) {
      EXPECT_GT(e.lightComponent()->color.r, e.lightComponent()->color.b);
    } else if (step.errors == 0) {
      EXPECT_GT(e.lightComponent()->color.b, e.lightComponent()->color.r);
    }
    EXPECT_EQ(e.HasLightOn(), step.lit);
    ASSERT_TRUE(e.iconPath().has_value());
    // No icon file is written in this test. The path follows the state's file name anyway, and
    // only its end is compared because the folder in front is temporary.
    EXPECT_TRUE(e.iconPath()->ends_with(step.picture)) << *e.iconPath();
    EXPECT_EQ(logs.Count("ParesLightData err:"), step.errors);
  }
}

// Covers who gets which call: plain devices send taps and long presses, groups treat a tap
// differently when offline, and some modes send nothing.
TEST_F(DeviceElementTest, TapsAndLongPressesReachTheHost) {
  MultiPlatformApiFactory::SetEngineBaseEventApi(host);
  controller.mode = BuildingPreviewMode::Preview3DInteractable;
  DeviceElement& plug = MakeDevice(Record("p", DeviceType::Plug, DeviceState::ON));
  plug.SelfFingerTaped();
  plug.SelfFingerLongPressed();
  ASSERT_EQ(host->calls.size(), 2u);
  EXPECT_EQ(host->calls[0], R"(click|{"deviceID":"p","deviceType":3,"currentState":2})");
  EXPECT_EQ(host->calls[1], R"(long|{"deviceID":"p","deviceType":3,"currentState":2})");
  // Both gestures raise an event. The first is checked in full, and its "mode" value is the
  // deviceMIC of the record.
  ASSERT_EQ(host->events.size(), 2u);
  EXPECT_EQ(host->events[0], R"(3D_Dashboard|device_operat_click|{"isLongPress": false, "mode": "MIC-p"})");
  EXPECT_EQ(controller.editor.destroyAllBubbleCalls, 1);

  // An offline group asks for its list by a long click, in the preview too; an online one only
  // opens its buttons.
  host->calls.clear();
  controller.mode = BuildingPreviewMode::Preview3D;
  DeviceElement& offline = MakeDevice(Record("g", DeviceType::Group, DeviceState::OFF_LINE));
  offline.SelfFingerTaped();
  ASSERT_EQ(host->calls.size(), 1u);
  EXPECT_EQ(host->calls[0], R"(long|{"deviceID":"g","deviceType":10,"currentState":0})");
  controller.mode = BuildingPreviewMode::Preview3DInteractable;
  DeviceElement& online = MakeDevice(Record("h", DeviceType::Group, DeviceState::ON));
  online.SelfFingerTaped();
  // The one call is still that of the offline group; the tap on the online group added none and
  // only opened its buttons.
  EXPECT_EQ(host->calls.size(), 1u);
  EXPECT_TRUE(online.btnLayout->activeSelf());
  online.ClickGroupBtn(false);
  EXPECT_FALSE(online.btnLayout->activeSelf());
  // The button's call carries currentState 1 although the group's record is ON, which the plug
  // above sent as 2. Pressing a button also closes the layout.
  EXPECT_EQ(host->calls.back(), R"(click|{"deviceID":"h","deviceType":10,"currentState":1})");

  // 2D taps and long presses outside the main view send nothing.
  host->calls.clear();
  controller.mode = BuildingPreviewMode::Preview2D;
  // The same plug that sent both calls earlier, so it is the mode alone that holds them back: 2D
  // for the tap, Preview3D for the long press.
  plug.SelfFingerTaped();
  controller.mode = BuildingPreviewMode::Preview3D;
  plug.SelfFingerLongPressed();
  EXPECT_TRUE(host->calls.empty());
}

// A lamp whose data says noLighting answers a tap with a toast and keeps the tap from the host,
// until the user cache holds the shown flag.
TEST_F(DeviceElementTest, UnlitLampShowsTheGuideOnceBeforeTheHostGetsTaps) {
  controller.mode = BuildingPreviewMode::Preview3DInteractable;
  NativeDevice r = Record("v", DeviceType::Light, DeviceState::ON);
  r.deviceData = R"({"noLighting":true})";
  DeviceElement& e = MakeDevice(r);
  e.SelfFingerTaped();
  EXPECT_EQ(controller.editor.bottomToastCalls, 1);
  EXPECT_TRUE(host->calls.empty());
  // The test stores the flag itself, so the second tap shows what happens once the guide counts as
  // shown.
  controller.userCache().SetIntValue(1, UserCache::cacheKeyShownVrexDeviceGuideToast);
  e.SelfFingerTaped();
  EXPECT_EQ(host->calls.size(), 1u);
}

// A nickname is free text and may contain what looks like a colour tag. With richText off the
// label has one run holding the whole name, tags included. The sensor text differs here: its
// colours are given by such tags.
TEST_F(DeviceElementTest, NicknameTagsStayTextInTheLabel) {
  NativeDevice r = Record("n", DeviceType::Plug, DeviceState::ON);
  r.nickName = "<color=#ff0000ff>Red</color> lamp";
  DeviceElement& e = MakeDevice(r);
  e.SetDeviceNameActive(true);
  ASSERT_NE(e.nameLabel(), nullptr);
  EXPECT_FALSE(e.nameLabel()->richText);
  ASSERT_EQ(e.nameLabel()->Runs().size(), 1u);
  EXPECT_EQ(e.nameLabel()->Runs()[0].text, "<color=#ff0000ff>Red</color> lamp");
}

// The name shown while a device is dragged reads on the plan of either theme.
TEST_F(DeviceElementTest, NameLabelTakesTheThemesTextColour) {
  auto& gui = scene.CreateObject("GUI").AddComponent<GUIManager>();
  DeviceElement& e = MakeDevice(Record("t", DeviceType::Plug, DeviceState::ON));
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    // The theme is set before the label is shown, and the label is hidden again at the end of the
    // pass, so each theme goes through a fresh showing.
    gui.SetSystemLuminanceMode(dark);
    e.SetDeviceNameActive(true);
    ASSERT_NE(e.nameLabel(), nullptr);
    EXPECT_EQ(e.nameLabel()->color, ResourceManager::sharedInstance().normalTextColor());
    // Dark theme needs a light text and the light theme a dark one. The comparison with the
    // resource manager alone would also pass if its colour did not change with the theme.
    EXPECT_EQ(e.nameLabel()->color.r > 0.5f, dark);
    e.SetDeviceNameActive(false);
  }
}

// The centre is a floor point, so (2, 3) becomes x 2 and z 3, and the height comes from the mode:
// 2.4 in the plan, 3.2 while selected there, 1.6 in 3D.
TEST_F(DeviceElementTest, PlacementIn2DAnd3D) {
  DeviceElement& e = MakeDevice(Record("q", DeviceType::Plug, DeviceState::ON));
  e.SetCenter({2, 3});
  scene.Step(0.02f);
  EXPECT_EQ(e.transform().localPosition(), (Vector3{2, 2.4f, 3}));
  e.setIsSelected(true);
  e.LazyUpdate();
  EXPECT_EQ(e.transform().localPosition(), (Vector3{2, 3.2f, 3}));
  // The device is still selected, so 1.6 shows that the raised height for a selection applies in
  // the plan only.
  controller.mode = BuildingPreviewMode::Preview3DInteractable;
  e.LazyUpdate();
  EXPECT_EQ(e.transform().localPosition(), (Vector3{2, 1.6f, 3}));
  // Only the one container is a direct child: what the icon hides stays hidden.
  EXPECT_EQ(e.gameObject().childCount(), 1);
  EXPECT_FALSE(e.NameIcon->activeSelf());
  EXPECT_FALSE(e.btnLayout->activeSelf());
}

}  // namespace
}  // namespace quill
