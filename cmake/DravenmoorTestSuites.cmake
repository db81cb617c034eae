# CTest runs a GoogleTest binary one suite at a time: each suite is one CTest
# test, started as `<binary> --gtest_filter=<Suite>.*`. A suite's fixture
# does its expensive set-up once (the model pack, a generated world) for all
# its tests, where one process per test would pay it for every test.
#
# The suites are listed from the built binary after each link, as
# gtest_discover_tests lists tests, into <binary>_suites.cmake, which CTest
# includes. The test is named <binary>.<Suite>.
#
# LOCK names a RESOURCE_LOCK the LOCKED_SUITES hold while they run. A suite
# of SPLIT_SUITES has no shared set-up to keep and long tests: each of its
# tests is a CTest test of its own, <binary>.<Suite>.<Test>, asking for
# SPLIT_PROCESSORS processors, so that CTest runs as many at once as the
# cores it was given hold and no more.

function(dravenmoor_discover_suites target)
  cmake_parse_arguments(ARG "" "LOCK;SPLIT_PROCESSORS" "PROPERTIES;LOCKED_SUITES;SPLIT_SUITES" ${ARGN})
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
            -D "EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TARGET=${target}"
            -D "SUITES_FILE=${suites_file}"
            -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}"
            -D "PROPERTIES=${ARG_PROPERTIES}"
            -D "LOCK=${ARG_LOCK}"
            -D "LOCKED_SUITES=${ARG_LOCKED_SUITES}"
            -D "SPLIT_SUITES=${ARG_SPLIT_SUITES}"
            -D "SPLIT_PROCESSORS=${ARG_SPLIT_PROCESSORS}"
            -P ${CMAKE_SOURCE_DIR}/cmake/DravenmoorListSuites.cmake
    BYPRODUCTS ${suites_file}
    VERBATIM)
  # A binary that failed to build still shows in the run, as a failure.
  file(WRITE ${include_file}
"if(EXISTS \"${suites_file}\")
  include(\"${suites_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
