# Compiler settings shared by every target: warnings, ccache, sanitizers.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # The base dir makes cache keys relative to the source root, so a fresh clone in another folder
  # reuses the cache; the sloppiness settings let precompiled headers be cached too.
  set(_ccache_launcher
      ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_ccache_launcher})
endif()

add_compile_options(-Wall -Wextra)
# Qt's own headers trip this one under GCC 12 with C++17; it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-deprecated-copy)
endif()

if(CORVANA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(CORVANA_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "Fuzz targets need clang: use the 'fuzz' preset")
  endif()
  # Libraries get coverage instrumentation; only the fuzz executables link the fuzzer main. Undefined
  # behaviour stops the run like any other finding, so that libFuzzer saves the input.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined
                      -fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/coverage-ignorelist.txt
                      -fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/ubsan-ignorelist.txt)
  add_link_options(-fsanitize=address,undefined)
endif()

# Armadillo's failures reach us as exceptions; of its console warnings only the critical ones are kept.
add_compile_definitions(
  QT_NO_FOREACH
  QT_DISABLE_DEPRECATED_BEFORE=0x050F00
  ARMA_WARN_LEVEL=1
)
