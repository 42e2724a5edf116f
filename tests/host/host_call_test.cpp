// The call protocol: identifiers, the pending-call registry, the answer entry points and Result.
#include <set>

#include "engine/base/message_router.h"
#include "host_fakes.h"

namespace quill::testing {
namespace {

// 36 characters: lower-case hex digits in groups of 8-4-4-4-12.
bool IsCanonical(const std::string& id) {
  // Rejecting other lengths first matters for short input: an empty string would pass the loop
  // below, which would have nothing to check.
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    // Each index must hold exactly its own kind of character. A digit at index 8 fails, a dash at
    // index 9 fails, and so does an upper-case 'A' anywhere.
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The set swallows duplicates, so it holds 2000 entries after 2000 inserts only if no identifier
// came up twice.
TEST(CallIdentifier, UniqueAndCanonical) {
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string id = NativeMethodCenter::NewIdentifier();
    ASSERT_TRUE(IsCanonical(id)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 2000u);
}

// Adds nothing to HostTest except a suite name of its own. In these tests `business` records the
// identifiers of outgoing calls, and Drain() runs the callbacks of calls already answered.
class CallProtocol : public HostTest {};

TEST_F(CallProtocol, AnswerInsideTheHostCallIsMatchedAndRunsOnlyAfterTheNextDrain) {
  // The fake host answers with the identifier it has just been handed, while FetchDeviceList is
  // still on the stack. This is the earliest moment an answer can come.
  business->onCall = [](const std::string&, const std::string& id) {
    // Delivery by receiver and method name, instead of a direct OnApiOk call, also covers the
    // bridge's registration with the router.
    engine::MessageRouter::Instance().Deliver("NativeMethodCenter", "OnApiOk",
                                              CallbackPayload::WrapValue(id, R"({"devices":[{"deviceID":"d1"}]})"));
  };
  int runs = 0;
  center.FetchDeviceList({}, [&](Result<FetchDeviceResponse> r) {
    // Counted before the assertions, because a failing ASSERT leaves only this lambda and the test
    // body goes on to check `runs`.
    ++runs;
    ASSERT_TRUE(r.IsSuccess());
    ASSERT_TRUE(r.response());
    ASSERT_EQ(r.response()->devices.size(), 1u);
    EXPECT_EQ(r.response()->devices[0].ID(), "d1");
  });
  EXPECT_EQ(runs, 0);  // never inside the call
  Drain();
  EXPECT_EQ(runs, 1);
  // An answered call must leave the registry. Index 0 is the single call made here, and at()
  // throws if the host recorded none.
  EXPECT_FALSE(NativeMethodCenter::IsPending(business->identifiers.at(0)));
}

TEST_F(CallProtocol, AnswersInEitherOrderReachTheirOwnCalls) {
  for (bool reversed : {false, true}) {
    // Both rounds share one fixture, so the list is emptied to make ids[0] and ids[1] the calls of
    // this round.
    business->identifiers.clear();
    std::vector<std::string> got;
    center.RenameNativeRoom({"r1", "A"}, [&](Result<RenameRoomResponse> r) {
      got.push_back("first:" + r.response()->renamedRoom.roomName);
    });
    center.RenameNativeRoom({"r2", "B"}, [&](Result<RenameRoomResponse> r) {
      got.push_back("second:" + r.response()->renamedRoom.roomName);
    });
    const auto& ids = business->identifiers;
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_NE(ids[0], ids[1]);
    // The room name tells which answer reached which callback: a mix-up would show as "first:B" or
    // "second:A".
    const std::string a = Ok(ids[0], R"({"renamedRoom":{"roomName":"A","roomID":"r1"}})");
    const std::string b = Ok(ids[1], R"({"renamedRoom":{"roomName":"B","roomID":"r2"}})");
    if (reversed) {
      NativeMethodCenter::OnApiOk(b);
      NativeMethodCenter::OnApiOk(a);
    } else {
      NativeMethodCenter::OnApiOk(a);
      NativeMethodCenter::OnApiOk(b);
    }
    Drain();
    // Callbacks run in the order the answers arrived, not the order of the calls. When b is
    // delivered before a, "second:B" comes out first.
    const std::vector<std::string> want =
        reversed ? std::vector<std::string>{"second:B", "first:A"} : std::vector<std::string>{"first:A", "second:B"};
    EXPECT_EQ(got, want);
  }
}

TEST_F(CallProtocol, SecondAnswersAndAnswersToCallsWithoutResponseAreIgnored) {
  int runs = 0;
  // The callback counts runs whatever the result, so a late error that got through would show up
  // just like a second success.
  center.SaveBuilding({}, [&](Result<SaveBuildingResponse>) { ++runs; });
  const std::string id = business->identifiers.back();
  // All three answers are delivered before a single Drain(), so the two extra ones arrive while
  // the callback of the first has not run yet.
  NativeMethodCenter::OnApiOk(Ok(id, R"({"savedVersion":"v1"})"));
  NativeMethodCenter::OnApiError(Ok(id, R"({"code":1,"message":"late"})"));
  NativeMethodCenter::OnApiOk(Ok(id, R"({"savedVersion":"v2"})"));
  Drain();
  EXPECT_EQ(runs, 1);

  // A baseline is compared instead of zero because PendingCount() is static and other tests, such
  // as UnansweredCallsStayPending, finish with calls nobody answered.
  const size_t pending = NativeMethodCenter::PendingCount();
  // This call takes no callback. The host still receives an identifier for it, but nothing is
  // added to the registry, so an answer to that identifier has nothing to match and must leave the
  // count alone.
  center.OnSelectAreaChanged({});
  const std::string fireAndForget = business->identifiers.back();
  EXPECT_EQ(NativeMethodCenter::PendingCount(), pending);
  NativeMethodCenter::OnApiOk(Ok(fireAndForget, "{}"));
  Drain();
  EXPECT_EQ(NativeMethodCenter::PendingCount(), pending);
}

TEST_F(CallProtocol, FailureCarriesTheHostErrorAndItsTextForm) {
  // Stays empty if the callback never runs, which the ASSERT after the drain tells apart from an
  // Error with default values.
  std::optional<Error> error;
  center.CreateNativeRoom({"Room3"}, [&](Result<CreateRoomResponse> r) {
    ASSERT_TRUE(r.IsFailure());
    EXPECT_FALSE(r.response());
    error = r.error();
  });
  // Ok() only builds the envelope from identifier and value. The entry point it is passed to
  // decides between success and failure.
  NativeMethodCenter::OnApiError(Ok(business->identifiers.back(), R"({"code":-2,"message":"same name"})"));
  Drain();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Code(), -2);
  EXPECT_EQ(error->Message(), "same name");
  EXPECT_EQ(error->ToString(), "Error code:-2 message:same name");
  // rfind with position 0 can match only at the very start, so comparing its result with 0 is a
  // "starts with" test.
  EXPECT_EQ(events->Messages(engine::LogType::Error).back().rfind("NativeMethodCenter OnApiError: ", 0), 0u);
}

// Empty values give a Result without a record; a failure still carries an Error. A success value
// that is not the response record is a failure, never a success with defaults.
TEST_F(CallProtocol, EmptyAndGarbledValues) {
  // `ok` picks the entry point that delivers the answer, while `wantSuccess` is what the caller
  // sees. The two differ for garbled values: "not json" sent to OnApiOk must arrive as a failure.
  struct Case {
    const char* name;
    bool ok;
    std::string value;
    bool wantSuccess;
    bool wantRecord;
    int wantCode;
  };
  const Case cases[] = {
      {"empty success", true, "", true, false, 0},
      {"empty failure", false, "", false, false, 0},
      {"garbled success", true, "not json", false, false, -1},
      {"success that is not an object", true, "[1]", false, false, -1},
      // Host answers read leniently: a value of the wrong type keeps its default (logged).
      {"success with a value of the wrong type", true, R"({"savedVersion":12})", true, true, 0},
      {"success with a null value", true, R"({"savedVersion":null})", true, true, 0},
      {"success", true, R"({"savedVersion":"v9"})", true, true, 0},
      {"failure that is not an Error", false, "boom", false, false, -1},
  };
  for (const Case& c : cases) {
    // Created anew for each case, so a callback that never runs cannot be hidden by the result of
    // the case before.
    std::optional<Result<SaveBuildingResponse>> got;
    center.SaveBuilding({}, [&](Result<SaveBuildingResponse> r) { got = std::move(r); });
    const std::string envelope = Ok(business->identifiers.back(), c.value);
    c.ok ? NativeMethodCenter::OnApiOk(envelope) : NativeMethodCenter::OnApiError(envelope);
    Drain();
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(got->IsSuccess(), c.wantSuccess) << c.name;
    EXPECT_EQ(got->response().has_value(), c.wantRecord) << c.name;
    // The code is checked on successes too, where error() must give 0. On failures, 0 belongs to
    // an empty value and -1 to a value that could not be read, such as "boom".
    EXPECT_EQ(got->error().Code(), c.wantCode) << c.name;
  }
}

// {"identifier": id, "value": null} is an empty value: it reaches the caller like "", on every
// operation, never a dropped call that stays pending.
TEST_F(CallProtocol, NullValueIsAnEmptyValueOnEveryOperation) {
  // Spliced by hand because WrapValue carries the value as a quoted string, while this case needs
  // a bare null. The identifier needs no escaping, as it holds only hex digits and dashes.
  auto nullEnvelope = [](const std::string& id) { return R"({"identifier":")" + id + R"(","value":null})"; };
  for (const bool ok : {true, false}) {
    std::vector<std::string> got;
    // Folds one result into one line, for example "rooms ok 0:" for an empty success. A record
    // that should not be there would turn it into "rooms ok record 0:".
    auto note = [&got](const char* name, bool success, bool record, const Error& error) {
      got.push_back(std::string(name) + (success ? " ok" : " error") + (record ? " record" : "") + " " +
                    std::to_string(error.Code()) + ":" + error.Message());
    };
    const size_t pendingBefore = NativeMethodCenter::PendingCount();
    center.FetchRoomList([&](Result<FetchRoomResponse> r) {
      note("rooms", r.IsSuccess(), r.response().has_value(), r.error());
    });
    // Has to be read before the next call, since back() gives only the latest identifier.
    const std::string roomsID = business->identifiers.back();
    center.FetchDeviceList({}, [&](Result<FetchDeviceResponse> r) {
      note("devices", r.IsSuccess(), r.response().has_value(), r.error());
    });
    const std::string devicesID = business->identifiers.back();
    center.SaveBuilding({}, [&](Result<SaveBuildingResponse> r) {
      note("save", r.IsSuccess(), r.response().has_value(), r.error());
    });
    const std::string saveID = business->identifiers.back();
    center.SetDeviceState({}, [&](Result<SetDeviceStateResponse> r) {
      note("move", r.IsSuccess(), r.response().has_value(), r.error());
    });
    const std::string moveID = business->identifiers.back();
    for (const std::string& id : {roomsID, devicesID, saveID, moveID}) {
      ok ? NativeMethodCenter::OnApiOk(nullEnvelope(id)) : NativeMethodCenter::OnApiError(nullEnvelope(id));
    }
    Drain();
    // Nothing follows the colon because the error message must be empty, for the failure as well
    // as the success.
    const char* tail = ok ? " ok 0:" : " error 0:";
    EXPECT_EQ(got, (std::vector<std::string>{std::string("rooms") + tail, std::string("devices") + tail,
                                             std::string("save") + tail, std::string("move") + tail}));
    EXPECT_EQ(NativeMethodCenter::PendingCount(), pendingBefore);
    EXPECT_EQ(events->Count("dropped, bad envelope"), 0u);
  }
}

// Null or wrong-typed fields inside an answer record keep their defaults; the answer succeeds.
TEST_F(CallProtocol, NullFieldsInsideAnswerRecordsKeepTheirDefaults) {
  std::vector<std::string> warnings;
  // The hook gets views, so emplace_back makes a string of each warning that lasts until the
  // comparison at the end.
  const int64_t hook = engine::AddLogHook([&warnings](std::string_view m, std::string_view, engine::LogType t) {
    if (t == engine::LogType::Warning) warnings.emplace_back(m);
  });
  std::optional<Result<FetchRoomResponse>> rooms;
  center.FetchRoomList([&](Result<FetchRoomResponse> r) { rooms = std::move(r); });
  NativeMethodCenter::OnApiOk(Ok(business->identifiers.back(),
                                 R"({"rooms":[{"roomName":null,"roomID":"R1"},{"roomName":"Hall","roomID":"R2"}]})"));
  std::optional<Result<FetchRobotMapResponse>> maps;
  center.FetchRobotMapList({"robot"}, [&](Result<FetchRobotMapResponse> r) { maps = std::move(r); });
  NativeMethodCenter::OnApiOk(Ok(business->identifiers.back(),
                                 R"({"maps":[{"mapID":"M","decorations":null,"resolution":null,"rooms":[{"roomID":"3"}]}]})"));
  std::optional<Result<FetchDeviceResponse>> devices;
  center.FetchDeviceList({}, [&](Result<FetchDeviceResponse> r) { devices = std::move(r); });
  NativeMethodCenter::OnApiOk(Ok(business->identifiers.back(), R"({"devices":null})"));
  std::optional<Result<FetchDeviceResponse>> oneDevice;
  center.FetchDeviceList({}, [&](Result<FetchDeviceResponse> r) { oneDevice = std::move(r); });
  NativeMethodCenter::OnApiOk(Ok(business->identifiers.back(),
                                 R"({"devices":[{"deviceID":"d1","nickName":null,"isSupportIoTCloud":null,"state":"on"}]})"));
  // One drain handles all four answers in arrival order, which is also the order in which the
  // warnings are expected below.
  Drain();

  ASSERT_TRUE(rooms && rooms->IsSuccess() && rooms->response());
  ASSERT_EQ(rooms->response()->rooms.size(), 2u);
  EXPECT_EQ(rooms->response()->rooms[0].roomName, "");
  EXPECT_EQ(rooms->response()->rooms[0].roomID, "R1");
  EXPECT_EQ(rooms->response()->rooms[1].roomName, "Hall");

  ASSERT_TRUE(maps && maps->IsSuccess() && maps->response());
  ASSERT_EQ(maps->response()->maps.size(), 1u);
  const NativeRobotMap& map = maps->response()->maps[0];
  EXPECT_EQ(map.mapID, "M");
  EXPECT_TRUE(map.decorations.empty());
  EXPECT_FLOAT_EQ(map.resolution, 50.0f) << "the record's own default";
  // The rooms are still read although two other keys of the same map were null: a bad key costs
  // only its own value.
  ASSERT_EQ(map.rooms.size(), 1u);

  ASSERT_TRUE(devices && devices->IsSuccess() && devices->response());
  EXPECT_TRUE(devices->response()->devices.empty());

  ASSERT_TRUE(oneDevice && oneDevice->IsSuccess() && oneDevice->response());
  ASSERT_EQ(oneDevice->response()->devices.size(), 1u);
  const NativeDevice& device = oneDevice->response()->devices[0];
  EXPECT_EQ(device.ID(), "d1");
  EXPECT_FALSE(device.nickName.has_value());
  EXPECT_TRUE(device.isSupportIoTCloud) << "the host record's constructor default";
  EXPECT_EQ(device.state, DeviceState::OFF_LINE);
  // Warnings within a record do not follow the order of the answer text: `resolution` is reported
  // before `decorations`, although the text has them the other way round.
  engine::RemoveLogHook(hook);
  // One warning per bad key, with its key path (a null optional text is just missing).
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "JSON read: rooms[0].roomName: expected a text; the default is kept",
                          "JSON read: maps[0].resolution: expected a number; the default is kept",
                          "JSON read: maps[0].decorations: expected an array; the default is kept",
                          "JSON read: devices: expected an array; the default is kept",
                          "JSON read: devices[0].isSupportIoTCloud: expected true or false; the default is kept",
                          "JSON read: devices[0].state: expected an integer; the default is kept",
                      }));
}

