# Unity builds: a target's .cpp files are compiled in batches of
# LX_UNITY_BATCH, each batch one translation unit that includes them, so that
# the Qt and standard headers every file starts with are read once a batch
# rather than once a file (most of a file's compile time). The batch files
# name their members relative to the source folder, so that checkouts of one
# repository still share objects through ccache. A file that includes its own
# moc output is compiled alone. Configure with -DLX_UNITY_BUILD=OFF to
# compile every file on its own; -DLX_UNITY_TESTS=OFF compiles the test files
# one by one even so (scripts/unity-groups.py keeps their groups).
option(LX_UNITY_BUILD "Compile each library's files in batches" ON)
option(LX_UNITY_TESTS "Compile each test binary's files in batches" ON)
option(LX_TEST_PCH "Compile the test files with one precompiled header" ON)
option(LX_PCH "Compile the library files with one precompiled header" ON)
set(LX_UNITY_BATCH 8 CACHE STRING "Files in one unity batch")

include(${CMAKE_CURRENT_LIST_DIR}/UnityGroups.cmake)

# The Qt and standard headers most files start with. Reading them is most of
# a batch's compile time (about 9 of a batch's 14 CPU seconds), so they are
# parsed once into a precompiled header that every library, the application
# and, with the test framework added, the test binaries reuse. Only outside
# headers belong here: a change to one of ours would rebuild everything.
set(LX_PCH_HEADERS
    <QString> <QStringList> <QStringView> <QList> <QHash> <QSet> <QMap> <QByteArray>
    <QDate> <QDir> <QFile> <QFileInfo> <QRegularExpression> <QCoreApplication>
    <QApplication> <QGuiApplication> <QWidget> <QDialog> <QAbstractButton> <QPushButton>
    <QCheckBox> <QRadioButton> <QComboBox> <QLineEdit> <QLabel> <QGroupBox>
    <QHBoxLayout> <QVBoxLayout> <QGridLayout> <QFormLayout> <QAbstractItemView>
    <QItemSelectionModel> <QKeyEvent> <QMouseEvent> <QContextMenuEvent> <QPainter>
    <QImage> <QFont> <QClipboard> <QAction> <QPrinter>
    <algorithm> <array> <climits> <cmath> <functional> <memory> <optional> <string>
    <utility> <vector>)

# lx_use_pch(<target>): compile the target with the libraries' precompiled
# header, made once by lx_platform (every library links it, so all share its
# compile flags).
function(lx_use_pch target)
  if(NOT LX_PCH)
    return()
  endif()
  if(target STREQUAL lx_platform)
    target_precompile_headers(${target} PRIVATE ${LX_PCH_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM lx_platform)
  endif()
endfunction()

# lx_unity_sources(<target> <out-var> <file>...): the files to compile for the
# target: its headers, its batch files and the files compiled alone.
function(lx_unity_sources target out)
  if(NOT LX_UNITY_BUILD)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(_result)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  set(_groups 0 ${LX_UNITY_GROUPS})
  foreach(group IN LISTS _groups)
    set(_batch_${group})
    set(_count_${group} 0)
    set(_index_${group} 0)
  endforeach()
  foreach(src IN LISTS ARGN)
    if(NOT src MATCHES "\\.cpp$")
      list(APPEND _result ${src})
      continue()
    endif()
    file(STRINGS ${src} _moc REGEX "^#include \"[^\"]*\\.moc\"")
    if(_moc)
      list(APPEND _result ${src})
      continue()
    endif()
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${src})
    set(_group 0)
    foreach(group IN LISTS LX_UNITY_GROUPS)
      if(_rel IN_LIST LX_UNITY_GROUP${group})
        set(_group ${group})
      endif()
    endforeach()
    string(APPEND _batch_${_group} "#include \"${_rel}\"\n")
    math(EXPR _count_${_group} "${_count_${_group}} + 1")
    if(_count_${_group} EQUAL LX_UNITY_BATCH)
      set(_file ${_dir}/batch${_group}_${_index_${_group}}.cpp)
      file(CONFIGURE OUTPUT ${_file} CONTENT "${_batch_${_group}}" @ONLY)
      list(APPEND _result ${_file})
      math(EXPR _index_${_group} "${_index_${_group}} + 1")
      set(_batch_${_group})
      set(_count_${_group} 0)
    endif()
  endforeach()
  foreach(group IN LISTS _groups)
    if(_count_${group} GREATER 0)
      set(_file ${_dir}/batch${group}_${_index_${group}}.cpp)
      file(CONFIGURE OUTPUT ${_file} CONTENT "${_batch_${group}}" @ONLY)
      list(APPEND _result ${_file})
    endif()
  endforeach()
  set(${out} ${_result} PARENT_SCOPE)
endfunction()

# lx_module(<folder> [DEPENDS <lib>...] [LIBS <external>...])
# Builds every .cpp below the folder into the static library lx_<folder>.
function(lx_module folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_lib lx_${folder})
  lx_unity_sources(${_lib} _src ${_src})
  add_library(${_lib} STATIC ${_src})
  target_include_directories(${_lib} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(${_lib} PUBLIC lx_${dep})
  endforeach()
  target_link_libraries(${_lib} PUBLIC Qt6::Core ${ARG_LIBS})
  lx_use_pch(${_lib})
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
  if(LX_UNITY_TESTS)
    lx_unity_sources(${_exe} _src ${_src})
  endif()
  add_executable(${_exe} ${_src})
  target_link_libraries(${_exe} PRIVATE lx_testsupport)
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(${_exe} PRIVATE lx_${dep})
  endforeach()
  if(LX_TEST_PCH)
    target_precompile_headers(${_exe} REUSE_FROM lx_testsupport)
  endif()
  lx_rescan_moc(${_exe})
  gtest_discover_tests(${_exe} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
