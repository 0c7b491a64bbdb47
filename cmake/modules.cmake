# Build helpers of the corvalite tree.
#
#   corvalite_module(<name> DIR <folder under apps/cli/src> [RECURSE] [EXCLUDE files] [DEPS ...])
#
# builds corvalite_<name> from DIR/*.cpp (and the folders below it with RECURSE) and,
# when tests/unit/<DIR>/ holds *_test.cpp files, the test program
# corvalite_<name>_unit_tests (label unit): unit tests mirror the source folders.
function(corvalite_module name)
  cmake_parse_arguments(M "RECURSE" "DIR" "DEPS;EXCLUDE" ${ARGN})
  set(root ${CORVALITE_SRC_DIR}/${M_DIR})
  if(M_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${root}/*.cpp)
    set(recurse RECURSE)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${root}/*.cpp)
    set(recurse "")
  endif()
  foreach(ex ${M_EXCLUDE})
    list(REMOVE_ITEM srcs ${root}/${ex})
  endforeach()
  if(srcs)
    add_library(corvalite_${name} STATIC ${srcs})
    set(scope PUBLIC)
  else()
    add_library(corvalite_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(corvalite_${name} ${scope} ${CORVALITE_SRC_DIR})
  if(M_DEPS)
    target_link_libraries(corvalite_${name} ${scope} ${M_DEPS})
  endif()
  corvalite_test_program(corvalite_${name}_unit_tests ${recurse}
    DIR unit/${M_DIR} LABELS unit DEPS corvalite_${name})
endfunction()

#   corvalite_test_program(<target> DIR <folder under tests/> [RECURSE] LABELS ... DEPS ...
#                          [PROPERTIES ...])
# One GoogleTest program from the folder's *_test.cpp files (and its subfolders' with
# RECURSE); each test becomes a CTest test named "<DIR>/<Suite>.<Test>". Nothing is
# built when BUILD_TESTING is off.
function(corvalite_test_program target)
  cmake_parse_arguments(T "RECURSE" "DIR" "LABELS;DEPS;PROPERTIES" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  if(T_RECURSE)
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CORVALITE_TESTS_DIR}/${T_DIR}/*_test.cpp)
  else()
    file(GLOB tests CONFIGURE_DEPENDS ${CORVALITE_TESTS_DIR}/${T_DIR}/*_test.cpp)
  endif()
  if(NOT tests)
    return()
  endif()
  add_executable(${target} ${tests})
  target_link_libraries(${target} PRIVATE ${T_DEPS} corvalite_test_support
                        GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${T_DIR}/"
    PROPERTIES LABELS "${T_LABELS}" ${T_PROPERTIES})
endfunction()
