# Runs that cannot do what was asked must say so: a non-zero exit status and one
# clear line on stderr, never a quiet success.
# Run by CTest as: cmake -DVELOCORE=<exe> [-DEMULATOR=<cmd|arg|...>] -DWORK=<dir> -P bad_runs.cmake
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(VELOCORE ${EMULATOR} ${VELOCORE})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/settings)

# Expects exit status `status` (or any non-zero one for "fail") and exactly one stderr line
# holding `fragment`.
function(expect_refusal what status fragment)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(STRIP "${err}" err)
  string(FIND "${err}" "\n" newline)
  if(status STREQUAL "fail")
    set(status_ok TRUE)
    if(rc EQUAL 0)
      set(status_ok FALSE)
    endif()
  elseif(rc EQUAL status)
    set(status_ok TRUE)
  else()
    set(status_ok FALSE)
  endif()
  string(FIND "${err}" "${fragment}" found)
  if(NOT status_ok OR NOT newline EQUAL -1 OR found EQUAL -1)
    message(SEND_ERROR "${what}: exit ${rc}, stderr '${err}' (wanted exit ${status} and one line with '${fragment}')")
  endif()
endfunction()

set(run ${VELOCORE} --headless --settings-dir ${WORK}/settings)
# Frame counts that would overflow, and frames too short for the engine's clock.
expect_refusal("--seconds inf" 2 "--seconds" ${run} --seconds inf)
expect_refusal("--seconds 1e300" 2 "--seconds" ${run} --seconds 1e300)
expect_refusal("--frame-dt 1e-300" 2 "--frame-dt" ${run} --seconds 1 --frame-dt 1e-300)
# Things asked for that would silently not happen.
expect_refusal("--input DIR" 2 "is a directory" ${run} --input ${WORK})
expect_refusal("--log unwritable" 2 "log file" ${run} --log ${WORK}/no-such-dir/run.log)
expect_refusal("--headless --screenshot" 2 "--screenshot" ${run} --screenshot ${WORK}/s.png)
# The schema is printed alone: a run asked for beside it would not happen.
expect_refusal("--schema with a run" 2 "--schema" ${run} --schema)
# An empty value is refused like a bad one, never read as "the default" (with --settings-dir ""
# a test run would write the player's own settings).
foreach(option --settings-dir --quality --bike --ads --scene --input --telemetry --log --touch-controls --frame-rate)
  expect_refusal("${option} ''" 2 "${option} needs a value" ${VELOCORE} --headless --frames 1 ${option} "")
endforeach()
expect_refusal("--frames 1e3" 2 "--frames" ${run} --frames 1e3)
expect_refusal("--frame-rate 45" 2 "--frame-rate must be 30, 60 or display" ${run} --frames 1 --frame-rate 45)
expect_refusal("--frame-dt nan" 2 "--frame-dt" ${run} --frames 1 --frame-dt nan)

# A call line naming no object or operation fails the run once it is over.
file(WRITE ${WORK}/calls.txt "0.1 call Nobody GameManager.Restart\n0.2 call GameManager GameManager.NoSuchThing\n")
execute_process(COMMAND ${run} --frames 30 --input ${WORK}/calls.txt RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "2 call line")
  message(SEND_ERROR "failed calls gave exit ${rc} and stderr '${err}'")
endif()

# A full disk: what was asked to be written and could not be is exit status 1 with one line.
expect_refusal("--telemetry /dev/full" 1 "telemetry" ${run} --frames 30 --telemetry /dev/full)
# (The log's lines echo on stderr too, so only the last line is the verdict here.)
execute_process(COMMAND ${run} --scene kestra_JS --seconds 2 --log /dev/full RESULT_VARIABLE rc ERROR_VARIABLE err)
string(STRIP "${err}" err)
string(REGEX REPLACE ".*\n" "" last "${err}")
if(NOT rc EQUAL 1 OR NOT last MATCHES "cannot write the log file")
  message(SEND_ERROR "--log /dev/full: exit ${rc}, last stderr line '${last}'")
endif()
expect_refusal("--dump /dev/full" 1 "scene dump" ${run} --frames 2 --dump /dev/full)
# An endless input script is refused with a clear line, not read until memory runs out.
expect_refusal("--input /dev/zero" 2 "larger than" ${run} --frames 2 --input /dev/zero)

# A killed run leaves earlier good files at its --dump and --audio-out paths as they were, and no
# empty file under either name.
file(WRITE ${WORK}/kept.json "{\"good\": true}\n")
file(WRITE ${WORK}/kept.wav "RIFF earlier recording")
execute_process(COMMAND timeout -s KILL 2 ${run} --scene kestra_JS --seconds 1000000 --dump ${WORK}/kept.json
                        --audio-out ${WORK}/kept.wav RESULT_VARIABLE rc)
