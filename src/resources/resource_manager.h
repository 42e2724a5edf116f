// The one shared holder of the graphics resources many elements need: load-once materials and
// templates, the themed icons (light and "_Dark" variants), the fixed plan colours of both
// themes and the cache of device icons decoded from the host's icon files. It also holds the open
// resource archive.
//
// Created on first use and kept for the process. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/archive.h"
#include "engine/scene/gradient.h"
#include "engine/scene/material.h"
#include "engine/scene/texture.h"

namespace quill {

// A device icon made from a host file, with the host's version tag of that file.
struct IconCache {
  std::string iconPath;
  std::optional<std::string> iconTag;
  std::shared_ptr<engine::Sprite> sprite;
};

class ResourceManager {
 public:
  // ---- The archive
  // The open archive; empty until LoadMainBundle succeeds, never closed afterwards.
  static std::unique_ptr<engine::Archive> mainBundle;
  // Opens "mainbundle.3d" unless an archive is open already; true when one is open afterwards.
  // `mainBundlePath` is the host's folder of it; empty means the program's streaming-assets
  // folder. A failure logs "can't load mainBunlde"; a later call tries again, except a call
  // without a folder while the host's own lookup stands (hostLookupDone): the host named where
  // the archive is, so there is nothing else to look at.
  static bool LoadMainBundle(std::string_view mainBundlePath = {});
  // Set by the scene that looked the archive up where the host said (its start-up), cleared when
  // that scene ends.
  static inline bool hostLookupDone = false;
  // Opens the archive file `name` from the host's folder (or the streaming-assets folder).
  static std::unique_ptr<engine::Archive> LoadBundle(std::string_view mainBundlePath, std::string_view name);

  static ResourceManager& sharedInstance();
  // Forgets the caches, the icon theme and the decoder (each test starts from a fresh manager;
  // the open archive stays).
  static void ResetForTests();

  // ---- Shared materials and templates: loaded on first request, the same object afterwards;
  // a miss gives null and tries again next time.
  std::shared_ptr<engine::Material> floor2dMaterial();
  std::shared_ptr<engine::Material> indoorFloor3dMaterial();
  std::shared_ptr<engine::Material> outdoorFloor3dMaterial();
  std::shared_ptr<engine::Material> roomOutlineMaterial();
  std::shared_ptr<engine::Material> wall3dMaterial();
  // The shared 2D window ("OpeningWindowTemplate").
  const engine::TemplateBuilder* windowTemplate();
  // A new copy of "DashLine" on every call, owned by the caller; null when the archive has none.
  std::shared_ptr<engine::Material> CreateDashLineMaterial();
  // The 3D furniture (or door and window) template of a catalogue prefab name, cached under that
  // name; a miss is not cached.
  const engine::TemplateBuilder* Decoration3DTemplateByName(std::string_view name);

  // ---- Themed icons
  // In the dark icon theme imageName + "_Dark" first, falling back to imageName with the log
  // line "LoadIconSprite, not black item:<name>"; null and "LoadIconSprite, not found:<name>"
  // when neither exists. Found images are cached by the archive, not here.
  std::shared_ptr<engine::Sprite> GetIconSpriteWithName(std::string_view imageName);
  void SetUiLuminanceMode(bool isDarkMode) { _useDark = isDarkMode; }
  bool useDarkIcons() const { return _useDark; }

  std::shared_ptr<engine::Sprite> robotMapSelectIcon() { return GetIconSpriteWithName("select"); }
  std::shared_ptr<engine::Sprite> robotMapUnSelectIcon() { return GetIconSpriteWithName("unselect"); }
  std::shared_ptr<engine::Sprite> popupUpArrowSprite() { return GetIconSpriteWithName("menu_arrow"); }
  std::shared_ptr<engine::Sprite> topRoundCornerBackground() { return GetIconSpriteWithName("round_corner_top_nosccale"); }
  std::shared_ptr<engine::Sprite> bottomRoundCornerBackground() {
    return GetIconSpriteWithName("round_corner_bottom_nosccale");
  }
  std::shared_ptr<engine::Sprite> allRoundCorner24pxBackground() {
    return GetIconSpriteWithName("round_corner_inner_24px_noscale");
  }
  std::shared_ptr<engine::Sprite> allRoundCorner12pxBackground() {
    return GetIconSpriteWithName("round_corner_inner_noscale");
  }
  std::shared_ptr<engine::Sprite> toastIconSucceed() { return GetIconSpriteWithName("Succeed"); }
  std::shared_ptr<engine::Sprite> toastIconFailed() { return GetIconSpriteWithName("Failed"); }

