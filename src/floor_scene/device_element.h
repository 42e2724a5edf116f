// The icon of one placed device: flat in the 2D editor, a billboard in 3D. It shows the host's
// icon file for the device's state on a tinted disc, greys an offline device, marks a critical
// alarm red, adds a sub-icon (offline, charging, low battery) and a corner mark, a temperature and
// humidity text for sensors, a real scene light for lamps, and on/off buttons for groups. Taps and
// long presses in the main 3D view go to the host.
//
// Lamp light changes are reported through `lightChangedDelegate`, which the floor view owning the
// element sets, so a change reaches that floor view whichever one was enabled last. Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/light.h"
#include "engine/scene/physics.h"
#include "engine/scene/renderers.h"
#include "floor_scene/base_action_element.h"
#include "host/host_records.h"
#include "model/interactable_model.h"

namespace quill {

class DeviceModel;

// Grey of an offline icon, red of a critical alarm.
inline const engine::Color kDeviceOfflineTint{0.855f, 0.863f, 0.878f, 1};
inline const engine::Color kDeviceAlarmTint{0.98f, 0.216f, 0.216f, 0.75f};

// The corner mark sprite of a mark type; "" for none or an unknown value.
std::string CornerMarkSpriteName(CornerMarkType type);
// "<color=...>text</color>" in red above 0, blue below 0, green at 0.
std::string DeviceColorText(const std::string& text, float exceptionNum);
// The sensor text of a deviceData JSON; none when there is no data or it does not read (logged).
std::optional<std::string> SensorText(const std::string& nickName, const std::optional<std::string>& deviceData);
// Decimal text of a float, shortest form that reads back as the same float.
std::string ShortFloatText(float value);
// HSV (each 0..1, value unclamped) to RGB, alpha 1.
engine::Color HsvToRgbUnclamped(float h, float s, float v);

class DeviceElement final : public BaseActionElement, public ModelElement {
 public:
  DeviceElement();
  ~DeviceElement() override;

  // Moves on with every change that can alter which icon shows which device, in any floor view: a
  // device set on an icon, an icon parked, sent to be destroyed or freed. An index of the icons by
  // device ID is current while it reads what it read when the index was built.
  static uint64_t iconSetGeneration() { return iconSetGeneration_; }
  static void NoteIconSetChanged() { ++iconSetGeneration_; }
  // Moves on whenever an icon is shown or hidden (SetDeviceActive, or its object enabled or
  // disabled): a filter applied at one reading still holds for every icon at the same reading.
  static uint64_t iconActivityGeneration() { return iconActivityGeneration_; }

  std::weak_ptr<const engine::LifeToken> token() const override { return engine::Lifetime::token(); }
  void SetNeedsLayout() override { SetNeedUpdate(false); }

  const std::shared_ptr<DeviceModel>& device() const { return _device; }
  void setDevice(std::shared_ptr<DeviceModel> device);
  // True while the icon is being dragged in from the pick menu.
  bool isHoldOnByMenu = false;

  // ---- Template fields
  engine::SceneObject* btnLayout = nullptr;
  engine::SceneObject* btnOn = nullptr;
  engine::SceneObject* btnOff = nullptr;
  engine::SceneObject* iconRoot = nullptr;
  engine::SceneObject* iconCanvas = nullptr;
  engine::SceneObject* subIcon = nullptr;
  engine::SceneObject* cornerMarkIcon = nullptr;
  engine::SceneObject* titleText = nullptr;
  engine::SceneObject* NameIcon = nullptr;
  float deviceIconSize = 1;
  // The floor view's object the lamp light is made under.
  engine::SceneObject* floor = nullptr;
  // Told of every lamp light switched on or off (set by the owning floor view).
  std::function<void(DeviceElement* element, bool isOn)> lightChangedDelegate;

  const std::string colorBulue = "<color=#0b9dffff>";
  const std::string colorRed = "<color=#fa3737ff>";
  const std::string colorGreen = "<color=#00b25eff>";

  DeviceState previewState() const { return _previewState; }
  void setPreviewState(DeviceState state) { _previewState = state; }

