# Every test registered again for the server engine carries the engine's variable: a variant
# without it runs the file engine a second time and passes whatever the server would say.
# Run as: cmake -DCTEST=<ctest> -P server_variants_check.cmake, in the build folder.
execute_process(COMMAND ${CTEST} --show-only=json-v1 -R "\\.Server$"
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ctest could not list the tests")
endif()
string(JSON variants LENGTH "${listing}" tests)
string(REGEX MATCHALL "\"ZELVAR_TEST_ENGINE=set:server\"" marked "${listing}")
list(LENGTH marked marked)
if(variants EQUAL 0 OR NOT variants EQUAL marked)
  message(FATAL_ERROR "${marked} of ${variants} server variants name the server engine")
endif()
message(STATUS "${variants} server variants, each on the server engine")