file(READ ${WORK}/kept.json dump_after)
file(READ ${WORK}/kept.wav wav_after)
if(NOT dump_after STREQUAL "{\"good\": true}\n" OR NOT wav_after STREQUAL "RIFF earlier recording")
  message(SEND_ERROR "a killed run (exit ${rc}) replaced earlier files: dump '${dump_after}', wav '${wav_after}'")
endif()
if(rc EQUAL 0)
  message(SEND_ERROR "the run meant to be killed ended by itself")
endif()

# Call arguments go through the operation's checked parser: not finite, or outside what the
# operation allows (a negative air resistance), is a failed call, and the bike never sees it.
file(WRITE ${WORK}/bad_args.txt "0.1 call GameManager GameManager.ChangeTheCC nan\n0.2 call GameManager GameManager.ChangeTheCC -inf\n0.3 call GameManager GameManager.ChangeTheCC -5\n0.4 call GameManager GameManager.ChangeTheCC 1e39\n0.5 call GameManager GameManager.ChangeTheCC 0.5\n")
execute_process(COMMAND ${run} --scene kestra_JS --frames 40 --input ${WORK}/bad_args.txt --log ${WORK}/bad_args.log
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "4 call line")
  message(SEND_ERROR "bad call arguments gave exit ${rc} and stderr '${err}'")
endif()

# A failed scene change in a call line is a failed call like any other.
file(WRITE ${WORK}/bad_levels.txt "0.1 call LevelZone ChangeBikeLogic.ChangeScene -1\n0.2 call LevelZone ChangeBikeLogic.ChangeScene 99\n")
execute_process(COMMAND ${run} --scene kestra_JS --frames 30 --input ${WORK}/bad_levels.txt RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "2 call line")
  message(SEND_ERROR "failed scene changes gave exit ${rc} and stderr '${err}'")
endif()

# A level that asks for too much (two thousand bike spawners) is refused with a content error,
# quickly and within a memory limit, never ended by a signal; the game falls back to the menu.
set(big ${WORK}/big)
file(REMOVE_RECURSE ${big})
file(MAKE_DIRECTORY ${big}/scenes)
foreach(dir templates clips controllers)
  file(CREATE_LINK ${CONTENT}/${dir} ${big}/${dir} SYMBOLIC)
endforeach()
file(CREATE_LINK ${CONTENT}/product.json ${big}/product.json SYMBOLIC)
file(CREATE_LINK ${CONTENT}/scenes/kestra_MainMenu.json ${big}/scenes/kestra_MainMenu.json SYMBOLIC)
file(WRITE ${big}/build.json "{\"scenes\": [\"kestra_MainMenu\", \"crowded\"]}")
set(spawner "{\"name\": \"GameManager\", \"components\": [{\"type\": \"GameManager\", \"motocross\": {\"template\": \"bike_motocross\"}, \"sportBike\": {\"template\": \"bike_sport\"}, \"chopBike\": {\"template\": \"bike_chopper\"}, \"insPoint\": {\"ref\": \"SpawnPoint\"}, \"camRef\": {\"ref\": \"CameraRig\"}}]},")
string(REPEAT "${spawner}" 2000 spawners)
file(WRITE ${big}/scenes/crowded.json "{\"objects\": [{\"name\": \"gameScenario\", \"components\": [{\"type\": \"controlHub\"}]}, {\"name\": \"CameraRig\", \"components\": [{\"type\": \"camSwitcher\"}]}, ${spawners} {\"name\": \"SpawnPoint\", \"position\": [0, 1, -11]}]}")
execute_process(COMMAND prlimit --as=3221225472 ${CMAKE_COMMAND} -E env VELOCORE_CONTENT=${big} ${run} --scene crowded --frames 3
                RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 1 OR NOT err MATCHES "crowded.json" OR NOT err MATCHES "at most 50000 objects")
  message(SEND_ERROR "a level of 2000 bike spawners: exit ${rc}, stderr '${err}'")
endif()

# A scene list that is missing or unreadable: exit 2, one line naming build.json.
foreach(text "" "{\"scenes\": [\"menu\", " "{\"scenes\": [\"menu\"], \"x\": 1e400}")
  file(REMOVE_RECURSE ${WORK}/content)
  file(MAKE_DIRECTORY ${WORK}/content)
  if(NOT text STREQUAL "")
    file(WRITE ${WORK}/content/build.json "${text}")
  endif()
  expect_refusal("build.json '${text}'" 2 "build.json" ${CMAKE_COMMAND} -E env VELOCORE_CONTENT=${WORK}/content ${run})
endforeach()

# A settings file with a number no double holds is moved aside like any corrupt one.
file(MAKE_DIRECTORY ${WORK}/bad-settings)
file(WRITE ${WORK}/bad-settings/settings.json "{\"Bike\": 1e400}")
execute_process(COMMAND ${VELOCORE} --headless --frames 2 --settings-dir ${WORK}/bad-settings
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/bad-settings/settings.json.bad)
  message(SEND_ERROR "settings with 1e400: exit ${rc}, stderr '${err}', not moved aside")
endif()
