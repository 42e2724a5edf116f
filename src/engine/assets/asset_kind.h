// The kinds of asset the resource archive holds. A lookup names both the asset and its kind:
// a sprite and a template may share a name without meeting.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class AssetKind { Template, Sprite, Material, VideoClip, TextAsset };

// The word used in the archive's manifest and in its "load resource fail" lines: "template",
// "sprite", "material", "videoClip", "textAsset".
std::string_view AssetKindWord(AssetKind kind);
// The kind a manifest word names; none for an unknown word.
std::optional<AssetKind> AssetKindFromWord(std::string_view word);

}  // namespace engine
