# Helpers shared by every folder's CMakeLists.txt.

# Warnings for our own targets (third-party headers come in as system headers).
# GCC 12 reports a false -Wrestrict on `"text" + std::string` when optimising
# (its bug 105329); the warning is off for that compiler only.
function(kivo_compile_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>
    $<$<BOOL:${KIVO_WERROR}>:-Werror>)
endfunction()

# Every target of ours calls this once: our warnings, and its precompiled
# header (see kivo_apply_precompiled_headers below).
function(kivo_warnings target)
  kivo_compile_options(${target})
  set_property(GLOBAL APPEND PROPERTY KIVO_TARGETS ${target})
endfunction()

# Test programs are built without optimisation: most of their code is
# assertions, which cost more to optimise than they ever run. What they test
# keeps the build's own flags. Their sources are compiled one at a time: test
# files keep fixtures and helpers of the same names.
function(kivo_test_program target)
  kivo_warnings(${target})
  target_compile_options(${target} PRIVATE -O0)
  set_target_properties(${target} PROPERTIES KIVO_TEST_PROGRAM ON UNITY_BUILD OFF)
  kivo_top_folder(folder)
  set_property(GLOBAL APPEND PROPERTY KIVO_TESTS_OF_${folder} ${target})
  set_property(GLOBAL APPEND PROPERTY KIVO_TEST_FOLDERS ${folder})
endfunction()

# The folder of ours (platform, studio ...) that the CMakeLists.txt being
# read lies in. Tests carry it as their label, so that a run can pick the
# tests of some folders: ctest -L '^(platform|common)$'.
function(kivo_top_folder out)
  file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${path}")
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# Called once, after every folder has made its targets: a target
# tests-<folder> for each folder builds its test programs and whatever they
# start, and nothing else.
function(kivo_add_folder_test_targets)
  get_property(folders GLOBAL PROPERTY KIVO_TEST_FOLDERS)
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    get_property(tests GLOBAL PROPERTY KIVO_TESTS_OF_${folder})
    add_custom_target(tests-${folder})
    add_dependencies(tests-${folder} ${tests})
  endforeach()
endfunction()

# Leaves only the names that match the version-script patterns given (such
# as Tv*) in a shared library's table of dynamic symbols. Hidden visibility
# alone leaves the instances of the C++ library's templates there (type
# information, statics of inline functions), and one of them may be a unique
# symbol: the dynamic loader then keeps the library for the life of the
# process, with every thread it runs, however often it is freed.
#   kivo_export_only(<target> <pattern> ...)
function(kivo_export_only target)
  list(JOIN ARGN ";\n    " names)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports)
  file(CONFIGURE OUTPUT ${script} CONTENT "{\n  global:\n    ${names};\n  local: *;\n};\n")
  target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# A GoogleTest executable whose cases run as separate CTest tests, each under
# its own KIVO_ROOT (see testing/TestMain.cpp).
#   kivo_add_gtest(NAME <name> SOURCES ... [LIBS ...])
function(kivo_add_gtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  kivo_test_program(${T_NAME})
  kivo_top_folder(folder)
  target_link_libraries(${T_NAME} PRIVATE kivo_gtest_main kivo_test_root GTest::gtest ${T_LIBS})
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 ENVIRONMENT "KIVO_NO_REAL_MODALS=1" LABELS ${folder})
endfunction()

# A Qt Test executable run offscreen; one CTest test per executable.
#   kivo_add_qtest(NAME <name> SOURCES ... [LIBS ...])
function(kivo_add_qtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  kivo_test_program(${T_NAME})
  set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
  target_link_libraries(${T_NAME} PRIVATE kivo_test_root Qt6::Test ${T_LIBS})
  kivo_top_folder(folder)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 180 LABELS ${folder}
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KIVO_NO_REAL_MODALS=1")
endfunction()

# A program built once more, from its own main, with the exit probe linked
# in (testing/ExitProbe.h): its tests end it under its run as Qt does when
# its display goes. The test that runs it depends on it.
#   kivo_add_exit_probe(NAME <name> SOURCES <main.cpp> ... [LIBS ...])
function(kivo_add_exit_probe)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  kivo_test_program(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE kivo_exit_probe ${T_LIBS})
endfunction()

# A program's text check (testing/TextCheckRun.h): a Qt Test executable
# that runs itself in English and in German, offscreen; one CTest test,
# given the time of both runs.
#   kivo_add_text_check(NAME <name> SOURCES ... [LIBS ...])
function(kivo_add_text_check)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  kivo_add_qtest(NAME ${T_NAME} SOURCES ${T_SOURCES} LIBS kivo_text_check ${T_LIBS})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 300)
endfunction()

