# Helpers shared by every folder's CMakeLists.txt.

# Warnings for our own targets (third-party headers come in as system headers).
# GCC 12 reports a false -Wrestrict on `"text" + std::string` when optimising
# (its bug 105329); the warning is off for that compiler only.
function(kivo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
endfunction()

# A GoogleTest executable whose cases run as separate CTest tests, each under
# its own KIVO_ROOT (see testing/TestMain.cpp).
#   kivo_add_gtest(NAME <name> SOURCES ... [LIBS ...])
function(kivo_add_gtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  kivo_warnings(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE kivo_gtest_main kivo_test_root GTest::gtest ${T_LIBS})
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 ENVIRONMENT "KIVO_NO_REAL_MODALS=1")
endfunction()

# A Qt Test executable run offscreen; one CTest test per executable.
#   kivo_add_qtest(NAME <name> SOURCES ... [LIBS ...])
function(kivo_add_qtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  kivo_warnings(${T_NAME})
  set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
  target_link_libraries(${T_NAME} PRIVATE kivo_test_root Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 180
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KIVO_NO_REAL_MODALS=1")
endfunction()