TEST_F(CallProtocol, EnvelopeThatDoesNotParseIsLoggedAndDroppedAndTheQueueGoesOn) {
  int runs = 0;
  // A failure adds 100 and a success 1, so the final 1 proves both that the callback ran once and
  // that it succeeded.
  center.RefreshData([&](Result<RefreshSate> r) { runs += r.IsSuccess() ? 1 : 100; });
  // Three ways to be unreadable: text that is not JSON, an identifier that is a number, and an
  // array in place of the object. The good answer after them must still get through.
  NativeMethodCenter::OnApiOk("{not an envelope");
  NativeMethodCenter::OnApiOk(R"({"identifier":5,"value":""})");
  NativeMethodCenter::OnApiError("[]");
  NativeMethodCenter::OnApiOk(Ok(business->identifiers.back(), R"({"hasExecuted":true})"));
  Drain();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(events->Count("dropped, bad envelope"), 3u);
}

TEST_F(CallProtocol, OnApiOkLogLine) {
  center.RefreshData([](Result<RefreshSate>) {});
  const std::string id = business->identifiers.back();
  const std::string text = Ok(id, "{}");
  NativeMethodCenter::OnApiOk(text);
  // Read before any drain, so the line has to be written as the answer comes in, not when the
  // callback runs.
  const auto logs = events->logs();
  EXPECT_EQ(logs.back().request.tag, "MethodCenter");
  // The raw envelope comes first, then the value and identifier taken out of it. The trailing
  // space is part of the expected line.
  EXPECT_EQ(logs.back().request.message, "NativeMethodCenter OnApiOk: " + text + " value:{} Identifier:" + id + " ");
  Drain();
}

