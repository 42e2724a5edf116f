/*
 * Keeps the device cache in step with the host by two paths, a fetch and a direct refresh, which
 * both end in Store. Store only adds or overwrites, so a device the host no longer lists stays
 * cached until a refresh with needClear. The location backup is separate from the cache and is
 * replaced whole.
 */
#include "services/native_device_list_fetcher.h"

#include "host/native_method_center.h"
#include "services/zent_logger.h"

namespace quill {

void NativeDeviceListFetcher::FetchDeviceList(std::function<void(Result<FetchDeviceResponse>)> callback,
                                              bool fromCacheOnly) {
  NativeMethodCenter* center = NativeMethodCenter::Instance();
  if (!center) {
    ZentLogger::LogError("NativeDeviceListFetcher FetchDeviceList: no bridge");
    if (callback) callback(Result<FetchDeviceResponse>::Error(Error(-1, "no bridge")));
    return;
  }
  FetchDeviceRequest request;
  request.fromCacheOnly = fromCacheOnly;
  // The lambda captures the map weakly and not `this`, so an answer that outlives the fetcher
  // skips the merge, logs 0 and still reaches the caller.
  std::weak_ptr<DeviceMap> cache = cachedDeviceMap_;
  center->FetchDeviceList(request, [cache, callback = std::move(callback)](Result<FetchDeviceResponse> result) {
    const std::shared_ptr<DeviceMap> map = cache.lock();
    if (map && result.IsSuccess() && result.response()) Store(*map, result.response()->devices);
    ZentLogger::LogFormat("NativeDeviceListFetcher cached count {0}", map ? map->size() : 0);
    // Comes after the merge so the callback finds the new records cached; `result` is moved from
    // here and must not be read afterwards.
    if (callback) callback(std::move(result));
  });
}

void NativeDeviceListFetcher::RefreshCachedDevices(const std::vector<NativeDevice>& allDevices, bool needClear) {
  if (needClear) cachedDeviceMap_->clear();
  Store(*cachedDeviceMap_, allDevices);
}

void NativeDeviceListFetcher::Store(DeviceMap& map, const std::vector<NativeDevice>& devices) {
  for (const NativeDevice& device : devices) {
    if (device.ID().empty()) continue;
    map.insert_or_assign(device.ID(), device);
  }
}

void NativeDeviceListFetcher::BackupLocationIDOfDevice(
    const std::vector<std::pair<std::string, std::string>>& deviceLocations) {
  backupLocationIDOfDeviceID.clear();
  for (const auto& [deviceId, locationId] : deviceLocations) backupLocationIDOfDeviceID.insert_or_assign(deviceId, locationId);
}

}  // namespace quill
