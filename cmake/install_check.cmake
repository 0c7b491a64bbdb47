# Installs the build into a scratch prefix and runs the installed program from there:
# the program must be self-contained (no library of the build tree on its path).
#   cmake -DBUILD_DIR=<build> -DVERSION=<version> -P install_check.cmake
set(prefix "${BUILD_DIR}/install-check")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
set(program "${prefix}/bin/corvalite")
execute_process(COMMAND "${program}" --version WORKING_DIRECTORY "${prefix}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "corvalite ${VERSION}\n")
  message(FATAL_ERROR "installed program failed: exit ${rc}, output '${out}', errors '${err}'")
endif()
file(REMOVE_RECURSE "${prefix}")
