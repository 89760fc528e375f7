# The game's tree as a subproject: configures tests/subproject (which adds the tree with
# add_subdirectory), builds its small program on the engine core and runs it.
# Run by CTest as: cmake -DTREE=<source> -DWORK=<dir> -DGENERATOR=<gen> [-DTOOLCHAIN=<file>] -P subproject_build.cmake
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${WORK})
set(configure ${CMAKE_COMMAND} -S ${TREE}/tests/subproject -B ${WORK} -G "${GENERATOR}" -DVELOCORE_TREE=${TREE}
              -DCMAKE_BUILD_TYPE=Debug)
if(TOOLCHAIN)
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
execute_process(COMMAND ${configure} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the wrapper project does not configure:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target wrapper -j2
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the wrapper project does not build:\n${out}\n${err}")
endif()
execute_process(COMMAND ${EMULATOR} ${WORK}/wrapper RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "scenes: [1-9]")
  message(FATAL_ERROR "the wrapper's program failed (exit ${rc}):\n${out}\n${err}")
endif()
