// One Java VM for the whole test process (a VM cannot be made twice in a process), with the
// module's glue on the class path and the stand-in host behind its own class loader, as an app's
// classes are on a phone.
#include <gtest/gtest.h>

#include "engine/jni/glue.h"
#include "engine/jni/jvm.h"
#include "engine/jni/standin_host.h"

// The JVM uses SIGSEGV on purpose; AddressSanitizer must not take the signal. Its own allocations
// live for the process and are no leaks of ours.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }
// Mesa (the phone start-up's surfaceless EGL context) keeps some for the life of the process too.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\nleak:libnio.so\nleak:libnet.so\n"
         "leak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:libglapi.so\nleak:libLLVM\nleak:swrast_dri.so\n";
}

namespace {

class JvmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(engine::jni::CreateJavaVM({"-Djava.class.path=" QUILL_GLUE_JAR, "-Xcheck:jni", "-Xmx128m", "-XX:+UseSerialGC"}));
    ASSERT_TRUE(quill::testing::LoadStandInHost(QUILL_STANDIN_JAR));
    ASSERT_TRUE(engine::jni::InstallGlue());
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new JvmEnvironment);
  return RUN_ALL_TESTS();
}
