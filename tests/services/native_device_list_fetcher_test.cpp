// The host device list cache.
#include "host/host_fakes.h"
#include "services/native_device_list_fetcher.h"

namespace quill::testing {
namespace {

NativeDevice Device(const std::string& id, const std::string& name) {
  NativeDevice d;
  d.deviceID = id;
  d.nickName = name;
  return d;
}

// Flattens the cache to "id=name" texts in map order, so one comparison covers ids, names and
// order; a device with no nickname ends in a bare "=".
std::vector<std::string> Names(const NativeDeviceListFetcher& f) {
  std::vector<std::string> out;
  for (const auto& [id, d] : f.newestCacheDeviceMap()) out.push_back(id + "=" + d.nickName.value_or(""));
  return out;
}

class DeviceCache : public HostTest {};

TEST_F(DeviceCache, FetchMergesAndSkipsEmptyIds) {
  NativeDeviceListFetcher fetcher;
  // C is missing from the answer below and must still be there afterwards, which shows that a
  // fetch merges into the cache.
  fetcher.RefreshCachedDevices({Device("A", "old"), Device("C", "c")}, false);
  int runs = 0;
  fetcher.FetchDeviceList([&](Result<FetchDeviceResponse> r) {
    ++runs;
    EXPECT_TRUE(r.IsSuccess());
  }, true);
  // The second argument of the fetch travels as fromCacheOnly. The recorded identifier ties the
  // host's answer to this request.
  EXPECT_EQ(business->calls.back(), "fetchAllDeviceList|" + business->identifiers.back() + R"(|{"fromCacheOnly":true})");
  // Of the four devices, the one with an empty id and the one with no id are skipped. A is
  // overwritten and B added, and with the kept C the logged count is 3.
  NativeMethodCenter::OnApiOk(Ok(business->identifiers.back(),
                                 R"({"devices":[{"deviceID":"A","nickName":"new"},{"deviceID":"","nickName":"x"},)"
                                 R"({"nickName":"no id"},{"deviceID":"B","nickName":"b"}]})"));
  Drain();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Names(fetcher), (std::vector<std::string>{"A=new", "B=b", "C=c"}));
  EXPECT_TRUE(events->Contains("NativeDeviceListFetcher cached count 3"));
}

TEST_F(DeviceCache, ForcedRefreshAndLaterDuplicateWins) {
  NativeDeviceListFetcher fetcher;
  fetcher.RefreshCachedDevices({Device("A", "a"), Device("B", "b")}, false);
  // Passing true replaces the cache instead of merging, so B disappears; of the two entries for A
  // the later one stays.
  fetcher.RefreshCachedDevices({Device("A", "first"), Device("A", "second")}, true);
  EXPECT_EQ(Names(fetcher), std::vector<std::string>{"A=second"});
}

TEST_F(DeviceCache, FailureAndEmptyAnswersLeaveTheCache) {
  NativeDeviceListFetcher fetcher;
  fetcher.RefreshCachedDevices({Device("A", "a")}, false);
  std::vector<std::string> got;
  auto record = [&](Result<FetchDeviceResponse> r) { got.push_back(r.IsSuccess() ? "ok" : r.error().Message()); };
  fetcher.FetchDeviceList(record, false);
  NativeMethodCenter::OnApiError(Ok(business->identifiers.back(), R"({"code":1,"message":"offline"})"));
  fetcher.FetchDeviceList(record, false);
  // An empty answer text still counts as success, with no devices to merge.
  NativeMethodCenter::OnApiOk(Ok(business->identifiers.back(), ""));
  fetcher.FetchDeviceList(nullptr, false);  // a missing callback is fine
  NativeMethodCenter::OnApiOk(Ok(business->identifiers.back(), "{}"));
  Drain();
  EXPECT_EQ(got, (std::vector<std::string>{"offline", "ok"}));
  EXPECT_EQ(Names(fetcher), std::vector<std::string>{"A=a"});
  // The count is logged after all three answers, the failed one included.
  EXPECT_EQ(events->Count("NativeDeviceListFetcher cached count 1"), 3u);
}

TEST_F(DeviceCache, AnswerAfterTheFetcherWasReplacedIsHarmless) {
  auto fetcher = std::make_unique<NativeDeviceListFetcher>();
  int runs = 0;
  fetcher->FetchDeviceList([&](Result<FetchDeviceResponse>) { ++runs; }, false);
  // The request is still pending when its fetcher goes away. The answer must not reach into the
  // destroyed object, yet the caller's callback still runs once.
  fetcher.reset();  // the user changed
  NativeMethodCenter::OnApiOk(Ok(business->identifiers.back(), R"({"devices":[{"deviceID":"A"}]})"));
  Drain();
  EXPECT_EQ(runs, 1);
}

TEST_F(DeviceCache, BackupOfLocations) {
  NativeDeviceListFetcher fetcher;
  fetcher.backupLocationIDOfDeviceID["stale"] = "x";
  // The backup is rebuilt from the given pairs: "stale" is dropped, and for the repeated d1 the
  // later loc2 wins.
  fetcher.BackupLocationIDOfDevice({{"d1", "loc1"}, {"d2", "tmp"}, {"d1", "loc2"}});
  EXPECT_EQ(fetcher.backupLocationIDOfDeviceID,
            (std::map<std::string, std::string>{{"d1", "loc2"}, {"d2", "tmp"}}));
}

}  // namespace
}  // namespace quill::testing
