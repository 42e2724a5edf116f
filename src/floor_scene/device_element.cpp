/*
 * Draws one smart-home device as an icon on the plan and in the 3D views, with its state marks,
 * sensor reading and, for lamps, a light in the scene. LazyUpdate places the icon and hands the
 * model's record to UpdateSate, which refreshes the picture and marks before the text or light.
 * The light hangs under the floor, not under the icon, so hiding or destroying the icon has to
 * deal with it separately. Taps in the interactable view become requests to the host and leave the
 * record alone; in the preview they flip a local on/off state. Most methods reread the record
 * through record(), which is null without a model.
 */
#include "floor_scene/device_element.h"

#include <charconv>
#include <cmath>

#include "engine/base/json_record.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_displayer.h"
#include "host/multi_platform_api.h"
#include "host/native_method_center.h"
#include "model/device_model.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "services/user_cache.h"
#include "services/zent_logger.h"

namespace quill {

using engine::Vector2;
using engine::Vector3;

namespace {

IPlanController* Ctrl() { return IPlanController::instance(); }
// Without a controller everything counts as the plan, so taps and lights stay off.
BuildingPreviewMode Mode() { return Ctrl() ? Ctrl()->previewMode() : BuildingPreviewMode::Preview2D; }
bool Is2D() { return Mode() == BuildingPreviewMode::Preview2D; }
bool IsMain3D() { return Mode() == BuildingPreviewMode::Preview3DInteractable; }
bool IsPreview() { return Mode() == BuildingPreviewMode::Preview3D; }

// deviceData as a record; none for an empty text (or JSON null), `error` set when it does not read.
template <class T>
std::optional<T> ReadData(const std::optional<std::string>& data, std::string& error) {
  // Nothing to read gives nullopt with `error` untouched; callers tell this from a failed read by
  // the error text alone.
  if (!data || data->empty() || *data == "null") return std::nullopt;
  T out;
  if (!engine::json::FromJson(*data, out, &error)) {
    // The parser may fail without a message; the filler keeps that failure from passing for
    // missing data.
    if (error.empty()) error = "unreadable";
    return std::nullopt;
  }
  return out;
}

std::string Name(const NativeDevice& r) { return r.nickName.value_or(""); }

}  // namespace

std::string CornerMarkSpriteName(CornerMarkType type) {
  // An empty name means no mark, and UpdateIcon then hides the corner object.
  switch (type) {
    case CornerMarkType::Remote: return "icon_hubDevice";
    case CornerMarkType::BlueToothError: return "bluetoothError";
    case CornerMarkType::BlueToothOffline: return "bluetoothOffline";
    case CornerMarkType::BlueToothConnecting: return "bluetoothConnecting";
    case CornerMarkType::BlueTooth: return "bluetoothNormal";
    case CornerMarkType::Matter: return "MatterCornerMark";
    default: return "";
  }
}

std::string ShortFloatText(float value) {
  char buffer[48];
  // Writes the shortest digits that read back as the same float, whatever the locale: 21.5 gives
  // "21.5", not "21.500000". The buffer is longer than any float needs in this form.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string DeviceColorText(const std::string& text, float exceptionNum) {
  // Above zero is red, below zero blue; zero is green, and so is NaN, which fails both
  // comparisons.
  const char* tag = exceptionNum > 0 ? "<color=#fa3737ff>" : exceptionNum < 0 ? "<color=#0b9dffff>" : "<color=#00b25eff>";
  return tag + text + "</color>";
}

std::optional<std::string> SensorText(const std::string& nickName, const std::optional<std::string>& deviceData) {
  // Null tells the caller there is no reading. A record that reads but supports neither quantity
  // gives an empty string instead.
  std::string error;
  const std::optional<DataOfSensor> data = ReadData<DataOfSensor>(deviceData, error);
  if (!error.empty()) {
    ZentLogger::LogError("Parse sensor err, device:" + nickName + ",data: " + LogPayload(deviceData.value_or("")).ToString());
    return std::nullopt;
  }
  if (!data) {
    ZentLogger::Log("No Sensor data, device:" + nickName + ", data: " + LogPayload(deviceData.value_or("")).ToString());
    return std::nullopt;
  }
  std::string temperature, humidity;
  if (data->supportTemperature) {
    // Values that are not finite, or at -500 and below, show as "--" while keeping the unit and
    // the exception colour.
    const std::string value = std::isfinite(data->temperature) && data->temperature > -500 ? ShortFloatText(data->temperature) : "--";
    temperature = DeviceColorText(value + (data->temperatureType == TemperatureType::Fahrenheit ? "℉" : "℃"), data->temperatureException);
  }
  if (data->supportHumidity) {
    // In single precision: 0.45 reads "45", not 45.00000000000001.
    const float percent = data->humidity * 100.0f;
    // Humidity arrives as a fraction, and exactly 0 is treated as no reading: it shows "--%", not
    // "0%".
    const std::string value = std::isfinite(percent) && data->humidity > 0 ? ShortFloatText(percent) + "%" : "--%";
    humidity = DeviceColorText(value, data->humidityException);
  }
  // Past this line at least one of the two is empty, so joining them needs no space.
  if (!temperature.empty() && !humidity.empty()) return temperature + " " + humidity;
  return temperature + humidity;
}

// Value is left unclamped, so colours brighter than 1 can come out. Example: h 0.25, s 1, v 1
// gives sector 1.5, so i is 1, f is 0.5, q is 0.5 and p is 0, and the result is (0.5, 1, 0).
engine::Color HsvToRgbUnclamped(float h, float s, float v) {
  if (!std::isfinite(h)) h = 0;
  // Hue wraps round: 1.25 becomes 0.25 and -0.25 becomes 0.75.
  h = h - std::floor(h);
  s = std::isfinite(s) ? std::clamp(s, 0.0f, 1.0f) : 0;
  if (!std::isfinite(v)) v = 0;
  const float sector = h * 6;
  // A tiny negative hue can round up to exactly 1 in the wrap above, giving sector 6; the
  // remainder brings it back to 0.
  const int i = static_cast<int>(std::floor(sector)) % 6;
  const float f = sector - std::floor(sector);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

DeviceElement::DeviceElement() { setCanSelect(true); }

// Counts as a change of the icon set however the element ends, not just through DestoryDevice.
DeviceElement::~DeviceElement() { NoteIconSetChanged(); }

// Points into the model's own record, so a merge in UpdateSate is visible through it at once. It
// must not be kept across setDevice.
const NativeDevice* DeviceElement::record() const { return _device ? &_device->deviceInfo() : nullptr; }

void DeviceElement::setDevice(std::shared_ptr<DeviceModel> device) {
  NoteIconSetChanged();  // also for the same model: an icon back from the pool shows it again
  // The pictures and the log flag belong to the previous device and are dropped with it. For the
  // same model they stay, which spares the file lookups.
  if (device != _device) {
    _device = std::move(device);
    missingIconLogged_ = false;
    pictures_[0].reset();
    pictures_[1].reset();
    if (_device) _device->bindingElement() = engine::Ref<ModelElement>(this);
  }
  SetNeedUpdate(true);
}

void DeviceElement::Awake() {
  BaseActionElement::Awake();
  LookUpParts();
}

void DeviceElement::LookUpParts() {
  // The flag stays false while none of the parts is assigned, so a call that comes before the
  // template has filled the fields costs nothing and a later one tries again.
  if (partsFound_) return;
  partsFound_ = iconRoot || iconCanvas || subIcon || cornerMarkIcon || titleText;
  auto find = [](engine::SceneObject* o) { return o ? o->GetComponent<engine::SpriteRenderer>() : nullptr; };
  iconRootImage_ = find(iconRoot);
  iconCanvasImage_ = find(iconCanvas);
  subIconImage_ = find(subIcon);
  cornerMarkIconImage_ = find(cornerMarkIcon);
  if (titleText) sensorTestMesh_ = titleText->GetComponent<engine::TextMesh>();
  // Taken once, before CentreOnCanvas first moves the canvas. Reading it again later would add
  // each shift to the one before.
  if (iconCanvas) iconCanvasOrigin_ = iconCanvas->transform().localPosition();
}

void DeviceElement::Start() {
  LookUpParts();
  // The parts stay hidden until LazyUpdate has placed and filled them.
  SetDirectChildrenActive(false);
}

void DeviceElement::OnEnable() {
  // Enabling and disabling both raise the counter, so a number remembered from earlier shows that
  // visibility has changed since.
  ++iconActivityGeneration_;
  BaseActionElement::OnEnable();
}

void DeviceElement::OnDisable() {
  ++iconActivityGeneration_;
  BaseActionElement::OnDisable();
}

void DeviceElement::OnDestroy() {
  // The light is a child of the floor and would otherwise stay lit after the icon is gone.
  DestroyLight();
  BaseActionElement::OnDestroy();
}

void DeviceElement::SetDirectChildrenActive(bool active) {
  for (engine::SceneObject* child : gameObject().children()) child->SetActive(active);
}

void DeviceElement::Translate(Vector2 translate) {
  if (_device) _device->Translate(translate);
  SetNeedUpdate(false);
}

void DeviceElement::SetCenter(Vector2 center) {
  // Shifts under 1e-5 units are not written, so placing a device where it already stands does not
  // count as a change of its model.
  if (_device && (_device->center() - center).sqrMagnitude() >= 1e-10f) _device->ChangePosition(center);
  SetNeedUpdate(false);
}

engine::Rect DeviceElement::GetRect() {
  engine::MeshCollider* collider = gameObject().GetComponent<engine::MeshCollider>();
  if (!collider) return BaseActionElement::GetRect();
  const Vector3 e = collider->bounds().extents;
  // A world position; the valid area is one of model points.
  const FloorDisplayer* view = gameObject().GetComponentInParent<FloorDisplayer>();
  const Vector3 p = view ? view->WorldToModel(transform().position()) : transform().position();
  // Extents are half sizes: centre (3, 2) with extents of 0.4 gives a corner at (2.6, 1.6) and
  // sides of 0.8.
  return {p.x - e.x, p.z - e.z, 2 * e.x, 2 * e.z};
}

bool DeviceElement::isEdittingDevice() const { return Ctrl() && Ctrl()->editTarget() == EditTarget::Device; }

void DeviceElement::LazyUpdate() {
  if (!_device) return;
  const Vector2 c = _device->center();
  const bool sensor = _device->type() == DeviceType::Sensor;
  if (Is2D()) {
    // The larger height puts a selected icon over its neighbours when seen from above.
    transform().SetLocalPosition({c.x, isSelected() ? 3.2f : 2.4f, c.y});
    const float zoom = Ctrl() ? Ctrl()->floor2DScale() : 1.0f;
    // The tiny exponent makes the size nearly independent of zoom: at zoom 4 the factor is about
    // 1.0014. A zoom of zero or less is taken as 1, as a zero would collapse the icon.
    const float scale = deviceIconSize * std::pow(zoom > 0 ? zoom : 1.0f, 0.001f);
    transform().SetLocalScale({scale, scale, scale});
    transform().SetLocalEulerAngles({90, 0, 0});
    if (sensor && titleText) titleText->SetActive(false);
  } else {
    transform().SetLocalPosition({c.x, DeviceModel::height, c.y});
    if (sensor && titleText) titleText->SetActive(true);
  }
  UpdateSate(_device->deviceInfo(), false);
  SetDirectChildrenActive(true);
}

void DeviceElement::UpdateSate(const NativeDevice& deviceInfo, bool) {
  if (!_device) return;
  // The model's record is merged in place: the element shows what the host sent last.
  if (&deviceInfo != &_device->deviceInfo()) _device->UpdateDeviceInfo(deviceInfo);
  // Must run before UpdateParams: UpdateLight relies on the picture being up to date and does not
  // draw it again.
  UpdateIcon();
  UpdateParams();
  SetNeedUpdate(false);
}

void DeviceElement::UpdateIcon() {
  LookUpParts();
  const NativeDevice* r = record();
  if (!r) return;
  engine::SpriteRenderer* root = iconRootImage_.get();
  engine::Color tint = engine::Color::white;
  switch (r->state) {
    // The preview shows offline devices like working ones, so the grey-out is left off there.
    case DeviceState::OFF_LINE: tint = IsPreview() ? engine::Color::white : kDeviceOfflineTint; break;
    case DeviceState::OFF:
    case DeviceState::ON: break;
    default:
      ZentLogger::LogError("DeviceElement unknown state");
      tint = kDeviceOfflineTint;
  }
  subIconName_.clear();
  // One mark at a time: offline hides the battery state, and charging wins over a low battery.
  if (r->state == DeviceState::OFF_LINE && !IsPreview()) {
    subIconName_ = "offline_Icon";
  } else if (r->batteryInfo) {
    if (r->batteryInfo->isCharging) subIconName_ = "icon_charging";
    else if (r->batteryInfo->isLowBattery) subIconName_ = "icon_low_battery";
  }
  // Comes after the state tint so that a critical alarm shows on an offline device too.
  if (r->alarm == AlarmState::Critical) tint = kDeviceAlarmTint;

  // The real state's picture appears in the interactable view; the plan and the preview show the
  // on picture.
  ShowPicture(IsMain3D() ? r->state : DeviceState::ON);

  // While devices are arranged on the plan, icons are shown plain. This has to follow the alarm
  // test, since it removes that tint as well.
  if (Is2D() && isEdittingDevice()) {
    subIconName_.clear();
    tint = engine::Color::white;
  }
  if (root) root->color = tint;
  if (subIcon) {
    if (engine::SpriteRenderer* image = subIconImage_.get(); image && !subIconName_.empty())
      image->sprite = ResourceGetter::LoadSprite(subIconName_);
    subIcon->SetActive(!subIconName_.empty());
  }
  if (engine::SpriteRenderer* icon = iconCanvasImage_.get()) {
    const float side = _device->type() == DeviceType::Group ? 0.65f : 0.8f;
    icon->size = {side, side};
    // ShowPicture centred the icon for its previous size; the shift depends on the drawn size, so
    // it is worked out again.
    CentreOnCanvas(icon);
  }
  cornerMarkName_ = CornerMarkSpriteName(r->cornerMarkType);
  if (cornerMarkIcon) {
    if (engine::SpriteRenderer* image = cornerMarkIconImage_.get(); image && !cornerMarkName_.empty())
      image->sprite = ResourceGetter::LoadSprite(cornerMarkName_);
    cornerMarkIcon->SetActive(!cornerMarkName_.empty());
  }
}

void DeviceElement::ShowPicture(DeviceState state) {
  const NativeDevice* r = record();
  if (!r) return;
  // As the record picks its file: the off picture for OFF and OFF_LINE unless a group.
  const bool useOff = (state == DeviceState::OFF_LINE || state == DeviceState::OFF) && r->deviceType != DeviceType::Group;
  const std::optional<std::string>& name = useOff ? r->iconOff : r->iconOn;
  // One slot for the on picture and one for the off picture, so switching back and forth does not
  // look up the path each time.
  std::optional<PictureCache>& cached = pictures_[useOff ? 1 : 0];
  // An entry holds as long as the record names the same file with the same tag; a change in either
  // looks the path up afresh.
  if (!(cached && cached->name == name && cached->tag == r->iconTag)) {
    cached.reset();
    const std::optional<std::filesystem::path> path = r->GetStatusIconPath(state);
    if (!path || path->empty()) {
      // Once per device: a device without a picture would otherwise log on every state update.
      if (!missingIconLogged_) ZentLogger::Log("DeviceElement not exist cache file, deviceID: " + r->ID());
      missingIconLogged_ = true;
      // The icon keeps whatever sprite it had; the emptied slot makes the next update look again.
      return;
    }
    cached = PictureCache{useOff, name, r->iconTag, path->string(), nullptr};
  }
  // Cleared once a path is known, so a picture lost later is logged again.
  missingIconLogged_ = false;
  iconPath_ = cached->path;
  if (engine::SpriteRenderer* icon = iconCanvasImage_.get()) {
    // A file the host has not written yet is looked for again on the next update.
    if (!cached->sprite) cached->sprite = ResourceManager::sharedInstance().GetDeviceIcon(iconPath_, r->iconTag);
    icon->sprite = cached->sprite;
    CentreOnCanvas(icon);
  }
}

void DeviceElement::CentreOnCanvas(engine::SpriteRenderer* icon) {
  // Host pictures are cut with their pivot at a corner; the icon is drawn round the canvas's
  // centre whatever the cut.
  const engine::Vector2 pivot = icon->sprite ? icon->sprite->pivot : engine::Vector2{0.5f, 0.5f};
  // The shift is the pivot's distance from the middle times the drawn size: pivot (0, 0) at size
  // 0.8 moves the icon by -0.4 on both axes. It starts from the recorded origin, so repeated calls
  // give the same place.
  const engine::Vector2 size = icon->drawnSize();
  icon->transform().SetLocalPosition(
      {iconCanvasOrigin_.x + (pivot.x - 0.5f) * size.x, iconCanvasOrigin_.y + (pivot.y - 0.5f) * size.y, iconCanvasOrigin_.z});
}

void DeviceElement::UpdateParams() {
  LookUpParts();
  const NativeDevice* r = record();
  if (!r) return;
  if (r->deviceType == DeviceType::Sensor) {
    // Emptied first, so data that is missing or does not read leaves a blank and not the previous
    // reading.
    if (engine::TextMesh* text = sensorTestMesh_.get()) text->text.clear();
    const std::optional<std::string> sensor = SensorText(Name(*r), r->deviceData);
    if (engine::TextMesh* text = sensorTestMesh_.get(); text && sensor) text->text = *sensor;
  } else if (r->batchControlType == BatchControlType::Light) {
    // Chosen by batchControlType and not by deviceType, so a group of lamps gets a light as well.
    UpdateLight();
  }
  // Also covers a record that stops being a lamp: its light goes at the next update.
  if (r->batchControlType != BatchControlType::Light) DestroyLight();
}

void DeviceElement::UpdateLight() {
  const NativeDevice* r = record();
  std::optional<DataOfLight> light;
  if (r->deviceData && !r->deviceData->empty()) {
    // State updates resend the same light data for every lamp; it is read again only when it
    // changed (a text that does not read logs again on every update, as when it was first met).
    if (!lightData_ || lightData_->text != *r->deviceData) {
      std::string error;
      light = ReadData<DataOfLight>(r->deviceData, error);
      // The outcome is kept with its source text, failures included, so the same text is never
      // parsed twice in a row.
      lightData_ = LightDataCache{*r->deviceData, light, std::move(error)};
    } else {
      light = lightData_->light;
    }
    if (!lightData_->error.empty()) ZentLogger::LogError("ParesLightData err:" + lightData_->error);
  }
  // Returns before a light would be created for a device that gives no light.
  if (light && light->noLighting) return;
  // Written as a negation so that a NaN brightness counts as plain too. A plain lamp keeps the
  // colour its light already has and gets the fixed point settings below.
  const bool plain = !light || !(light->colorB > 0);
  // Either reference can go empty when its object is destroyed elsewhere, so both are checked.
  if (!gameLight_ || !lightComponent_) {
    ZentLogger::Log("UpdateLight gameLight is Null:" + Name(*r));
    CreateLight();
  }
  // UpdateIcon has just shown the picture this light shows.
  UpdateLightActive(Mode(), r->state, false);
  engine::Light* l = lightComponent_.get();
  // The reference is read again after CreateLight and may still be empty.
  if (!l) return;
  const Vector2 c = _device->center();
  gameLight_->transform().SetLocalPosition({c.x, IPlanController::wallsHeight, c.y});
  if (plain) {
    l->type = engine::LightType::Point;
    l->range = 15;
    l->intensity = 1.2f;
    return;
  }
  // An infinite brightness passes the test for plain above; it is taken as 0 here, which gives
  // black.
  const float b = std::isfinite(light->colorB) ? light->colorB : 0;
  // The logarithm lifts dim settings: brightness 0.1 gives ln(4) * 0.29, about 0.40, while 1 gives
  // ln(31) * 0.29, just under 1.
  l->color = HsvToRgbUnclamped(light->colorH, light->colorS, std::log(30 * b + 1) * 0.29062476641927587f);
  if (light->lightType == LightType::SpotLight) {
    l->type = engine::LightType::Spot;
    l->range = 4;
    l->intensity = 3;
    l->spotAngle = 30;
    l->shadowStrength = 0.7f;
  } else {
    l->type = engine::LightType::Point;
    l->range = 15;
    l->intensity = 1.2f;
  }
}

void DeviceElement::CreateLight() {
  const NativeDevice* r = record();
  ZentLogger::Log("CreateLight:" + Name(*r));
  if (gameLight_ && lightComponent_) return;
  // Reached with an object whose Light component is gone: the remains are removed before a new
  // pair is made.
  if (engine::SceneObject* old = gameLight_.get()) scene().Destroy(old);
  engine::SceneObject& o = scene().CreateObject("Light_" + Name(*r), floor);
  engine::Light& l = o.AddComponent<engine::Light>();
  l.type = engine::LightType::Point;
  l.range = 12;
  l.intensity = 1;
  // The warm colour a plain lamp goes on showing; UpdateLight replaces it when the data carries a
  // brightness above zero. The range, intensity and position set here are starting values that it
  // overwrites.
  l.color = {1, 0.7822f, 0.43f, 1};
  l.shadows = engine::LightShadows::Hard;
  l.shadowStrength = 1;
  l.shadowBias = 0;
  o.transform().SetEulerAngles({90, 0, 0});
  const Vector2 c = _device->center();
  o.transform().SetLocalPosition({c.x, 2, c.y});
  gameLight_ = &o;
  lightComponent_ = &l;
  // Listeners hear of the new light as lit; UpdateLight then applies the real state, and
  // SwitchLight reports it if that turns the light off.
  if (lightChangedDelegate) lightChangedDelegate(this, true);
}

void DeviceElement::DestroyLight() {
  if (engine::SceneObject* o = gameLight_.get()) scene().Destroy(o);
  // The references are dropped at once, so a following UpdateLight builds a new light and does not
  // touch the one being destroyed.
  gameLight_.reset();
  lightComponent_.reset();
}

void DeviceElement::SwitchLight(bool lighting) {
  engine::SceneObject* o = gameLight_.get();
  // Listeners are told of real changes only; asking for the current state again is silent.
  if (!o || o->activeSelf() == lighting) return;
  o->SetActive(lighting);
  if (lightChangedDelegate) lightChangedDelegate(this, lighting);
}

void DeviceElement::UpdateLightActive(BuildingPreviewMode previewMode, DeviceState state, bool showPicture) {
  // Without a light the picture is left alone too, even when showPicture is set.
  if (!gameLight_) return;
  bool lighting;
  DeviceState picture;
  if (previewMode == BuildingPreviewMode::Preview3DInteractable) {
    // In the interactable view the light follows the device's real state, as long as the icon is
    // enabled.
    lighting = state == DeviceState::ON && isActiveAndEnabled();
    picture = state;
  } else {
    // In the preview the light follows the local toggle, and just while devices are being edited.
    // On the plan this comes out false, so lamps are dark there.
    lighting = previewMode == BuildingPreviewMode::Preview3D && isActiveAndEnabled() && isEdittingDevice() &&
               _previewState == DeviceState::ON;
    picture = DeviceState::ON;
  }
  if (showPicture) ShowPicture(picture);
  SwitchLight(lighting);
}

bool DeviceElement::HasLightOn() const {
  const engine::SceneObject* o = gameLight_.get();
  return o && o->activeSelf();
}

void DeviceElement::OnPreviewModeChanged(BuildingPreviewMode previewMode) {
  const NativeDevice* r = record();
  if (!r || r->batchControlType != BatchControlType::Light) return;
  // Each change of view forgets the toggles made in the preview: lamps start out lit again.
  _previewState = DeviceState::ON;
  UpdateLightActive(previewMode, r->state);
}

void DeviceElement::SetDeviceActive(bool active) {
  const NativeDevice* r = record();
  ZentLogger::LogFormat("SetDeviceActive:{0}, {1}", active ? "True" : "False", r ? Name(*r) : "");
  if (gameObject().activeSelf() == active) return;
  ++iconActivityGeneration_;  // also under a hidden parent, where no enable or disable follows
  gameObject().SetActive(active);
  // The light is not below this object, so hiding the icon does not hide it. In the interactable
  // view it goes out with the icon and comes back if the device is on.
  if (r && r->batchControlType == BatchControlType::Light && gameLight_) {
    const bool lighting = IsMain3D() ? active && r->state == DeviceState::ON : IsPreview() && _previewState == DeviceState::ON;
    SwitchLight(lighting);
  }
}

void DeviceElement::SetDeviceNameActive(bool isActive) {
  if (!NameIcon) return;
  NameIcon->SetActive(isActive);
  if (!isActive) return;
  if (!nameLooked_) {
    // Set before the search, so a name plate without a label is searched once and not at every
    // showing.
    nameLooked_ = true;
    _deiveName = NameIcon->GetComponentInChildren<engine::TextMesh>(true);
  }
  if (engine::TextMesh* label = _deiveName.get()) {
    // Host text: tags in a nickname are shown as typed.
    label->richText = false;
    label->text = record() ? Name(*record()) : "";
    // Read on the plan of the theme shown now (dark text on the dark plan would not).
    label->color = ResourceManager::sharedInstance().normalTextColor();
  }
}

void DeviceElement::DestoryDevice() {
  NoteIconSetChanged();
  // OnDestroy does this again without harm, as the references are already empty by then.
  DestroyLight();
  scene().Destroy(&gameObject());
}

// `state` is what the host is told, and its meaning depends on the caller: a tap sends the state
// the device has now, a group button the state that is wanted. Without a record the ID is empty.
InteractiveDevice DeviceElement::Request(DeviceState state) const {
  const NativeDevice* r = record();
  return {r ? r->ID() : "", r ? r->deviceType : DeviceType::Unkonw, state};
}

void DeviceElement::SendAnalytics(bool isLongPress) {
  const NativeDevice* r = record();
  const std::string mode = _device && _device->type() == DeviceType::Group ? "group" : (r ? r->SafeDeviceMIC() : "");
  if (const auto events = MultiPlatformApiFactory::GetEngineBaseEventApi())
    events->ZentFIRAnalyticsQuill("3D_Dashboard", "device_operat_click", {{"isLongPress", isLongPress}, {"mode", mode}});
}

void DeviceElement::SelfFingerTaped() {
  const NativeDevice* r = record();
  if (!r || Is2D()) return;
  ZentLogger::Log("onClick: " + Name(*r));
  NativeMethodCenter* host = NativeMethodCenter::Instance();
  if (r->deviceType == DeviceType::Group) {
    if (r->state != DeviceState::OFF_LINE) {
      // A group that is online sends nothing on a tap; it opens or closes its on and off buttons,
      // and ClickGroupBtn sends the request.
      if (btnLayout) btnLayout->SetActive(!btnLayout->activeSelf());
      return;
    }
    // An offline group asks the host for its device list, in any 3D view.
    const InteractiveDevice request = Request(DeviceState::OFF_LINE);
    SendAnalytics(false);
    if (host) host->OnIconLongClick(request);
    return;
  }
  if (IsMain3D()) {
    // Built before the calls below, so it carries the state the device had at the moment of the
    // tap.
    const InteractiveDevice request = Request(r->state);
    if (IPlanEditor* editor = Ctrl() ? Ctrl()->CurrentFloor2DEditor() : nullptr) editor->destroyAllBubble();
    SendAnalytics(false);
    // A light whose data says noLighting shows a guide bubble in place of the click, until the
    // cached key reads 1. Data that does not read skips the guide and the click goes to the host
    // as usual.
    if (r->deviceType == DeviceType::Light && r->deviceData && !r->deviceData->empty() && Ctrl() &&
        Ctrl()->userCache().IntForKey(UserCache::cacheKeyShownVrexDeviceGuideToast) != 1) {
      std::string error;
      const std::optional<DataOfLight> light = ReadData<DataOfLight>(r->deviceData, error);
      if (light && light->noLighting) {
        if (IPlanEditor* editor = Ctrl()->CurrentFloor2DEditor()) editor->ShowBottomToastUserGuideBubble();
        return;
      }
    }
    if (host) host->OnIconClick(request);
    return;
  }
  if (IsPreview() && gameLight_) {
    // The toggle starts at ON, so the first tap gives false: off picture, dark light, listeners
    // told false. The next tap turns it back on. The host is not told.
    const bool on = _previewState == DeviceState::OFF;
    _previewState = on ? DeviceState::ON : DeviceState::OFF;
    ShowPicture(on ? DeviceState::ON : DeviceState::OFF);
    engine::SceneObject* o = gameLight_.get();
    o->SetActive(on);
    if (lightChangedDelegate) lightChangedDelegate(this, on);
  }
}

void DeviceElement::SelfFingerLongPressed() {
  const NativeDevice* r = record();
  if (!r) return;
  // Long presses count in the interactable view alone; elsewhere they are logged and dropped.
  if (!IsMain3D()) {
    ZentLogger::Log("onLongClick return " + Name(*r));
    return;
  }
  const InteractiveDevice request = Request(r->state);
  SendAnalytics(true);
  if (NativeMethodCenter* host = NativeMethodCenter::Instance()) host->OnIconLongClick(request);
}

bool DeviceElement::OnChildClick(const engine::ScreenQuery& query, engine::Finger& finger) {
  TouchTarget* target = query.Query<TouchTarget>(scene(), finger.screenPosition);
  // A target belonging to another device is reported as not handled, leaving the touch to others.
  if (!target || target->parent.get() != &gameObject()) return false;
  // A touch target may stand in for another object, which is then the one compared with the
  // buttons; otherwise it stands for itself.
  engine::SceneObject* child = target->targe.get() ? target->targe.get() : &target->gameObject();
  ZentLogger::Log("OnChildClick btn:" + child->name() + ", parent: " + gameObject().name());
  if (child == btnOn) {
    ClickGroupBtn(true);
  } else if (child == btnOff) {
    ClickGroupBtn(false);
  } else {
    ZentLogger::Log("OnChildClick btn do nothing!");
  }
  // A touch on a child counts as handled even when it is neither button.
  return true;
}

bool DeviceElement::OnChildLongPress(const engine::ScreenQuery& query, engine::Finger& finger) {
  TouchTarget* target = query.Query<TouchTarget>(scene(), finger.screenPosition);
  if (!target || target->parent.get() != &gameObject()) return false;
  engine::SceneObject* child = target->targe.get() ? target->targe.get() : &target->gameObject();
  ZentLogger::Log("OnChildLongPress btn:" + child->name() + ", parent: " + gameObject().name());
  // A long press on a child is taken and does nothing, where a plain false would say that it was
  // not this device's.
  return true;
}

void DeviceElement::ClickGroupBtn(bool isOn) {
  const NativeDevice* r = record();
  ZentLogger::Log("ClickGroupBtn, device:" + (r ? Name(*r) : std::string()) + ", isOn:" + (isOn ? "True" : "False"));
  if (IsMain3D()) {
    InteractiveDevice request = Request(isOn ? DeviceState::ON : DeviceState::OFF);
    // The buttons always address the whole group, whatever type the record gives.
    request.deviceType = DeviceType::Group;
    if (IPlanEditor* editor = Ctrl() ? Ctrl()->CurrentFloor2DEditor() : nullptr) editor->destroyAllBubble();
    SendAnalytics(false);
    if (NativeMethodCenter* host = NativeMethodCenter::Instance()) host->OnIconClick(request);
  }
  // The buttons close after a choice in every view, including those where no request was sent.
  if (btnLayout) btnLayout->SetActive(false);
}

void DeviceElement::OnTouchOther(const engine::ScreenQuery&, engine::Finger&) {
  const NativeDevice* r = record();
  // A touch elsewhere closes an open group's buttons; other devices ignore it.
  if (r && r->deviceType == DeviceType::Group && btnLayout) btnLayout->SetActive(false);
}

}  // namespace quill
