# --record and exact replay: a headless run and a windowed one (variable frame times; under
# Xvfb when it is there, else on SDL's offscreen driver) each recorded, then replayed with
# --input headless, give byte-identical telemetry; a recording whose header names other
# content, or a replay asked for on another bike, is refused with one line and status 2.
# Run by CTest as: cmake -DVELOCORE=<exe> [-DEMULATOR=<cmd|arg|...>] [-DXVFB_RUN=<xvfb-run>]
#                        -DSCRIPT=<input script> -DWORK=<dir> -P recording.cmake
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(VELOCORE ${EMULATOR} ${VELOCORE})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} exited with ${rc}\n${out}\n${err}")
  endif()
endfunction()

function(same_telemetry what live replay)
  file(READ ${live} a)
  file(READ ${replay} b)
  string(LENGTH "${a}" length)
  if(length LESS 10000)
    message(FATAL_ERROR "${what}: the live run's telemetry is too short to show anything (${length} bytes)")
  endif()
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${what}: the replay's telemetry differs from the live run's (${live}, ${replay})")
  endif()
endfunction()

foreach(mode headless window)
  file(REMOVE_RECURSE ${WORK}/${mode})
  set(dir ${WORK}/${mode})
  file(MAKE_DIRECTORY ${dir})
  if(mode STREQUAL "headless")
    set(live_run ${VELOCORE} --headless)
  elseif(XVFB_RUN)
    set(live_run ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${VELOCORE} --quality low)
  else()
    set(live_run ${VELOCORE} --quality low)
  endif()
  run("the ${mode} live run" ${live_run} --scene kestra_JS --bike SportBike --seconds 6 --input ${SCRIPT}
      --record ${dir}/ride.rec --telemetry ${dir}/live.csv --settings-dir ${dir}/live)
  run("the replay of the ${mode} run" ${VELOCORE} --headless --input ${dir}/ride.rec --telemetry ${dir}/replay.csv
      --settings-dir ${dir}/replay)
  same_telemetry(${mode} ${dir}/live.csv ${dir}/replay.csv)
endforeach()

# The window's frames last what they last: the recording says so, frame by frame.
file(STRINGS ${WORK}/window/ride.rec steps REGEX " frame ")
list(REMOVE_DUPLICATES steps)
list(LENGTH steps distinct)
if(distinct LESS 3)
  message(FATAL_ERROR "the windowed recording shows no varying frame times")
endif()

# The same recording with another content hash in its header, then on another bike.
file(READ ${WORK}/headless/ride.rec text)
string(REGEX REPLACE "content=[0-9a-f]+" "content=0123456789abcdef" other "${text}")
file(WRITE ${WORK}/other_content.rec "${other}")
function(refused expected file)
  execute_process(COMMAND ${VELOCORE} --headless --input ${file} ${ARGN} --settings-dir ${WORK}/refused
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(STRIP "${err}" err)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${expected}" OR err MATCHES "\n")
    message(FATAL_ERROR "replaying ${file} ${ARGN}: expected status 2 and one line saying '${expected}', got ${rc}:\n${err}")
  endif()
endfunction()
refused("other content" ${WORK}/other_content.rec)
refused("not the ChopBike" ${WORK}/headless/ride.rec --bike ChopBike)
refused("not kestra_JS_chop" ${WORK}/headless/ride.rec --scene kestra_JS_chop)
