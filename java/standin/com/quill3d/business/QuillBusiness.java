package com.quill3d.business;

/** Test stand-in of the host's command interface, as the module's receiver must implement it. */
public interface QuillBusiness {
    void setAllDeviceList(String identifier, String response);
    void setRoomList(String identifier, String response);
    void setRobotMapList(String identifier, String response);
    void setCreateRoom(String identifier, String roomName, String roomId);
    void filterDevice(int batchControlType, String location);
    void filterDevice(String[] deviceIds);
    void showAllDevices(boolean show);
    void updateDeviceState(String deviceInfo);
    void updateDeviceList(String[] deviceListInfo, boolean force);
    boolean onBackPressed();
    void editHouse();
    void removeDevice(String deviceId);
    void onFindNewDevice();
    void updateDashboardContext(String userInfo);
    void setStringLocalization(String stringData);
    void setUILuminanceMode(boolean isDarkMode);
    void SetRenderQuality(int level);
    void SetDeviceStatusMode(boolean isPad, boolean isLandscape);
}
