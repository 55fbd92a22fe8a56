find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Worktrees of one repository share objects: paths are taken relative to
  # the source folder, the build folder is left out of the hash, and header
  # times do not count, only their contents; the precompiled
  # headers are cached and reused like any other input (they need pch_defines).
  set(_launcher ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  # Clang stamps a precompiled header with its inputs' times, so one fetched
  # from the cache would be refused in another tree; build it without.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  endif()
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()
