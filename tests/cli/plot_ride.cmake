# scripts/plot_ride.py on a ride of the circuit's time trial: it writes the picture and finds
# the three checkpoints and the finish in the order and at about the times the game logged.
# Run by CTest as: cmake -DVELOCORE=<exe> [-DEMULATOR=...] -DPLOT=<plot_ride.py> -DSCRIPT=<input> -DWORK=<dir> -P plot_ride.cmake
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE ${WORK}/ride.png)
execute_process(COMMAND ${EMULATOR} ${VELOCORE} --headless --scene kestra_JS --bike SportBike --seconds 19
                        --input ${SCRIPT} --telemetry ${WORK}/ride.csv --settings-dir ${WORK}/settings
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the ride exited with ${rc}\n${log}")
endif()
execute_process(COMMAND ${PLOT} ${WORK}/ride.csv ${WORK}/ride.png RESULT_VARIABLE rc OUTPUT_VARIABLE marks ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/ride.png)
  message(FATAL_ERROR "plot_ride.py exited with ${rc}\n${err}")
endif()
string(REGEX MATCHALL "checkpoint [0-9] of 3 at [0-9.]+|finish in [0-9.]+" logged "${log}")
string(REGEX MATCHALL "(CP [0-9]|finish) at [0-9.]+" plotted "${marks}")
list(LENGTH logged n_logged)
list(LENGTH plotted n_plotted)
if(NOT n_logged EQUAL 4 OR NOT n_plotted EQUAL 4)
  message(FATAL_ERROR "expected 4 gates logged and plotted, got:\n${logged}\n${plotted}")
endif()
# Both print hundredths of a second: the plot's crossing of a gate's middle line and the
# game's entry into its trigger lie within a tenth of a second of each other.
foreach(i RANGE 3)
  list(GET logged ${i} a)
  list(GET plotted ${i} b)
  string(REGEX MATCH "[0-9.]+$" ta "${a}")
  string(REGEX MATCH "[0-9.]+$" tb "${b}")
  string(REPLACE "." "" ta "${ta}")
  string(REPLACE "." "" tb "${tb}")
  math(EXPR gap "${tb} - ${ta}")
  if(gap LESS -10 OR gap GREATER 10)
    message(FATAL_ERROR "gate ${i}: the game logged '${a}', the plot marks '${b}'")
  endif()
endforeach()
