/*
 * Opens the resource archive and hands out graphics through one shared object. Materials and
 * templates are looked up by name through ResourceGetter and kept in members after the first hit,
 * while themed icons go back to the archive on each request. Those lookups need LoadMainBundle to
 * have succeeded; one made earlier gives null and can still succeed later, because misses are not
 * stored. Device icons bypass the archive: a host file goes through the decoder into a cache keyed
 * by path. Two separate theme switches apply: _useDark picks icon names, GUIManager's flag picks
 * colours.
 */
#include "resources/resource_manager.h"

#include <filesystem>

#include <unistd.h>

#include "resources/resource_getter.h"
#include "services/zent_logger.h"
#include "ui/color_extension.h"
#include "ui/gui_manager.h"
#include "ui/texture_extension.h"

namespace quill {

using engine::Color;

std::unique_ptr<engine::Archive> ResourceManager::mainBundle;

const Color ResourceManager::textColorNormal = Color::white;
const Color ResourceManager::textColorNormalDark = ColorExtension::ColorWithRGB(0x1D2529);

namespace {

// The file `name` in the host's folder, or in the streaming-assets folder when it is empty.
std::filesystem::path BundleFile(std::string_view mainBundlePath, std::string_view name) {
  // Only builds the path and checks nothing on disk, so LoadMainBundle can also use it to word its
  // failure line.
  const std::filesystem::path folder =
      mainBundlePath.empty() ? engine::StreamingAssetsFolder() : std::filesystem::path(mainBundlePath);
  return folder / name;
}

}  // namespace

bool ResourceManager::LoadMainBundle(std::string_view mainBundlePath) {
  // An open archive wins over the argument: a second call with another folder returns true without
  // looking there.
  if (mainBundle) return true;
  // Comes after the open check, so a call without a folder still reports true once the host's
  // archive is open. Otherwise it fails here without a disk access or a log line.
  if (mainBundlePath.empty() && hostLookupDone) return false;
  mainBundle = LoadBundle(mainBundlePath, "mainbundle.3d");
  if (!mainBundle) ZentLogger::Log("can't load mainBunlde: " + BundleFile(mainBundlePath, "mainbundle.3d").string());
  return mainBundle != nullptr;
}

std::unique_ptr<engine::Archive> ResourceManager::LoadBundle(std::string_view mainBundlePath, std::string_view name) {
  // A missing file is the caller's one log line; an unreadable one is the archive reader's.
  std::error_code ec;
  // With the error_code overload a failed status query counts as "not a file" instead of throwing.
  // A folder of that name is turned down as well.
  if (!std::filesystem::is_regular_file(BundleFile(mainBundlePath, name), ec)) return nullptr;
  return engine::OpenBundle(mainBundlePath, name);
}

namespace {
std::unique_ptr<ResourceManager>& Holder() {
  // Built on the first call, so use during static initialisation does not depend on the order of
  // source files.
  static std::unique_ptr<ResourceManager> holder;
  return holder;
}
}  // namespace

ResourceManager& ResourceManager::sharedInstance() {
  auto& holder = Holder();
  // The constructor is private, which rules out std::make_unique here.
  if (!holder) holder.reset(new ResourceManager());
  return *holder;
}

// The old manager is destroyed, so references from sharedInstance() and builder pointers obtained
// before this call are no longer valid.
void ResourceManager::ResetForTests() { Holder().reset(new ResourceManager()); }

// Installs the default decoder at once: GetDeviceIcon calls decodeIcon_ unchecked, and calling an
// empty std::function throws.
ResourceManager::ResourceManager() { SetIconDecoder(nullptr); }

void ResourceManager::SetIconDecoder(IconDecoder decoder) {
  if (!decoder) {
    decoder = [](const std::string& path) {
      return TextureExtension::LoadTextureFromFile(path, true, kDeviceIconMaxSide);
    };
  }
  decodeIcon_ = std::move(decoder);
}

// Without a GUIManager the light colours apply. The result is independent of _useDark, so icons
// and colours can follow different themes until both are set.
bool ResourceManager::IsDark() {
  const GUIManager* gui = GUIManager::instance();
  return gui && gui->IsDrakMode();
}

// ---- Materials and templates

std::shared_ptr<engine::Material> ResourceManager::SharedMaterial(std::shared_ptr<engine::Material>& slot,
                                                                  std::string_view name) {
  // The slot is the manager's own member, taken by reference, so this assignment is what spares
  // the next call the lookup. Callers share one object, and a change made through one pointer
  // shows for all of them.
  if (!slot) slot = ResourceGetter::LoadMaterial(name);
  return slot;
}

std::shared_ptr<engine::Material> ResourceManager::floor2dMaterial() { return SharedMaterial(_floor2dMaterial, "floor_2d"); }
std::shared_ptr<engine::Material> ResourceManager::indoorFloor3dMaterial() {
  return SharedMaterial(_indoorFloor3dMaterial, "Wood_Finition");
}
std::shared_ptr<engine::Material> ResourceManager::outdoorFloor3dMaterial() {
  return SharedMaterial(_outdoorFloor3dMaterial, "Meadow_Finition");
}
std::shared_ptr<engine::Material> ResourceManager::roomOutlineMaterial() {
  return SharedMaterial(_roomOutlineMaterial, "RoomOutLine");
}
std::shared_ptr<engine::Material> ResourceManager::wall3dMaterial() { return SharedMaterial(_wall3dMaterial, "WallTranparent"); }

// The pointer leads into _windowTemplate, which is not reassigned once filled, so it stays valid
// for as long as this manager lives.
const engine::TemplateBuilder* ResourceManager::windowTemplate() {
  if (!_windowTemplate) {
    if (const engine::TemplateBuilder* found = ResourceGetter::OpeningWindowTemplate().Load()) _windowTemplate = *found;
  }
  return _windowTemplate ? &*_windowTemplate : nullptr;
}

std::shared_ptr<engine::Material> ResourceManager::CreateDashLineMaterial() {
  // The call also fills _dashLineMaterial, which makes the dereference below valid. Copying keeps
  // a caller's changes out of the cached original.
  if (!SharedMaterial(_dashLineMaterial, "DashLine")) return nullptr;
  return std::make_shared<engine::Material>(*_dashLineMaterial);
}

// Returned pointers stay valid while the cache grows: unordered_map does not move its elements on
// a rehash, and no entry is erased while the manager lives.
const engine::TemplateBuilder* ResourceManager::Decoration3DTemplateByName(std::string_view name) {
  const std::string key(name);
  if (auto it = _decorationTemplates.find(key); it != _decorationTemplates.end()) return &it->second;
  const engine::TemplateBuilder* found = ResourceGetter::LoadTemplate(name);
  if (!found) return nullptr;
  // Kept under the name asked for, so the next request for it hits.
  return &_decorationTemplates.emplace(key, *found).first->second;
}

// ---- Themed icons

std::shared_ptr<engine::Sprite> ResourceManager::GetIconSpriteWithName(std::string_view imageName) {
  std::shared_ptr<engine::Sprite> sprite;
  if (_useDark) {
    const std::string darkName = std::string(imageName) + "_Dark";
    // Asked quietly first: a missing dark variant is normal and gets its own line below.
    if (mainBundle && mainBundle->Contains(darkName, engine::AssetKind::Sprite)) sprite = ResourceGetter::LoadSprite(darkName);
    // Reached both when the archive has no dark entry and when loading it gave nothing. For
    // "select" the dark name tried is "select_Dark", then "select" itself.
    if (!sprite) {
      ZentLogger::Log("LoadIconSprite, not black item:" + std::string(imageName));
      sprite = ResourceGetter::LoadSprite(imageName);
    }
  } else {
    sprite = ResourceGetter::LoadSprite(imageName);
  }
  // Comes on top of the loader's own miss line. In the dark theme an icon with neither variant
  // therefore logs "not black item", the loader's line and this one.
  if (!sprite) ZentLogger::LogError("LoadIconSprite, not found:" + std::string(imageName));
  return sprite;
}

// ---- Plan colours

Color ResourceManager::mainTintColor() const { return ColorExtension::ColorWithRGB(0x0088E3); }
Color ResourceManager::wallLineSelectedColor() const { return ColorExtension::ColorWithRGB(0x0088E3); }
Color ResourceManager::normalTextColor() const { return IsDark() ? textColorNormal : textColorNormalDark; }
Color ResourceManager::disableTextColor() const { return ColorExtension::MultipleWithAlpha(normalTextColor(), 0.5f); }
Color ResourceManager::normalBackgroundColor() const { return ColorExtension::ColorWithRGB(0xFFFFFF); }
Color ResourceManager::selectedBackgroundColor() const { return ColorExtension::ColorWithRGB(0xE2F1FA); }
Color ResourceManager::FloorSelectedColor() const {
  return IsDark() ? Color::white.WithAlpha(0.015f) : ColorExtension::ColorWithRGBA(0x0088E3, 0.24f);
}
Color ResourceManager::FloorUnSelectedColor() const { return ColorExtension::ColorWithRGBA(0x1D2529, 0.1f); }
Color ResourceManager::wall3dMaterialColor() const { return Color::white.WithAlpha(0.6f); }

// The colour keys share positions 0, 0.5 and 1 with the alpha keys below, so the stronger red
// falls where the line is fully opaque. Equal end values make it look the same from either end.
std::vector<engine::GradientColorKey> ResourceManager::adsorbLineGradientColors() const {
  return {{ColorExtension::ColorWithRGB(0xFF8B8B), 0},
          {ColorExtension::ColorWithRGB(0xFE6F6F), 0.5f},
          {ColorExtension::ColorWithRGB(0xFF8B8B), 1}};
}

std::vector<engine::GradientAlphaKey> ResourceManager::adsorbLineGradientAlphas() const {
  return {{0.24f, 0}, {1, 0.5f}, {0.24f, 1}};
}

// ---- Device icons

std::shared_ptr<engine::Sprite> ResourceManager::GetDeviceIcon(const std::optional<std::string>& iconPath,
                                                               const std::optional<std::string>& iconTag) {
  // The file is the host's: it writes and removes the icon files, so whether one is there is asked
  // on every call (access(2) straight on the text; menu cells and drags call this per cell, a
  // device's picture until its file is found).
  if (!iconPath || iconPath->empty() || ::access(iconPath->c_str(), F_OK) != 0) {
    ZentLogger::Log("图标文件不存在: " + iconPath.value_or(""));
    return nullptr;
  }
  // The file check above comes first, so a cached sprite is not returned once its file is gone,
  // though its entry stays. Only tags are compared, not file contents: a path cached with tag "1"
  // and asked for with "2" is decoded again, while a rewritten file under the same tag keeps its
  // old picture.
  if (auto it = iconCache.find(*iconPath); it != iconCache.end() && it->second.iconTag == iconTag)
    return it->second.sprite;
  auto texture = decodeIcon_(*iconPath);
  // A failed decode is not remembered, so each further request for the file tries again.
  if (!texture) {
    ZentLogger::LogError("生成图标失败: " + *iconPath);
    return nullptr;
  }
  auto sprite = TextureExtension::ConvertTextureToSprite(std::move(texture), 100, SpriteMeshType::Tight);
  // Replacing the entry drops the cache's share of an older sprite; it goes when its images do.
  iconCache[*iconPath] = IconCache{*iconPath, iconTag, sprite};
  return sprite;
}

}  // namespace quill
