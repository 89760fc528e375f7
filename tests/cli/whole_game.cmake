# The whole game, headless, from one input script (whole_game.input): intro, menu, a tap on
# the chopper, a ride with a pause and high graphics, the bike-change zone and U, the
# motocross bike from the canvas, the level restarted with it, a fall off the pier, the
# restart, Escape to the menu, Quit. Checked through the log, the telemetry, the stored
# settings and the scene dump.
# Run by CTest as: cmake -DVELOCORE=<exe> -DINPUT=<script> -DWORK=<dir> -P whole_game.cmake
include(${CMAKE_CURRENT_LIST_DIR}/log_order.cmake)
cmake_policy(SET CMP0007 NEW) # empty telemetry cells are list elements too
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${EMULATOR} ${VELOCORE} --headless --input ${INPUT} --frames 3600 --telemetry ${WORK}/t.csv
                        --log ${WORK}/log.txt --dump ${WORK}/dump.json --settings-dir ${WORK}/settings
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run exited with ${rc}\n${out}")
endif()
if(NOT out MATCHES "the game quit after ([0-9]+) frames")
  message(FATAL_ERROR "the game did not quit by itself:\n${out}")
endif()

# The log, step by step and in this order.
file(READ ${WORK}/log.txt log)
expect_log_order("${log}" "Time ended" "time scale 0.00" "quality level high" "time scale 1.00" "hello i'm the player"
             "F Pressed" "Time ended" "Application: quit requested")
if(log MATCHES "error:")
  message(FATAL_ERROR "the run logged an error:\n${log}")
endif()

# The telemetry: the scenes in turn, each new bike at the spawn point, the fall below the
# pier, and the motocross bike's top speed after the change.
file(STRINGS ${WORK}/t.csv rows)
list(REMOVE_AT rows 0)
set(story "")
set(last_scene "")
set(last_z "")
set(segment 0)
set(lowest 0)
set(top_after_change 0)
foreach(row IN LISTS rows)
  string(REPLACE "," ";" f "${row}")
  list(GET f 2 scene)
  list(GET f 3 speed)
  list(GET f 9 y)
  list(GET f 10 z)
  if(NOT scene STREQUAL last_scene)
    list(APPEND story ${scene})
    set(last_scene ${scene})
    set(last_z "")
  elseif(NOT z STREQUAL "" AND NOT last_z STREQUAL "")
    # A new bike at the spawn point: z drops back to -11 from well down the road.
    if(z LESS -10 AND last_z GREATER 30)
      list(APPEND story restart)
      math(EXPR segment "${segment} + 1")
    endif()
  endif()
  if(NOT z STREQUAL "")
    set(last_z ${z})
    if(segment EQUAL 1)
      if(speed GREATER top_after_change)
        set(top_after_change ${speed})
      endif()
      if(y LESS lowest)
        set(lowest ${y})
      endif()
    endif()
  endif()
endforeach()
string(REPLACE ";" " > " story "${story}")
if(NOT story STREQUAL "kestra_MainMenu > kestra_JS_chop > restart > restart > kestra_MainMenu")
  message(FATAL_ERROR "the run went: ${story}")
endif()
if(NOT lowest LESS -10)
  message(FATAL_ERROR "the motocross bike never fell below the pier (lowest ${lowest} m)")
endif()
# The motocross bike tops out near 120 km/h; the chopper would go past 140.
if(top_after_change LESS 100 OR top_after_change GREATER 135)
  message(FATAL_ERROR "top speed after the change ${top_after_change} km/h is not the motocross bike's")
endif()

file(READ ${WORK}/settings/settings.json settings)
if(NOT settings MATCHES "\"Bike\": \"Motocross\"" OR NOT settings MATCHES "\"QualityLevel\": \"2\"")
  message(FATAL_ERROR "stored settings: ${settings}")
endif()
file(READ ${WORK}/dump.json dump)
if(NOT dump MATCHES "\"buildIndex\": 0")
  message(FATAL_ERROR "the run did not end in the main menu")
endif()
