// A program built with AddressSanitizer that loads a library with
// thread-local storage (the GL driver) must pass the leak scan at exit
// wherever the allocator put the library's block.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Sanitizers.h"

namespace {

#ifdef ENGINE_ASAN
void* gLinedUp[4096];

// Loads the library, lines the allocator up so that the block of its
// thread-local variables starts 16 bytes into a page, touches the block and
// exits, which runs the leak scan. Exit code 2: the library did not load;
// 3: the block landed elsewhere, so the run shows nothing.
[[noreturn]] void TouchATlsBlockSixteenBytesIntoAPageAndExit() {
  void* lib = dlopen(BODYGUARD_TLS_MODULE_PATH, RTLD_NOW);
  auto slot = lib ? reinterpret_cast<long* (*)()>(dlsym(lib, "bodyguard_test_tls_slot")) : nullptr;
  if (!slot) _exit(2);
  // The block is this thread's next allocation of its size; chunks of one
  // size come one stride apart.
  std::uintptr_t previous = 0;
  for (void*& p : gLinedUp) {
    p = std::malloc(2 * sizeof(long));
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    if (previous && at > previous && (at + (at - previous)) % 4096 == 16) break;
    previous = at;
  }
  const long* block = slot();
  if (reinterpret_cast<std::uintptr_t>(block) % 4096 != 16) _exit(3);
  std::exit(0);
}
#endif

TEST(SanitizerDefaults, LeakScanAtExitSurvivesALibrarysTlsBlockSixteenBytesIntoAPage) {
#ifndef ENGINE_ASAN
  GTEST_SKIP() << "only a build with AddressSanitizer has the leak scan";
#else
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) TouchATlsBlockSixteenBytesIntoAPageAndExit();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the leak scan at exit died of signal " << WTERMSIG(status)
                                 << " (its report is above)";
  if (WEXITSTATUS(status) == 3)
    GTEST_SKIP() << "the allocator put the block elsewhere, so this run shows nothing";
  ASSERT_NE(WEXITSTATUS(status), 2) << "the test library did not load: " BODYGUARD_TLS_MODULE_PATH;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the leak scan at exit failed (its report is above)";
#endif
}

}  // namespace
