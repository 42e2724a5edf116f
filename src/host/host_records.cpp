/*
 * Builds room lookup maps and picks the icon cache folder of a dashboard context.
 */
#include "host/host_records.h"

namespace quill {

std::map<std::string, NativeRoom> FetchRoomResponse::asLocationOfIDDictionary() const {
  std::map<std::string, NativeRoom> out;
  for (const NativeRoom& room : rooms) out.insert_or_assign(room.roomID, room);
  return out;
}

std::map<std::string, NativeRoom> FetchRoomResponse::asLocationOfNameDictionary() const {
  std::map<std::string, NativeRoom> out;
  for (const NativeRoom& room : rooms) out.insert_or_assign(room.roomName, room);
  return out;
}

std::filesystem::path DashboardContext::GetDeviceIconCacheDirectory() const {
  if (deviceIconCacheDirectory && !deviceIconCacheDirectory->empty()) return *deviceIconCacheDirectory;
  // The default folder is created on the way if needed; a path from the context is returned as it
  // stands, without being created.
  return NativeDevice::IconCacheDefaultDirectory();
}

}  // namespace quill
