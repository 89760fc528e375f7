# The adverts of a game start with our own local ads service, headless, from
# content/input/ads_demo.txt: the menu banner, Play with the loading video (skipped),
# the level banner, the timed video after the level's 120 s countdown (skipped once its
# skip control is up), then the next countdown running. Checked through the log and the dump.
# Run by CTest as: cmake -DVELOCORE=<exe> [-DEMULATOR=<cmd|arg|...>] -DINPUT=<script> -DWORK=<dir> -P ads_demo.cmake
include(${CMAKE_CURRENT_LIST_DIR}/log_order.cmake)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${EMULATOR} ${VELOCORE} --headless --scene kestra_MainMenu --seconds 140 --ads local
                        --input ${INPUT} --log ${WORK}/log.txt --dump ${WORK}/dump.json --settings-dir ${WORK}/settings
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run exited with ${rc}\n${out}\n${err}")
endif()
file(READ ${WORK}/log.txt log)
expect_log_order("${log}" "initialised" "banner MMBanner_Varnolethra shown" "Loading_Vid_Varnolethra started"
             "banner Game_Banner_Varnolethra shown" "Loading_Vid_Varnolethra ended, skipped"
             "Timing_Vid_Varno_lethra started" "Timing_Vid_Varno_lethra ended, skipped")
if(log MATCHES "not ready|did not finish")
  message(FATAL_ERROR "an advert was not ready or failed:\n${log}")
endif()

# The next countdown runs: the timer is on again and has counted down a few seconds.
file(READ ${WORK}/dump.json dumped)
string(JSON roots LENGTH "${dumped}" objects)
math(EXPR last "${roots} - 1")
set(remaining "")
foreach(i RANGE ${last})
  string(JSON name GET "${dumped}" objects ${i} name)
  if(name STREQUAL "ADS_timer")
    string(JSON active GET "${dumped}" objects ${i} activeSelf)
    string(JSON counting GET "${dumped}" objects ${i} components 1 fields isCountingDown)
    string(JSON remaining GET "${dumped}" objects ${i} components 1 fields timeRemaining)
  endif()
endforeach()
if(NOT active OR NOT counting OR remaining STREQUAL "" OR NOT remaining LESS 120 OR NOT remaining GREATER 100)
  message(FATAL_ERROR "after the timed video the timer shows active=${active} counting=${counting} "
                      "remaining=${remaining}")
endif()
