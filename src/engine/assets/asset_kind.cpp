/*
 * Translates between asset kinds and manifest words by scanning one table, kWords, in both
 * directions; a kind without a row gives "unknown", an unlisted word gives none, and words must
 * match in case.
 */
#include "engine/assets/asset_kind.h"

#include <array>
#include <utility>

namespace engine {

namespace {
constexpr std::array<std::pair<AssetKind, std::string_view>, 5> kWords{{
    {AssetKind::Template, "template"},
    {AssetKind::Sprite, "sprite"},
    {AssetKind::Material, "material"},
    {AssetKind::VideoClip, "videoClip"},
    {AssetKind::TextAsset, "textAsset"},
}};
}  // namespace

std::string_view AssetKindWord(AssetKind kind) {
  for (const auto& [k, word] : kWords)
    if (k == kind) return word;
  return "unknown";
}

std::optional<AssetKind> AssetKindFromWord(std::string_view word) {
  for (const auto& [k, w] : kWords)
    if (w == word) return k;
  return std::nullopt;
}

}  // namespace engine