# Precompiled headers. Parsing the standard library, Qt and GoogleTest takes
# most of the build's time, so each is parsed once per kind of target: one
# precompiled header per kind, made by a target of its own and reused by every
# target of that kind. A target's kind follows from what it links (Qt or not)
# and whether it is a test program (unoptimised, with GoogleTest), so new
# targets need nothing but kivo_warnings or the test functions above. Qt's
# test headers stay out: they depend on the folder of each test program.
# Targets with hidden visibility keep to their own headers: a header parsed
# with default visibility would export what they mean to hide.
# Every source is compiled as position-independent code, executables too, so
# that one precompiled header serves libraries and programs alike.
define_property(TARGET PROPERTY KIVO_TEST_PROGRAM
  BRIEF_DOCS "A test program" FULL_DOCS "Made by kivo_add_gtest or kivo_add_qtest")
define_property(GLOBAL PROPERTY KIVO_TARGETS
  BRIEF_DOCS "Our targets" FULL_DOCS "Targets that kivo_warnings has seen")

# Sets `out` to TRUE when `target` links, directly or through other targets,
# a library whose name matches `pattern`.
function(kivo_links_to target pattern out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    set(libs "")
    foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(more ${t} ${prop})
      if(more)
        list(APPEND libs ${more})
      endif()
    endforeach()
    foreach(lib IN LISTS libs)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(lib MATCHES "${pattern}")
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
      if(TARGET ${lib})
        list(APPEND queue ${lib})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# The target that makes the precompiled header cmake/pch/<header>.h for one
# kind, with the flags of the targets of that kind.
function(kivo_pch_maker kind header)
  add_library(kivo_pch_${kind} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/pch.cpp)
  kivo_compile_options(kivo_pch_${kind})
  target_link_libraries(kivo_pch_${kind} PRIVATE ${ARGN})
  target_precompile_headers(kivo_pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header}.h)
endfunction()

# Called once, after every folder has made its targets.
function(kivo_apply_precompiled_headers)
  kivo_pch_maker(std std)
  if(KIVO_BUILD_TESTS)
    kivo_pch_maker(test gtest GTest::gtest)
    target_compile_options(kivo_pch_test PRIVATE -O0)
  endif()
  # The Qt headers are made with what every Qt target links, Widgets: a
  # macro of a module that a target lacks (QT_PRINTSUPPORT_LIB) would void
  # the header for that target.
  if(KIVO_BUILD_QT)
    kivo_pch_maker(qt qt Qt6::Widgets)
  endif()
  if(KIVO_BUILD_QT AND KIVO_BUILD_TESTS)
    kivo_pch_maker(qt_test qt Qt6::Widgets)
    target_compile_options(kivo_pch_qt_test PRIVATE -O0)
  endif()
  get_property(targets GLOBAL PROPERTY KIVO_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(visibility ${t} CXX_VISIBILITY_PRESET)
    if(visibility STREQUAL "hidden")
      continue()
    endif()
    kivo_links_to(${t} "^Qt6::" qt)
    get_target_property(test ${t} KIVO_TEST_PROGRAM)
    if(qt AND test)
      set(kind qt_test)
    elseif(qt)
      set(kind qt)
    elseif(test)
      set(kind test)
    else()
      set(kind std)
    endif()
    set_property(TARGET ${t} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM kivo_pch_${kind})
  endforeach()
endfunction()

# A fuzz entry point (LLVMFuzzerTestOneInput in SOURCES) with the plain
# driver of testing/FuzzDriver.cpp; its corpus runs as an ordinary test.
# By hand: <build>/bin/<name> --for <seconds> <corpus folder>.
#   kivo_add_fuzz(NAME <name> SOURCES ... CORPUS <folder> [LIBS ...] [QT])
# QT runs the test on the offscreen platform, for readers that need an
# application object.
function(kivo_add_fuzz)
  cmake_parse_arguments(T "QT" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  kivo_test_program(${T_NAME})
  # GoogleTest only for the test programs' precompiled header, which it sets up.
  target_link_libraries(${T_NAME} PRIVATE kivo_fuzz_driver kivo_test_root GTest::gtest ${T_LIBS})
  kivo_top_folder(folder)
  get_filename_component(corpus ${T_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} ${corpus})
  # Without the leak check's options of scripts/test.sh: the program runs as
  # it does by hand, with the suppressions its driver carries.
  set(environment "KIVO_NO_REAL_MODALS=1" "LSAN_OPTIONS=")
  if(T_QT)
    list(APPEND environment "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 120 LABELS ${folder} ENVIRONMENT "${environment}")
endfunction()
