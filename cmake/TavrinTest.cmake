# One function registers every test program, so that each runs headless and
# never needs a display, and GoogleTest cases show up one by one in CTest.
find_package(GTest REQUIRED)
include(GoogleTest)

# Tests of window code share a main that brings up the Qt application offscreen.
add_library(tavrin_gui_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/gui_test_main.cpp)
target_link_libraries(tavrin_gui_test_main PUBLIC tavrin_gui Qt6::Widgets GTest::gtest)

# tavrin_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [GUI] [LABELS l ...])
function(tavrin_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_GUI)
    set(main tavrin_gui_test_main)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ${main} GTest::gtest GTest::gmock Threads::Threads)
  target_compile_definitions(${T_NAME} PRIVATE TAVRIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                TAVRIN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()
