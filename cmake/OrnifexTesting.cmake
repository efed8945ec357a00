# ornifex_add_gtest(name [QT] SOURCES ... LIBS ...)
# Each test binary gets its own HOME and XDG folders in the build tree, so no
# test reads or writes the user's settings, desktop or cache. QT binaries get a
# main that creates a QApplication on the offscreen platform, and are left out of a build
# without Qt.
function(ornifex_add_gtest name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  if(T_QT AND NOT ORNIFEX_WITH_QT)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ornifex_test_support GTest::gtest GTest::gmock)
  if(T_QT)
    target_link_libraries(${name} PRIVATE ornifex_qt_test_main Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home}/config ${home}/cache ${home}/Desktop)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      TIMEOUT 600
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_CACHE_HOME=${home}/cache;ORNIFEX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
