#pragma once

// ENGINE_ASAN is defined in code built with AddressSanitizer (GCC names it
// with a macro, clang with a feature).
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ASAN 1
#endif
#endif
