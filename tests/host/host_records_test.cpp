// Host records: JSON forms with their defaults, and the device record's operations.
#include <filesystem>

#include "host/host_commands.h"
#include "host/host_records.h"
#include "host/robot_map_records.h"
#include "host_fakes.h"

namespace quill::testing {
namespace {

// Hides the record type behind a function from text to text, so that unrelated record types can
// share one table.
struct RecordCase {
  const char* name;
  std::string defaults;               // what a record read from {} writes
  // A parse failure is reported inside it, and the record is written out all the same.
  std::function<std::string(const std::string&)> roundTrip;  // read then write
};

template <class T>
RecordCase Case(const char* name, std::string defaults) {
  // Captures nothing: the record type is fixed by the template argument, and each call starts from
  // a new value-initialized record, so nothing carries over between the three reads of a row.
  return {name, std::move(defaults), [](const std::string& json) {
            T record{};
            // Receives the reader's reason, which is added to the failure message.
            std::string why;
            EXPECT_TRUE(engine::json::FromJson(json, record, &why)) << why;
            return engine::json::ToJson(record);
          }};
}

// Every record: the defaults a fresh read gives, and a full record survives a round trip.
TEST(HostRecords, DefaultsAndRoundTrip) {
  // The round trip is compared as exact text, so the keys must stand in the order the writer uses
  // and the numbers in the form it prints. deviceData is itself JSON kept as a string, so its
  // inner quotes must come back escaped. The same text is reused inside the FetchDeviceResponse
  // and InvokeQuillUpdateDeviceState rows.
  const std::string device =
      R"({"nickName":"Lamp","locationID":"loc1","locationName":"Living","deviceType":4,"cornerMarkType":6,)"
      R"("batchControlType":2,"deviceID":"d1","deviceMIC":"mic","alarm":1,)"
      R"("batteryInfo":{"rate":0.5,"isCharging":true,"isLowBattery":false},"iconTag":"t","iconOn":"on.png",)"
      R"("iconOff":"off.png","isShared":true,"isSupportIoTCloud":false,"state":2,"deviceData":"{\"lightType\":1}"})";
  // Defaults aren't all zero: isSupportIoTCloud starts as true. Texts that were never given are
  // written as empty strings, so the written form doesn't tell missing from empty, although Update
  // does for nickName.
  const std::string deviceDefaults =
      R"({"nickName":"","locationID":"","locationName":"","deviceType":0,"cornerMarkType":0,"batchControlType":0,)"
      R"("deviceID":"","deviceMIC":"","alarm":0,"batteryInfo":{"rate":0,"isCharging":false,"isLowBattery":false},)"
      R"("iconTag":"","iconOn":"","iconOff":"","isShared":false,"isSupportIoTCloud":true,"state":0,"deviceData":""})";
  // Serves both as a full NativeRobotMap and as the single entry of FetchRobotMapResponse, so a
  // changed key order has to be followed here only once.
  const std::string map =
      R"({"mapID":"1","mapName":"Map_1","mapSize":{"x":129,"y":158},"resolution":50,)"
      R"("rooms":[{"roomName":"","roomID":"1","points":[{"x":97,"y":68},{"x":198,"y":6}]}],)"
      R"("decorations":[{"decorationType":101,"points":[{"x":55,"y":3}],"rotationAngle":90}],)"
      R"("previewImageFilePath":"p.png","mapData":"AAA=","mapAngle":1,"areaInfo":[{"name":"Room1","num":1}],)"
      R"("extentLength":4000})";
  // Each row pairs the expected defaults with a full record. Some values are picked for a reason:
  // useTime 9007199254740993 is 2^53 + 1, which a double can't hold, so it survives only if read
  // and written as an integer; the Chinese names must come back as they went in, not as escapes.
  // Among the defaults, a missing areaInfo is written as null while missing rooms give an empty
  // list, and needMapPreview starts as true.
  const std::vector<std::pair<RecordCase, std::string>> table = {
      {Case<NativeDevice>("NativeDevice", deviceDefaults), device},
      {Case<BatteryInfo>("BatteryInfo", R"({"rate":0,"isCharging":false,"isLowBattery":false})"),
       R"({"rate":0.1,"isCharging":true,"isLowBattery":true})"},
      {Case<DataOfSensor>("DataOfSensor",
                          R"({"supportTemperature":false,"supportHumidity":false,"temperatureType":0,"temperature":-1000,)"
                          R"("humidity":0,"temperatureException":0,"humidityException":0})"),
       R"({"supportTemperature":true,"supportHumidity":true,"temperatureType":1,"temperature":86.5,"humidity":0.7,)"
       R"("temperatureException":0,"humidityException":0.1})"},
      {Case<DataOfLight>("DataOfLight", R"({"lightType":0,"noLighting":false,"colorH":0,"colorS":0,"colorB":0})"),
       R"({"lightType":1,"noLighting":false,"colorH":0.103,"colorS":0.57,"colorB":1})"},
      {Case<InteractiveDevice>("InteractiveDevice", R"({"deviceID":"","deviceType":0,"currentState":0})"),
       R"({"deviceID":"d","deviceType":4,"currentState":1})"},
      {Case<NativeRoom>("NativeRoom", R"({"roomName":"","roomID":""})"), R"({"roomName":"房间","roomID":"r"})"},
      {Case<FetchRoomResponse>("FetchRoomResponse", R"({"rooms":[]})"), R"({"rooms":[{"roomName":"a","roomID":"1"}]})"},
      {Case<CreateRoomRequest>("CreateRoomRequest", R"({"roomName":""})"), R"({"roomName":"K"})"},
      {Case<CreateRoomResponse>("CreateRoomResponse", R"({"createdRoom":{"roomName":"","roomID":""}})"),
       R"({"createdRoom":{"roomName":"K","roomID":"NewID30"}})"},
      {Case<DeleteRoomRequest>("DeleteRoomRequest", R"({"deleteRoomID":""})"), R"({"deleteRoomID":"x"})"},
      {Case<DeleteRoomResponse>("DeleteRoomResponse", R"({"deletedRoom":{"roomName":"","roomID":""}})"),
       R"({"deletedRoom":{"roomName":"a","roomID":"b"}})"},
      {Case<RenameRoomRequest>("RenameRoomRequest", R"({"roomID":"","name":""})"), R"({"roomID":"1","name":"n"})"},
      {Case<RenameRoomResponse>("RenameRoomResponse", R"({"renamedRoom":{"roomName":"","roomID":""}})"),
       R"({"renamedRoom":{"roomName":"n","roomID":"1"}})"},
      {Case<FetchDeviceRequest>("FetchDeviceRequest", R"({"fromCacheOnly":false})"), R"({"fromCacheOnly":true})"},
      {Case<FetchDeviceResponse>("FetchDeviceResponse", R"({"devices":[]})"), R"({"devices":[)" + device + "]}"},
      {Case<SetDeviceStateRequest>("SetDeviceStateRequest",
                                   R"({"changeLocationCommand":{"targetLocationID":"","deviceIDs":[]}})"),
       R"({"changeLocationCommand":{"targetLocationID":"l","deviceIDs":["a"]}})"},
      {Case<SetDeviceStateResponse>("SetDeviceStateResponse", R"({"deviceIDs":[]})"), R"({"deviceIDs":["a","b"]})"},
      {Case<RefreshSate>("RefreshSate", R"({"hasExecuted":false,"isAllSucceed":false,"msg":""})"),
       R"({"hasExecuted":false,"isAllSucceed":true,"msg":"Refresh complite!"})"},
      {Case<LoadBuildingResult>("LoadBuildingResult", R"({"hasBuildingInfo":false,"isSucceed":false,"useTime":0})"),
       R"({"hasBuildingInfo":true,"isSucceed":true,"useTime":9007199254740993})"},
      {Case<LoadOldBuildingRequest>("LoadOldBuildingRequest", R"({"version":0})"), R"({"version":-3})"},
      {Case<SelectAreaChangeRequest>("SelectAreaChangeRequest",
                                     R"({"selectArea":0,"areaId":"","areaName":"","deviceIds":[]})"),
       R"({"selectArea":2,"areaId":"a","areaName":"n","deviceIds":["d"]})"},
      {Case<BuildingSnapshot>("BuildingSnapshot", R"({"userId":"","familyId":"","floors":[]})"),
       R"({"userId":"u","familyId":"f","floors":[{"index":1,"name":"F2","rooms":[{"name":"r","location":"l","deviceIds":["d"]}]}]})"},
      {Case<SaveBuildingRequest>("SaveBuildingRequest", R"({"userId":"","familyId":"","filePath":"","version":0})"),
       R"({"userId":"u","familyId":"f","filePath":"/a","version":2})"},
      {Case<SaveBuildingResponse>("SaveBuildingResponse", R"({"savedVersion":""})"), R"({"savedVersion":"succeed_sha256"})"},
      {Case<FetchRobotMapRequest>("FetchRobotMapRequest", R"({"deviceID":"","needMapPreview":true})"),
       R"({"deviceID":"r","needMapPreview":false})"},
      {Case<FetchRobotMapResponse>("FetchRobotMapResponse", R"({"maps":[]})"), R"({"maps":[)" + map + "]}"},
      {Case<NativeRobotMap>("NativeRobotMap",
                            R"({"mapID":"","mapName":"","mapSize":{"x":0,"y":0},"resolution":50,"rooms":[],)"
                            R"("decorations":[],"previewImageFilePath":"","mapData":"","mapAngle":0,"areaInfo":null,)"
                            R"("extentLength":4000})"),
       map},
      {Case<NativeRobotMapRoom>("NativeRobotMapRoom", R"({"roomName":"","roomID":"","points":[]})"),
       R"({"roomName":"地图名","roomID":"2","points":[{"x":46,"y":68}]})"},
      {Case<NativeRobotMapDecoration>("NativeRobotMapDecoration",
                                      R"({"decorationType":-1,"points":[],"rotationAngle":0})"),
       R"({"decorationType":2,"points":[{"x":102.52,"y":-199.98}],"rotationAngle":0})"},
      {Case<RobotAreaInfo>("RobotAreaInfo", R"({"name":"","num":-1})"), R"({"name":"Room5","num":1})"},
      {Case<DashboardContext>("DashboardContext",
                              R"({"userId":"","isOldVersion":false,"familyId":"","floorPlanPath":"",)"
                              R"("floorPlanVersion":"","deviceIconCacheDirectory":"","lastUpdateVersion":0,)"
                              R"("lastUpdateDigest":""})"),
       R"({"userId":"user123","isOldVersion":true,"familyId":"family123","floorPlanPath":"/b.json",)"
       R"("floorPlanVersion":"123456","deviceIconCacheDirectory":"/icons","lastUpdateVersion":-1,)"
       R"("lastUpdateDigest":"123456"})"},
      {Case<ZentFADecorationDeviceInfomation>("ZentFADecorationDeviceInfomation", R"({"type":"","num":0})"),
       R"({"type":"sofa","num":2})"},
      {Case<ZentFARequest>("ZentFARequest", R"({"category":"","action":"","label":""})"),
       R"({"category":"3D_Dashboard","action":"a","label":""})"},
      {Case<Error>("Error", R"({"code":0,"message":""})"), R"({"code":-2,"message":"m"})"},
      {Case<CallbackPayload>("CallbackPayload", R"({"identifier":"","value":""})"), R"({"identifier":"i","value":"{}"})"},
      {Case<InvokeQuillPayload>("InvokeQuillPayload", R"({"methodName":"","value":""})"),
       R"({"methodName":"showEditEntry","value":""})"},
      {Case<InvokeQuillFilterDevice>("InvokeQuillFilterDevice", R"({"byDeviceIds":[],"batchControlType":0,"byLocation":""})"),
       R"({"byDeviceIds":["a"],"batchControlType":7,"byLocation":"l"})"},
      {Case<InvokeQuillSetAllDeviceShow>("InvokeQuillSetAllDeviceShow", R"({"allShow":false})"), R"({"allShow":true})"},
      {Case<InvokeQuillUpdateDeviceState>("InvokeQuillUpdateDeviceState",
                                          R"({"devices":[],"forceRefreshDeviceListCaches":false})"),
       R"({"devices":[)" + device + R"(],"forceRefreshDeviceListCaches":true})"},
      {Case<InvokeQuillUpdateDarkMode>("InvokeQuillUpdateDarkMode", R"({"isDark":false})"), R"({"isDark":true})"},
      {Case<InvokeQuillUpdateDeviceStatusMode>("InvokeQuillUpdateDeviceStatusMode", R"({"isPad":false,"isLandscape":false})"),
       R"({"isPad":true,"isLandscape":true})"},
  };
  for (const auto& [c, full] : table) {
    // An empty object sets no field, so what is written back is the record's defaults.
    EXPECT_EQ(c.roundTrip("{}"), c.defaults) << c.name;
    // Catches a field that is read but not written, or written under another key, since either
    // would change the text.
    EXPECT_EQ(c.roundTrip(full), full) << c.name;
    // An unknown key must neither fail the read nor show up in the output; its value is an array,
    // so the reader has to skip a nested value too.
    EXPECT_EQ(c.roundTrip(R"({"unknownKey":[1,2]})"), c.defaults) << c.name << " ignores unknown keys";
  }
}

TEST(HostRecords, DeviceDefaultsAndTextForm) {
  NativeDevice device;
  // Gives three fields only, leaving the rest at their defaults for the checks below; fatal,
  // because those checks mean nothing after a failed read.
  ASSERT_TRUE(engine::json::FromJson(R"({"deviceID":"d1","deviceType":4,"nickName":"灯"})", device));
  EXPECT_TRUE(device.isSupportIoTCloud);
  // Zero is OFF_LINE, so a device whose state wasn't sent counts as offline rather than off.
  EXPECT_EQ(device.state, DeviceState::OFF_LINE);
  // With no locationID read, the device counts as having no location.
  EXPECT_FALSE(device.HasLocation());
  // Gives an empty string when no MIC was read, so callers need no check for a missing one.
  EXPECT_EQ(device.SafeDeviceMIC(), "");
  // The type is printed by name, not by number, and labels stay in place when their value is
  // empty.
  EXPECT_EQ(device.ToString(), "nickName:灯 deviceID:d1 locationID: locationName: deviceType:Light deviceMIC:");
  // Shares only the deviceID with the first device: it has no nickname and another type, yet the
  // two must be equal. The hash has to agree with that, because unordered containers require equal
  // keys to hash alike.
  NativeDevice other;
  other.deviceID = "d1";
  EXPECT_EQ(device, other);
  EXPECT_EQ(NativeDeviceHash()(device), NativeDeviceHash()(other));
}

TEST(HostRecords, StatusIconPath) {
  const std::filesystem::path folder = "/icons";
  struct IconCase {
    DeviceType type;
    DeviceState state;
    // nullopt stands for an icon name that was never given, an empty string for one given as
    // empty; both yield no path.
    std::optional<std::string> on, off;
    // nullopt means no path is expected.
    std::optional<std::string> want;
  };
  // Group takes the on icon even while OFF, and an offline Light takes the off icon. A Plug that
  // is ON without an on icon gets no path, although an off icon is there. Names may go into a
  // subfolder but not out of the icon folder: "a/../../b.png" enters a, climbs two levels and ends
  // one above /icons, so it is refused. An absolute name is refused too; joining it with
  // std::filesystem would drop the folder altogether.
  const IconCase cases[] = {
      {DeviceType::Group, DeviceState::OFF, "g_on.png", "g_off.png", "/icons/g_on.png"},
      {DeviceType::Light, DeviceState::OFF_LINE, "on.png", "off.png", "/icons/off.png"},
      {DeviceType::Light, DeviceState::ON, "on.png", "off.png", "/icons/on.png"},
      {DeviceType::Plug, DeviceState::OFF, "on.png", "", std::nullopt},
      {DeviceType::Plug, DeviceState::ON, std::nullopt, "off.png", std::nullopt},
      {DeviceType::Plug, DeviceState::ON, "sub/on.png", "", "/icons/sub/on.png"},
      {DeviceType::Plug, DeviceState::ON, "../../etc/passwd", "", std::nullopt},
      {DeviceType::Plug, DeviceState::ON, "a/../../b.png", "", std::nullopt},
      {DeviceType::Plug, DeviceState::ON, "/etc/passwd", "", std::nullopt},
  };
  for (const IconCase& c : cases) {
    NativeDevice d;
    d.deviceType = c.type;
    d.iconOn = c.on;
    d.iconOff = c.off;
    // The state is passed in, and d.state keeps its default, so the argument alone has to pick the
    // icon.
    const auto path = d.GetStatusIconPath(c.state, folder);
    // Fatal on a mismatch, so the comparison below reads c.want only when it holds a value. The
    // message shows the on icon, or "-" if there is none.
    ASSERT_EQ(path.has_value(), c.want.has_value()) << c.on.value_or("-");
    if (path) {
      EXPECT_EQ(path->string(), *c.want);
    }
  }

  // The current state and the installed folder source.
  NativeDevice d;
  d.iconOn = "on.png";
  d.state = DeviceState::ON;
  // Without a folder source the version that takes no arguments returns no path, even though the
  // device is ON and has an on icon.
  NativeDevice::SetIconFolderSource(nullptr);
  EXPECT_FALSE(d.GetStatusIconPath());
  // The source is set through the class, not the device, so it holds for other devices too. It
  // returns an optional folder; /ctx is joined with the on icon because d.state is ON.
  NativeDevice::SetIconFolderSource([] { return std::optional<std::filesystem::path>("/ctx"); });
  EXPECT_EQ(d.GetStatusIconPath()->string(), "/ctx/on.png");
  // Removes the source again, or later tests in the process would get /ctx.
  NativeDevice::SetIconFolderSource(nullptr);
}

TEST(HostRecords, UnsafeIconNameIsLogged) {
  // This test doesn't use the HostTest fixture, so it silences the console and installs the event
  // service itself, and undoes both at the end.
  engine::SetConsoleEnabled(false);
  auto events = std::make_shared<RecordingEventApi>();
  MultiPlatformApiFactory::SetEngineBaseEventApi(events);
  NativeDevice d;
  // Climbs one level above the icon folder, so the lookup must return nothing and leave a log line
  // with the name as it was given.
  d.iconOn = "../x.png";
  EXPECT_FALSE(d.GetStatusIconPath(DeviceState::ON, "/icons"));
  EXPECT_TRUE(events->Contains("unsafe icon name ../x.png"));
  // Drops the factory's hold on the recorder, so later tests don't log into it.
  MultiPlatformApiFactory::Reset();
  engine::SetConsoleEnabled(true);
}

TEST(HostRecords, UpdateMergesFieldByField) {
  // Builds a new, filled device for each half of the test, so the first merge can't affect the
  // second.
  auto make = [] {
    NativeDevice d;
    d.deviceID = "d1";
    d.nickName = "old";
    d.locationID = "loc1";
    d.locationName = "Living";
    d.deviceMIC = "mic";
    d.deviceType = DeviceType::Light;
    d.batchControlType = BatchControlType::Light;
    d.iconOn = "on.png";
    return d;
  };
  // Fields not set below stand for values the update didn't bring, among them nickName, deviceMIC,
  // deviceType and iconOn.
  NativeDevice incoming;
  incoming.deviceID = "other";  // never taken
  // An empty locationID is a change too: it takes the device out of its room.
  incoming.locationID = "";
  incoming.state = DeviceState::ON;
  incoming.alarm = AlarmState::Critical;
  // Differs from the default of true, so the check after the merge shows the value was taken over
  // and not just left alone.
  incoming.isSupportIoTCloud = false;

  // First half: the device has a location before the merge, so the incoming location fields
  // replace its own.
  NativeDevice located = make();
  located.Update(incoming);
  EXPECT_EQ(located.ID(), "d1");
  EXPECT_EQ(located.nickName, "old");          // missing keeps
  EXPECT_EQ(located.locationID, "");           // had one: replaced, even by empty
  EXPECT_EQ(located.deviceMIC, "");            // had one: replaced by missing -> empty
  EXPECT_EQ(located.deviceType, DeviceType::Light);  // Unkonw keeps
  EXPECT_EQ(located.batchControlType, BatchControlType::Light);
  EXPECT_EQ(located.iconOn, "on.png");
  EXPECT_EQ(located.state, DeviceState::ON);
  EXPECT_EQ(located.alarm, AlarmState::Critical);
  EXPECT_FALSE(located.isSupportIoTCloud);

  // Second half: the location is cleared before the merge. An update can move a device or clear
  // its location, but it can't give one to a device that has none, so loc9 must be ignored.
  NativeDevice unlocated = make();
  unlocated.locationID = "";
  // The same incoming record is used again with three fields changed, so state, alarm and
  // isSupportIoTCloud still hold the values set above.
  incoming.locationID = "loc9";
  incoming.nickName = "";  // an empty text is a value
  incoming.deviceType = DeviceType::Plug;
  unlocated.Update(incoming);
  EXPECT_EQ(unlocated.locationID, "");  // had none: keeps none
  EXPECT_EQ(unlocated.nickName, "");
  EXPECT_EQ(unlocated.deviceType, DeviceType::Plug);
}

TEST(HostRecords, RoomMapsAndNormalRobotRooms) {
  FetchRoomResponse response;
  // Holds one repeated name and one repeated ID, so both maps have to settle a clash.
  response.rooms = {{"Kitchen", "1"}, {"Kitchen", "2"}, {"Bath", "2"}};
  const auto byName = response.asLocationOfNameDictionary();
  // Three rooms but two names; fatal, as the lookup below relies on the map being filled.
  ASSERT_EQ(byName.size(), 2u);
  // The later room wins: the second Kitchen, with ID 2, replaces the first.
  EXPECT_EQ(byName.at("Kitchen").roomID, "2");
  const auto byId = response.asLocationOfIDDictionary();
  // By ID the clash is between the second Kitchen and Bath, both "2", and again the later one
  // wins.
  EXPECT_EQ(byId.at("2").roomName, "Bath");
  EXPECT_EQ(NativeRoom("a", "b").ToString(), "roomName:a roomID:b");

  // A normal room has an ID that is wholly a number above zero. "0" and "-3" fail on the value,
  // "abc" and the empty ID hold no number, and "1x" shows that a leading digit isn't enough.
  for (const auto& [id, normal] : std::vector<std::pair<std::string, bool>>{
           {"0", false}, {"-3", false}, {"abc", false}, {"", false}, {"12", true}, {"1x", false}}) {
    NativeRobotMapRoom room;
    room.roomID = id;
    EXPECT_EQ(room.isNormalRoom(), normal) << id;
  }
}

TEST(HostRecords, DashboardContextIconFolder) {
  DashboardContext context;
  context.deviceIconCacheDirectory = "/given";
  // A directory that was given comes back unchanged.
  EXPECT_EQ(context.GetDeviceIconCacheDirectory(), "/given");
  context.deviceIconCacheDirectory = "";
  // With none given, the context falls back to a folder of its own, named quill_icons_cache.
  const auto folder = context.GetDeviceIconCacheDirectory();
  EXPECT_EQ(folder.filename(), "quill_icons_cache");
  // The fallback folder has to exist by the time the getter returns, so callers can write icons
  // without creating it first.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(HostRecords, StrictReadFailsOnWrongTypes) {
  NativeDevice d;
  std::string why;
  // state is written as a number, so the text "ON" must fail the read instead of being turned into
  // a value or skipped.
  EXPECT_FALSE(engine::json::FromJson(R"({"state":"ON"})", d, &why));
  // Looks only for the key's name in the reason, so the rest of the wording is free to change.
  EXPECT_NE(why.find("state"), std::string::npos);
}

}  // namespace
}  // namespace quill::testing
