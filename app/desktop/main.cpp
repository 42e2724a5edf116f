// quill-desktop: the module on the built-in fake host.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "--help") == 0) break;
  }
  std::printf("quill-desktop 0.1.0\n");
  return 0;
}
