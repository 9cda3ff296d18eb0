# Every folder under src/ is one static library made of the sources it holds;
# new files join their library without touching a CMakeLists.
function(tesvano_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.qrc)
  if(NOT srcs)
    # A folder whose code has not landed yet still links.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  file(GLOB hdrs CONFIGURE_DEPENDS ${ARG_DIR}/*.h)
  add_library(${name} STATIC ${srcs} ${hdrs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_compile_definitions(${name} PUBLIC QT_NO_KEYWORDS)
  if(TESVANO_UNITY)
    # Names in anonymous namespaces must then differ between a folder's sources.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# The system headers nearly every test file parses before its own few hundred
# lines; precompiled once per test program when TESVANO_PCH is on. (Test files
# are not batched like the libraries' sources: their file-local helpers share
# names, and one file's `using namespace` would reach the next.)
set(TESVANO_TEST_PCH_HEADERS
    <gtest/gtest.h>
    <QApplication> <QWidget> <QAction> <QCheckBox> <QComboBox> <QLabel> <QLineEdit> <QMenu>
    <QPushButton> <QRadioButton> <QToolButton>
    <QDir> <QFile> <QImage> <QKeyEvent> <QList> <QMouseEvent> <QPainter> <QPainterPath>
    <QString> <QTemporaryDir> <QTimer>
    <algorithm> <cmath> <functional> <limits> <map> <numbers> <optional> <set> <string> <vector>)

# One test program per folder under tests/, every test of it registered with CTest.
# WIDGETS gives the test main a QApplication instead of a QGuiApplication.
function(tesvano_tests name)
  cmake_parse_arguments(ARG "WIDGETS" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock Qt6::Widgets)
  if(ARG_WIDGETS)
    target_compile_definitions(test_${name} PRIVATE TESVANO_TEST_WIDGETS)
  endif()
  target_compile_definitions(test_${name} PRIVATE TESVANO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/${name}/data")
  if(TESVANO_PCH)
    target_precompile_headers(test_${name} PRIVATE ${TESVANO_TEST_PCH_HEADERS})
  endif()
  gtest_discover_tests(test_${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
