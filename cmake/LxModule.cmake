# lx_module(<folder> [DEPENDS <lib>...] [LIBS <external>...])
# Builds every .cpp below the folder into the static library lx_<folder>.
function(lx_module folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_lib lx_${folder})
  add_library(${_lib} STATIC ${_src})
  target_include_directories(${_lib} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(${_lib} PUBLIC lx_${dep})
  endforeach()
  target_link_libraries(${_lib} PUBLIC Qt6::Core ${ARG_LIBS})
  lx_rescan_moc(${_lib})
endfunction()

# The moc step does not notice headers that a new glob added; a configure
# (which every change of the globs causes) makes it rescan the target.
function(lx_rescan_moc target)
  file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
endfunction()

# lx_tests(<folder> [DEPENDS <lib>...]): one GoogleTest binary per test folder.
function(lx_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()  # a folder without tests yet
  endif()
  set(_exe test_${folder})
  add_executable(${_exe} ${_src})
  target_link_libraries(${_exe} PRIVATE lx_testsupport)
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(${_exe} PRIVATE lx_${dep})
  endforeach()
  lx_rescan_moc(${_exe})
  gtest_discover_tests(${_exe} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
