// Undo steps on large floors: recording one step (the floor's text before and after a drag),
// applying one (undo or redo: the text read back into the building), and the memory that 30
// steps hold. Targets: a step at most 1.2x the floor's own text write (BM_RecordStepOverWrite);
// 30 steps holding at most half of two full texts per step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <set>

#include "engine/base/json_digest.h"
#include "model/building_json.h"
#include "model/support/building_fixtures.h"
#include "store/al_data_context.h"

namespace quill {
namespace {

std::shared_ptr<BuildingModel> OneFloor(bool worst) {
  fixtures::BuildingSize size = worst ? fixtures::WorstCaseBuildingSize() : fixtures::TypicalLargeBuildingSize();
  size.floors = 1;
  return fixtures::GenerateBuilding(size);
}

void Label(benchmark::State& state, const ALDataContext& context) {
  const size_t bytes = FloorToJson(*context.currentFloorModel()).size();
  state.SetLabel(std::string(state.range(0) ? "worst-case floor " : "typical large floor ") +
                 std::to_string(bytes / 1024) + " KB");
}

void Drag(ALDataContext& context, float dx) {
  context.StashEditCommandBlock([&] { context.currentFloorModel()->rooms[0]->Translate({dx, 0, 0}); },
                                TraceEditType::Other);
}

void BM_RecordStep(benchmark::State& state) {
  ALDataContext context;
  context.setBuildingModel(OneFloor(state.range(0) != 0));
  for (auto _ : state) Drag(context, 0.01f);
  Label(state, context);
}

void BM_ApplyStep(benchmark::State& state) {
  ALDataContext context;
  context.setBuildingModel(OneFloor(state.range(0) != 0));
  Drag(context, 0.5f);
  const auto manager = context.currentStashCommandManager();
  bool undo = true;
  for (auto _ : state) {
    undo ? manager->Undo() : manager->Redo();
    undo = !undo;
  }
  Label(state, context);
}

// Memory of 30 recorded steps (after 40 drags, so the oldest were dropped): the whole texts held
// (each buffer once) plus every step's difference, against two full texts per step. The states
// are walked down from the newest, as undos reach them.
void BM_UndoMemory30Steps(benchmark::State& state) {
  ALDataContext context;
  context.setBuildingModel(OneFloor(state.range(0) != 0));
  for (auto _ : state) {
    context.stashCommandManagerMap.clear();
    for (int i = 0; i < 40; ++i) Drag(context, 0.01f);
  }
  const auto manager = context.currentStashCommandManager();
  std::set<const std::string*> distinct;
  size_t heldBytes = 0;
  size_t fullBytes = 0;
  FloorStateText reached;
  const auto& steps = manager->undoCommands();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    const auto* command = dynamic_cast<const FloorEditCommand*>(it->get());
    heldBytes += command->differenceBytes();
    for (const FloorStateText& text : {command->floorJsonBeforeCommandExecute, command->floorJsonAfterCommandExecute})
      if (text && distinct.insert(text.get()).second) heldBytes += text->size();
    const FloorStateText after = command->floorJsonAfterCommandExecute ? command->floorJsonAfterCommandExecute : reached;
    reached = command->BeforeTextFrom(after);
    fullBytes += after->size() + reached->size();
  }
  state.counters["steps"] = static_cast<double>(manager->undoStep());
  state.counters["held_MB"] = static_cast<double>(heldBytes) / (1024.0 * 1024.0);
  state.counters["two_texts_per_step_MB"] = static_cast<double>(fullBytes) / (1024.0 * 1024.0);
  state.counters["ratio"] = static_cast<double>(heldBytes) / static_cast<double>(fullBytes);
  Label(state, context);
}

// For reference: the model's own write and read of the same floor, which a step costs twice
// (record) or once (apply).
void BM_FloorWrite(benchmark::State& state) {
  ALDataContext context;
  context.setBuildingModel(OneFloor(state.range(0) != 0));
  for (auto _ : state) benchmark::DoNotOptimize(FloorToJson(*context.currentFloorModel()));
  Label(state, context);
}

void BM_FloorRead(benchmark::State& state) {
  ALDataContext context;
  context.setBuildingModel(OneFloor(state.range(0) != 0));
  const std::string text = FloorToJson(*context.currentFloorModel());
  for (auto _ : state) benchmark::DoNotOptimize(ReadFloorJson(text));
  Label(state, context);
}

// The digest a step opened on an unchanged floor compares instead of writing it again.
void BM_FloorDigest(benchmark::State& state) {
  ALDataContext context;
  context.setBuildingModel(OneFloor(state.range(0) != 0));
  for (auto _ : state) benchmark::DoNotOptimize(engine::json::DigestOf(*context.currentFloorModel()));
  Label(state, context);
}

// Recording a step against the floor's own text write, alternated in one run. Target:
// record_over_write at most 1.2.
void BM_RecordStepOverWrite(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  ALDataContext context;
  context.setBuildingModel(OneFloor(state.range(0) != 0));
  for (int i = 0; i < 40; ++i) Drag(context, 0.01f);  // a full stack: each step drops the oldest
  Clock::duration record{}, write{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Drag(context, 0.01f);
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(FloorToJson(*context.currentFloorModel()));
    const auto t2 = Clock::now();
    record += t1 - t0;
    write += t2 - t1;
  }
  state.counters["record_over_write"] = static_cast<double>(record.count()) / static_cast<double>(write.count());
  Label(state, context);
}

BENCHMARK(BM_FloorWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorDigest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordStepOverWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMemory30Steps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace quill
