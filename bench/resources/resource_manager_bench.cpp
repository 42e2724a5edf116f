// Device icons on every state update and themed icon lookups on every theme switch: both must
// stay cheap enough to run per frame over a whole home.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_scratch.h"
#include "engine/assets/built_bundle.h"
#include "engine/base/log.h"
#include "resources/resource_manager.h"
#include "ui/texture_extension.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

using quill::ResourceManager;

std::string Png(int side) {
  std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4, 200);
  std::string out;
  stbi_write_png_to_func(
      [](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<const char*>(d), n); }, &out,
      side, side, 4, rgba.data(), side * 4);
  return out;
}

// 300 device icons already in the cache, asked for again with the same tags.
void BM_GetDeviceIcon300Hits(benchmark::State& state) {
  engine::SetConsoleEnabled(false);
  std::string pattern = (std::filesystem::temp_directory_path() / "quill-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path dir = pattern;
  const std::string png = Png(72);
  // Paths as the host's device records carry them (optional texts).
  std::vector<std::optional<std::string>> paths;
  for (int i = 0; i < 300; ++i) {
    paths.push_back((dir / ("device_" + std::to_string(i) + ".png")).string());
    std::ofstream(*paths.back(), std::ios::binary) << png;
  }
  ResourceManager::ResetForTests();
  ResourceManager& rm = ResourceManager::sharedInstance();
  const std::optional<std::string> tag = "v1";
  for (const auto& p : paths) rm.GetDeviceIcon(p, tag);
  // Beside the hits, in the same run: the file check every call must make (access(2) on each
  // path), the floor of a hit on this machine and its load.
  using Clock = std::chrono::steady_clock;
  Clock::duration hits{}, checks{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (const auto& p : paths) benchmark::DoNotOptimize(rm.GetDeviceIcon(p, tag));
    const auto t1 = Clock::now();
    state.PauseTiming();
    const auto t2 = Clock::now();
    for (const auto& p : paths) benchmark::DoNotOptimize(::access(p->c_str(), F_OK));
    checks += Clock::now() - t2;
    state.ResumeTiming();
    hits += t1 - t0;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["hits_ms"] = std::chrono::duration<double, std::milli>(hits).count() / n;
  state.counters["file_checks_ms"] = std::chrono::duration<double, std::milli>(checks).count() / n;
  // What a hit costs beyond the file check it has to make, and the hits over the checks alone.
  state.counters["beyond_checks_ms"] = std::chrono::duration<double, std::milli>(hits - checks).count() / n;
  state.counters["hits_over_checks"] = checks.count() > 0 ? static_cast<double>(hits.count()) / static_cast<double>(checks.count()) : 0;
  ResourceManager::ResetForTests();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GetDeviceIcon300Hits)->Unit(benchmark::kMillisecond);

// 1,000 themed icon lookups in the dark theme, half of them falling back to the plain image,
// served by the archive's cache after the first round.
void BM_ThemedIconLookups1000(benchmark::State& state) {
  engine::SetConsoleEnabled(false);
  ResourceManager::mainBundle.reset();
  if (!ResourceManager::LoadMainBundle(std::filesystem::path(engine::kBuiltMainBundlePath).parent_path().string())) {
    state.SkipWithError("no built archive");
    return;
  }
  ResourceManager::ResetForTests();
  ResourceManager& rm = ResourceManager::sharedInstance();
  rm.SetUiLuminanceMode(true);
  const char* names[] = {"menu_arrow",   "Succeed",      "Failed",           "select",        "icon_refresh",
                         "rect_shadow", "offline_Icon", "icon_low_battery", "icon_charging", "icon_hubDevice"};
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(rm.GetIconSpriteWithName(names[i % 10]));
  }
  ResourceManager::ResetForTests();
}
BENCHMARK(BM_ThemedIconLookups1000)->Unit(benchmark::kMillisecond);

// Peak memory of one huge device icon: a 4096 x 4096 PNG (a few hundred KB on disk), decoded
// through GetDeviceIcon at the icon's capped side, and as the reference the same file decoded
// whole (what the icon cost before the cap). "peakMiB" is the process's resident high-water mark
// above its level at the start of the decode (the kernel's mark, reset before each decode).
long StatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  return -1;
}

bool ResetPeak() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

void HugeIconPeak(benchmark::State& state, int fitSide) {
  engine::SetConsoleEnabled(false);
  const std::string path = (quill::bench::ScratchFolder() / "huge_icon.png").string();
  std::ofstream(path, std::ios::binary) << Png(4096);
  ResourceManager::ResetForTests();
  ResourceManager& rm = ResourceManager::sharedInstance();
  rm.SetIconDecoder([fitSide](const std::string& p) { return quill::TextureExtension::LoadTextureFromFile(p, true, fitSide); });
  long peak = 0;
  int side = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rm.releaseIconCache();
    const bool reset = ResetPeak();
    const long start = StatusKiB("VmRSS");
    state.ResumeTiming();
    auto sprite = rm.GetDeviceIcon(path, "v1");
    state.PauseTiming();
    if (!sprite || !reset) {
      state.SkipWithError(sprite ? "no peak memory reset" : "no icon");
      break;
    }
    side = sprite->texture->width;
    peak = std::max(peak, StatusKiB("VmHWM") - start);
    state.ResumeTiming();
  }
  state.counters["peakMiB"] = static_cast<double>(peak) / 1024.0;
  state.counters["side"] = side;
  ResourceManager::ResetForTests();
}

void BM_HugeIconAtTheCappedSide(benchmark::State& state) { HugeIconPeak(state, ResourceManager::kDeviceIconMaxSide); }
BENCHMARK(BM_HugeIconAtTheCappedSide)->Unit(benchmark::kMillisecond);

void BM_HugeIconWhole_Reference(benchmark::State& state) { HugeIconPeak(state, 0); }
BENCHMARK(BM_HugeIconWhole_Reference)->Unit(benchmark::kMillisecond);

}  // namespace
