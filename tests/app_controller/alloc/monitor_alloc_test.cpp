// The frame-rate monitor allocates nothing on frames that end no window. Its own program: the
// global allocation functions are replaced here to count.
#include <cstdlib>
#include <new>

#include "app_controller/controller_fixture.h"

namespace {
thread_local bool countAllocations = false;
thread_local int allocations = 0;

void* Allocate(std::size_t size) {
  if (countAllocations) ++allocations;
  return std::malloc(size ? size : 1);
}
}  // namespace

// Every plain form pairs malloc with free, so nothing mixes with another allocator.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace quill::testing {
namespace {

TEST_F(ControllerTest, MonitorAllocatesNothingOnFramesThatEndNoWindow) {
  AppController& c = Make(false);
  events->Clear();
  c.MonitorFrame(1.0f / 16);
  allocations = 0;
  countAllocations = true;
  for (int i = 0; i < 14; ++i) c.MonitorFrame(1.0f / 16);
  countAllocations = false;
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(events->analytics().empty());
  // The next frame ends the window, reports, and may allocate.
  c.MonitorFrame(1.0f / 16);
  EXPECT_EQ(events->analytics().size(), 1u);
}

}  // namespace
}  // namespace quill::testing
