# Read before project(): a new build tree compiles with Clang where it is
# installed. With the shared precompiled header Clang compiles a batch of
# this tree's files in about a third of GCC's time (GCC spends as long loading
# its precompiled header as parsing the headers afresh), which is most of a
# clean build. A tree already configured keeps its compiler, and CC/CXX or
# -DCMAKE_CXX_COMPILER=... on the command line still choose another.
if(NOT DEFINED CMAKE_CXX_COMPILER AND NOT DEFINED ENV{CXX})
  find_program(LX_CLANGXX NAMES clang++)
  find_program(LX_CLANG NAMES clang)
  if(LX_CLANGXX AND LX_CLANG)
    set(CMAKE_CXX_COMPILER ${LX_CLANGXX})
    if(NOT DEFINED CMAKE_C_COMPILER AND NOT DEFINED ENV{CC})
      set(CMAKE_C_COMPILER ${LX_CLANG})
    endif()
  endif()
endif()
