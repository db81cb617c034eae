# Writes one add_test per GoogleTest suite of EXECUTABLE into SUITES_FILE
# (see DravenmoorTestSuites.cmake).
cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...)
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  file(REMOVE "${SUITES_FILE}")
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed: ${result}\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
if(NOT SPLIT_PROCESSORS)
  set(SPLIT_PROCESSORS 1)
endif()
set(suite "")
foreach(line IN LISTS lines)
  # Suites stand at the start of a line, their tests indented below them.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if(suite IN_LIST SPLIT_SUITES)
      continue()
    endif()
    set(name "${TARGET}.${suite}")
    set(properties ${PROPERTIES})
    if(LOCK AND suite IN_LIST LOCKED_SUITES)
      list(APPEND properties RESOURCE_LOCK ${LOCK})
    endif()
    string(APPEND content
      "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] ${properties})\n")
  elseif(suite IN_LIST SPLIT_SUITES AND line MATCHES "^  ([^ #][^ ]*)")
    set(test "${CMAKE_MATCH_1}")
    set(name "${TARGET}.${suite}.${test}")
    string(APPEND content
      "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.${test}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] "
      "PROCESSORS ${SPLIT_PROCESSORS} ${PROPERTIES})\n")
  endif()
endforeach()
file(WRITE "${SUITES_FILE}" "${content}")
