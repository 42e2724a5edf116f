// The module's copy of the host's device list: the newest host record of every device by ID, and
// the location each placed device had when the building was last set. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/host_call.h"
#include "host/host_records.h"
#include "host/native_device.h"

namespace quill {

class NativeDeviceListFetcher {
 public:
  // Asks the host for its device list; a success merges it into the cache (no record counts as
  // no devices), a failure leaves the cache as it is; both log the cache size and reach
  // `callback` (may be empty) unchanged. Without a registered bridge the callback gets a failure.
  void FetchDeviceList(std::function<void(Result<FetchDeviceResponse>)> callback, bool fromCacheOnly);

  // Stores host records by deviceID, emptying the cache first when `needClear`. Records without a
  // device ID are skipped; of two records with one ID the later wins.
  void RefreshCachedDevices(const std::vector<NativeDevice>& allDevices, bool needClear);

  // Replaces the backup with one (device ID, location ID) pair per placed device model; a later
  // pair with the same ID wins. The model side passes every placed device of the building.
  void BackupLocationIDOfDevice(const std::vector<std::pair<std::string, std::string>>& deviceLocations);

  const std::map<std::string, NativeDevice>& newestCacheDeviceMap() const { return *cachedDeviceMap_; }

  // Placed device ID to its location ID when the building was last set.
  std::map<std::string, std::string> backupLocationIDOfDeviceID;

 private:
  using DeviceMap = std::map<std::string, NativeDevice>;
  static void Store(DeviceMap& map, const std::vector<NativeDevice>& devices);
  // Shared with pending fetches, which hold it weakly: an answer that arrives after this fetcher
  // was replaced (the user changed) is not merged anywhere.
  std::shared_ptr<DeviceMap> cachedDeviceMap_ = std::make_shared<DeviceMap>();
};

}  // namespace quill