  // ---- Plan colours; "dark" is the theme manager's flag at the moment of the call.
  static const engine::Color textColorNormal;      // white, the text colour in dark mode
  static const engine::Color textColorNormalDark;  // #1D2529, the text colour in light mode
  engine::Color mainTintColor() const;
  engine::Color wallLineSelectedColor() const;
  engine::Color normalTextColor() const;
  engine::Color wallLineNormalColor() const { return normalTextColor(); }
  engine::Color disableTextColor() const;
  engine::Color normalBackgroundColor() const;
  engine::Color selectedBackgroundColor() const;
  engine::Color FloorSelectedColor() const;
  engine::Color FloorUnSelectedColor() const;
  engine::Color wall3dMaterialColor() const;
  std::vector<engine::GradientColorKey> adsorbLineGradientColors() const;
  std::vector<engine::GradientAlphaKey> adsorbLineGradientAlphas() const;
  // Both key lists as one gradient, as the snapping guide lines draw it.
  engine::Gradient adsorbLineGradient() const { return {adsorbLineGradientColors(), adsorbLineGradientAlphas()}; }

  // ---- Device icons from the host's files
  // The most pixels a side of a device icon is decoded at: icons are drawn at well under 200
  // pixels on the largest screens, so a larger file is reduced while it is decoded (a 4096 x
  // 4096 icon costs 256 KiB, not 64 MiB) and still shows.
  static constexpr int kDeviceIconMaxSide = 256;
  // The icon of the file at iconPath: decoded once per path and tag (two missing tags are
  // equal). A missing path or file logs "图标文件不存在: <path>", a file that does not decode
  // "生成图标失败: <path>"; both give null and leave the cache as it was. A new tag replaces the
  // path's entry; the replaced sprite is freed once no image shows it any more.
  std::shared_ptr<engine::Sprite> GetDeviceIcon(const std::optional<std::string>& iconPath,
                                                const std::optional<std::string>& iconTag);
  // Empties the device-icon cache (controller teardown).
  void releaseIconCache() { iconCache.clear(); }
  size_t iconCacheSize() const { return iconCache.size(); }

  // How icon files become textures; tests count decodes through it. Null restores the default
  // (TextureExtension::LoadTextureFromFile with force, fitted to kDeviceIconMaxSide).
  using IconDecoder = std::function<std::shared_ptr<engine::Texture>(const std::string& path)>;
  void SetIconDecoder(IconDecoder decoder);

 private:
  ResourceManager();
  std::shared_ptr<engine::Material> SharedMaterial(std::shared_ptr<engine::Material>& slot, std::string_view name);
  static bool IsDark();

  bool _useDark = false;
  std::shared_ptr<engine::Material> _dashLineMaterial;
  std::shared_ptr<engine::Material> _floor2dMaterial;
  std::shared_ptr<engine::Material> _indoorFloor3dMaterial;
  std::shared_ptr<engine::Material> _outdoorFloor3dMaterial;
  std::shared_ptr<engine::Material> _roomOutlineMaterial;
  std::shared_ptr<engine::Material> _wall3dMaterial;
  // Builders are kept as copies: a registry entry may be replaced while the cache holds it.
  std::optional<engine::TemplateBuilder> _windowTemplate;
  std::unordered_map<std::string, engine::TemplateBuilder> _decorationTemplates;
  std::unordered_map<std::string, IconCache> iconCache;
  IconDecoder decodeIcon_;
};

}  // namespace quill
