// Runtime defaults for builds made with AddressSanitizer. ASAN_OPTIONS in the
// environment still overrides each of them.
#include "engine/core/Sanitizers.h"

#ifdef ENGINE_ASAN
// The runtime keeps its own record of the thread-local blocks of libraries
// loaded at run time, and when a block starts 16 bytes into a page it takes
// the 16 bytes before it for glibc's old block header. Under AddressSanitizer
// those bytes are the allocator's chunk header, so the block's extent is
// garbage and the leak scan at exit reads an unmapped address and dies
// ("Tracer caught signal 11"). Whether the GL driver's block lands there
// depends on all that was allocated before it. Without the record the scan
// still finds every block: blocks the dynamic linker allocates are roots, so
// nothing that only a thread-local variable holds is reported as leaked.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
