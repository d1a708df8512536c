# With Ninja, moc and uic run again only when a file they read before changes, so a source that
# the glob adds later would never be read. When a target's file list changes, the configure step
# drops the stamp of its moc and uic run, so they run again.
function(tk_autogen_follows name)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt")
  set(before "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" before)
  endif()
  if(NOT before STREQUAL "${ARGN}")
    file(WRITE "${list_file}" "${ARGN}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp")
  endif()
endfunction()

# One static library per layer; its sources are every .cpp of the layer's folder.
function(tk_add_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${name} STATIC ${sources})
  tk_autogen_follows(${name} ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# One GoogleTest program per layer; its sources are every .cpp of the test folder. It runs with a
# QCoreApplication (tests/support/QtTestMain.cpp), or with the main library given as MAIN (the
# views take tk_qt_widgets_test_main, the program's application object). ONE_PROCESS runs its tests
# one after the other as one CTest test, for tests that must never overlap (those that start the
# program itself, which ends every other running copy of this user).
function(tk_add_test_program name)
  cmake_parse_arguments(ARG "ONE_PROCESS" "MAIN" "" ${ARGN})
  if(NOT ARG_MAIN)
    set(ARG_MAIN tk_qt_test_main)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${sources})
  tk_autogen_follows(${name} ${sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_MAIN} GTest::gtest GTest::gmock ${ARG_UNPARSED_ARGUMENTS})
  set(environment "QT_QPA_PLATFORM=offscreen;TK_TEST_BINARY_DIR=${PROJECT_BINARY_DIR}")
  if(ARG_ONE_PROCESS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()
