# Warnings are errors on our own code; library headers come in as SYSTEM.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Precompiled headers need these sloppiness flags or ccache never hits.
  set(_launcher env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

# Every test program links all three layers whole; lld links them several
# times faster than the default linker, which matters most on small CI machines.
find_program(BODYGUARD_LLD ld.lld)
if(BODYGUARD_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_link_options(-fuse-ld=lld)
endif()

set(BODYGUARD_WARNINGS -Wall -Wextra -Werror)
# GCC 12's optimiser reports out-of-bounds copies inside libstdc++'s own
# std::string code (false positives, GCC bugs 105329 and 105651); they would
# fail every optimised build, so those three stay warnings-off there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND BODYGUARD_WARNINGS $<$<NOT:$<CONFIG:Debug>>:-Wno-array-bounds -Wno-stringop-overflow -Wno-restrict>)
endif()

# Debug info is most of a debug build's size (every test binary carries the
# whole engine's); compressed, the tree takes a fraction of the disk.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-gz BODYGUARD_HAVE_GZ)
if(BODYGUARD_HAVE_GZ)
  add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
  add_link_options($<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
endif()

if(BODYGUARD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # clang 14 cannot emit the function-type checks for coroutines (the build
  # fails with "Cannot represent a difference across sections").
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fno-sanitize=function)
  endif()
  add_link_options(-fsanitize=address,undefined)
endif()
if(BODYGUARD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Every layer's components register themselves from static initialisers, so
# the static libraries must be linked whole or the linker drops them.
function(bodyguard_link_layers target)
  target_link_libraries(${target} PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,game>"
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,korvane>"
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,engine>")
endfunction()

function(bodyguard_layer target)
  target_compile_options(${target} PRIVATE ${BODYGUARD_WARNINGS})
endfunction()

# Unity builds compile a folder's sources in batches: most of a file's compile
# time is the headers it shares with its neighbours, so a fresh build takes a
# fraction of the time (a 2-core CI machine builds everything several times).
# Files whose file-local helpers share a name with another file's are listed
# with bodyguard_unity_alone() and compile on their own.
option(BODYGUARD_UNITY "Compile sources in batches (unity build)" ON)
if(BODYGUARD_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
  # Inside a batch a source counts as an included file, and GCC then warns
  # about its file-local types used in its own classes, which is sound there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND BODYGUARD_WARNINGS -Wno-subobject-linkage)
  endif()
endif()
function(bodyguard_unity_alone)
  foreach(f ${ARGN})
    if(NOT IS_ABSOLUTE "${f}")
      set(f "${CMAKE_CURRENT_SOURCE_DIR}/${f}")
    endif()
    set_source_files_properties(${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# nlohmann/json stays out: files that only register types include the light
# engine/scene/TypeRegistration.h, and a precompiled json.hpp would make
# every file pay for it again. The files that read or write JSON include it.
set(_BODYGUARD_PCH_HEADERS
  <vector> <string> <memory> <functional> <unordered_map> <algorithm>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp>)

# The heavy library headers are parsed once per target, except that the test
# programs share one, built once by a target of its own: a clean build then
# compiles it once instead of once per test folder. That target has the
# tests' flags but none of their per-folder definitions (GCC refuses a
# precompiled header made under a different value of any definition).
function(bodyguard_pch target)
  if(target MATCHES "_tests$")
    if(NOT TARGET bodyguard_test_pch)
      add_library(bodyguard_test_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
      target_compile_options(bodyguard_test_pch PRIVATE ${BODYGUARD_WARNINGS})
      target_include_directories(bodyguard_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/tests)
      target_link_libraries(bodyguard_test_pch PRIVATE engine GTest::gtest GTest::gmock)
      target_precompile_headers(bodyguard_test_pch PRIVATE ${_BODYGUARD_PCH_HEADERS})
    endif()
    target_precompile_headers(${target} REUSE_FROM bodyguard_test_pch)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${_BODYGUARD_PCH_HEADERS})
endfunction()
