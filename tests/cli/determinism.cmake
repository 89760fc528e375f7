# The same input twice gives the same run, to the byte: the whole game from the intro to
# Quit, and a ride with a wheelie, a rear-brake slide and a hard stop, each run twice into fresh folders; the
# telemetry and the scene dump of the two runs must be identical files.
# Run by CTest as: cmake -DVELOCORE=<exe> -DWHOLE_GAME=<script> -DRIDE=<script> -DWORK=<dir> -P determinism.cmake
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${WORK})

function(run_twice name)
  foreach(pass a b)
    set(dir ${WORK}/${name}_${pass})
    file(MAKE_DIRECTORY ${dir})
    execute_process(COMMAND ${EMULATOR} ${VELOCORE} --headless ${ARGN} --telemetry ${dir}/t.csv
                            --dump ${dir}/dump.json --settings-dir ${dir}/settings
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${name}: the run exited with ${rc}\n${out}\n${err}")
    endif()
  endforeach()
  foreach(file t.csv dump.json)
    file(SIZE ${WORK}/${name}_a/${file} size)
    if(size EQUAL 0)
      message(FATAL_ERROR "${name}: ${file} is empty")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name}_a/${file} ${WORK}/${name}_b/${file}
                    RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      message(FATAL_ERROR "${name}: ${file} differs between two runs of the same input "
                          "(${WORK}/${name}_a/${file} and ${WORK}/${name}_b/${file})")
    endif()
  endforeach()
endfunction()

run_twice(whole_game --input ${WHOLE_GAME} --frames 3600)
run_twice(ride --scene kestra_JS --bike Motocross --input ${RIDE} --seconds 20)