TEST_F(CallProtocol, UnansweredCallsStayPending) {
  const size_t before = NativeMethodCenter::PendingCount();
  center.FetchRoomList([](Result<FetchRoomResponse>) {});
  center.FetchRoomList([](Result<FetchRoomResponse>) {});
  // Draining must not expire or drop a call, and two calls of the same operation count as two
  // entries.
  Drain();
  EXPECT_EQ(NativeMethodCenter::PendingCount(), before + 2);
}

TEST_F(CallProtocol, OnlyTheFirstBridgeRegisters) {
  NativeMethodCenter second;
  // The fixture's `center` already holds the registration. A second bridge must neither take it
  // over when activated nor, when deactivated, clear the instance or the router's receiver that
  // belong to the first.
  second.Activate();
  EXPECT_EQ(NativeMethodCenter::Instance(), &center);
  second.Deactivate();
  EXPECT_EQ(NativeMethodCenter::Instance(), &center);
  EXPECT_TRUE(engine::MessageRouter::Instance().HasReceiver("NativeMethodCenter"));
}

TEST(ResultMatch, Rules) {
  const auto ok = Result<RefreshSate>::Ok(RefreshSate{true, true, "m"});
  const auto failed = Result<RefreshSate>::Error(Error(3, "x"));
  // Keeps the callbacks that ran in order, with their argument, so an extra call of the wrong
  // branch would show as a second entry.
  std::vector<std::string> ran;
  auto onOk = [&](const RefreshSate& s) { ran.push_back("ok:" + s.msg); };
  auto onError = [&](const Error& e) { ran.push_back("error:" + e.Message()); };

  ok.Match(onOk, onError);
  failed.Match(onOk, onError);
  EXPECT_EQ(ran, (std::vector<std::string>{"ok:m", "error:x"}));

  // A success with a missing error callback runs the success callback, then raises.
  ran.clear();
  // A try block is used instead of EXPECT_THROW because the message of the exception is checked as
  // well.
  try {
    ok.Match(onOk, nullptr);
    FAIL() << "no throw";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Match callback is null!");
  }
  EXPECT_EQ(ran, std::vector<std::string>{"ok:m"});
  // The null callback is refused even when it belongs to the branch not taken: MatchOk raises on a
  // failure, and MatchError on a success.
  EXPECT_THROW(failed.MatchOk(nullptr), std::invalid_argument);
  EXPECT_THROW(ok.MatchError(nullptr), std::invalid_argument);
  EXPECT_TRUE(ok.IsSuccess() && !ok.IsFailure());
  EXPECT_TRUE(failed.IsFailure() && !failed.response());
}

TEST(CallbackPayloadForm, ValueIsCarriedAsAnEscapedString) {
  const std::string text = CallbackPayload::WrapValue("id-1", R"({"a":"b"})");
  // The value travels as a string inside the envelope, so its quotes are escaped once. Reading the
  // envelope back undoes that and gives the inner JSON text unchanged, ready to be parsed on its
  // own.
  EXPECT_EQ(text, R"({"identifier":"id-1","value":"{\"a\":\"b\"}"})");
  const auto back = CallbackPayload::FromJson(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Identifier(), "id-1");
  EXPECT_EQ(back->Value(), R"({"a":"b"})");
}

}  // namespace
}  // namespace quill::testing
