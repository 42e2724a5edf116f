// The map grid's preview cost: a 1000 x 1000 preview file decoded into a sprite, as each grid
// cell does when it binds a map, and the ten previews of a ten-map grid.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench_scratch.h"
#include "engine/render/image.h"
#include "robot_import/popups/choose_robot_map_grid_controller.h"

namespace {

// A map-like preview: grey rooms with darker walls on white.
std::string PreviewFile() {
  static const std::string path = [] {
    const auto file = quill::bench::ScratchFolder() / "quill_bench_robot_preview_1000.png";
    engine::RgbaImage image;
    image.width = image.height = 1000;
    image.pixels.resize(1000 * 1000 * 4);
    for (int y = 0; y < 1000; ++y)
      for (int x = 0; x < 1000; ++x) {
        uint8_t* p = &image.pixels[(static_cast<size_t>(y) * 1000 + x) * 4];
        const bool wall = x % 200 < 6 || y % 250 < 6;
        const uint8_t v = wall ? 60 : ((x / 200 + y / 250) % 2 ? 210 : 235);
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
      }
    engine::WritePng(file, image);
    return file.string();
  }();
  return path;
}

void BM_PreviewPerCell(benchmark::State& state) {
  const std::string path = PreviewFile();
  for (auto _ : state) benchmark::DoNotOptimize(quill::LoadRobotMapPreview(path));
}
BENCHMARK(BM_PreviewPerCell)->Unit(benchmark::kMillisecond);

void BM_TenMapGrid(benchmark::State& state) {
  const std::string path = PreviewFile();
  for (auto _ : state)
    for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(quill::LoadRobotMapPreview(path));
}
BENCHMARK(BM_TenMapGrid)->Unit(benchmark::kMillisecond);

}  // namespace
