# The app's life in a window, through the same SDL events a phone's system sends: a ride
# sent to the background and back logs the pause, the sound device stopping and starting
# and the frame clock starting again; a ride whose GL context is lost half-way ends on the
# very same picture as one without the loss. Fixed frame times, so both are repeatable.
# Run by CTest as: cmake -DVELOCORE=<exe> -DWORK=<dir> -P windowed_lifecycle.cmake
include(${CMAKE_CURRENT_LIST_DIR}/log_order.cmake)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(ride name script)
  file(WRITE ${WORK}/${name}.txt "${script}")
  execute_process(COMMAND ${EMULATOR} ${VELOCORE} --scene kestra_JS --bike SportBike --width 320 --height 180
                          --frame-dt 0.05 --input ${WORK}/${name}.txt --settings-dir ${WORK}/${name}_settings
                          --log ${WORK}/${name}.log ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the run exited with ${rc}\n${out}\n${err}")
  endif()
endfunction()

ride(away "0 key down UpArrow\n2 app background\n4 app foreground\n5 call Menus PauseM.UnPause\n"
     --frames 120 --audio-out ${WORK}/away.wav --telemetry ${WORK}/away.csv)
file(READ ${WORK}/away.log log)
expect_log_order("${log}" "app: background" "audio: loopback device paused" "time scale 0" "app: foreground"
                 "audio: loopback device resumed" "window: back from the background" "time scale 1")

ride(kept "0 key down UpArrow\n" --frames 60 --screenshot ${WORK}/kept.png)
ride(lost "0 key down UpArrow\n1 app context-lost\n" --frames 60 --screenshot ${WORK}/lost.png)
file(READ ${WORK}/lost.log log)
if(NOT log MATCHES "renderer: built again in the new GL context")
  message(FATAL_ERROR "lost: the renderer was not built again:\n${log}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/kept.png ${WORK}/lost.png RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the picture after a lost GL context differs from the one without "
                      "(${WORK}/kept.png and ${WORK}/lost.png)")
endif()