  // ---- Operations
  void Translate(engine::Vector2 translate);
  void SetCenter(engine::Vector2 center);
  void UpdateSate(const NativeDevice& deviceInfo, bool needCheck);
  void SetDeviceActive(bool active);
  void SetDeviceNameActive(bool isActive);
  void DestoryDevice();
  void OnPreviewModeChanged(BuildingPreviewMode previewMode);
  bool HasLightOn() const;
  bool isEdittingDevice() const;
  void UpdateIcon();
  void UpdateParams();
  void ClickGroupBtn(bool isOn);

  // ---- Slots
  bool CanHandlePanGesture() override { return true; }
  engine::Rect GetRect() override;
  bool shouldRegisterFingerEvents() const override { return true; }
  void OnTouchOther(const engine::ScreenQuery& query, engine::Finger& finger) override;
  bool OnChildClick(const engine::ScreenQuery& query, engine::Finger& finger) override;
  bool OnChildLongPress(const engine::ScreenQuery& query, engine::Finger& finger) override;
  void LazyUpdate() override;
  void SelfFingerTaped() override;
  void SelfFingerLongPressed() override;
  void SelfSelectDidChange(bool isSelected) override { SetNeedUpdate(false); }

  // ---- Read accessors
  engine::SpriteRenderer* iconRootImage() const { return iconRootImage_.get(); }
  engine::SpriteRenderer* iconCanvasImage() const { return iconCanvasImage_.get(); }
  engine::SpriteRenderer* subIconImage() const { return subIconImage_.get(); }
  engine::SpriteRenderer* cornerMarkIconImage() const { return cornerMarkIconImage_.get(); }
  engine::TextMesh* sensorTestMesh() const { return sensorTestMesh_.get(); }
  engine::TextMesh* nameLabel() const { return _deiveName.get(); }
  engine::SceneObject* gameLight() const { return gameLight_.get(); }
  engine::Light* lightComponent() const { return lightComponent_.get(); }
  // The sprite names chosen for the sub-icon and the corner mark at the last UpdateIcon ("" none).
  const std::string& subIconName() const { return subIconName_; }
  const std::string& cornerMarkName() const { return cornerMarkName_; }
  // The icon file asked for at the last picture change.
  const std::optional<std::string>& iconPath() const { return iconPath_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static inline uint64_t iconSetGeneration_ = 0;
  static inline uint64_t iconActivityGeneration_ = 0;

  // Finds the images and the text on the template's objects (once they are set).
  void LookUpParts();
  const NativeDevice* record() const;
  void UpdateSensor();
  void UpdateLight();
  void CreateLight();
  void DestroyLight();
  void UpdateLightActive(BuildingPreviewMode previewMode, DeviceState state);
  void ShowPicture(DeviceState state);
  void CentreOnCanvas(engine::SpriteRenderer* icon);
  void SwitchLight(bool lighting);
  void SendAnalytics(bool isLongPress);
  InteractiveDevice Request(DeviceState state) const;
  void SetDirectChildrenActive(bool active);

  std::shared_ptr<DeviceModel> _device;
  DeviceState _previewState = DeviceState::ON;
  engine::Ref<engine::SpriteRenderer> iconRootImage_, iconCanvasImage_, subIconImage_, cornerMarkIconImage_;
  engine::Ref<engine::TextMesh> sensorTestMesh_, _deiveName;
  bool nameLooked_ = false;
  bool partsFound_ = false;
  engine::Vector3 iconCanvasOrigin_;
  engine::Ref<engine::SceneObject> gameLight_;
  engine::Ref<engine::Light> lightComponent_;
  std::string subIconName_, cornerMarkName_;
  std::optional<std::string> iconPath_;
  bool missingIconLogged_ = false;
  // The picture last found for a state, kept while the record's icon fields stay the same: finding
  // it asks for the icon folder and the disk, and state updates come for every device at once.
  struct PictureCache {
    bool useOff = false;
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::string path;
    std::shared_ptr<engine::Sprite> sprite;
  };
  std::optional<PictureCache> pictures_[2];
};

}  // namespace quill
