# The command line end to end: a headless run of the first level writes the telemetry
# header and one row per fixed step, bad command lines fail with one line, and --audio-out
# records a repeatable WAV.
# Run by CTest as: cmake -DVELOCORE=<exe> [-DEMULATOR=<cmd|arg|...>] -DWORK=<dir> -P headless_run.cmake
# EMULATOR runs a cross-built game on this machine (qemu-aarch64 -L <sysroot>).
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(VELOCORE ${EMULATOR} ${VELOCORE})
set(csv ${WORK}/cli_t.csv)
file(REMOVE ${csv})

execute_process(COMMAND ${VELOCORE} --headless --scene kestra_JS --frames 600 --telemetry ${csv}
                        --settings-dir ${WORK}/settings
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "headless run exited with ${rc}\n${out}\n${err}")
endif()
file(STRINGS ${csv} lines)
list(LENGTH lines count)
list(GET lines 0 header)
if(NOT header STREQUAL "step,time,scene,bikeSpeed,EngineRPM,CurrentGear,crashed,isReverseOn,x,y,z,pitch,yaw,roll,frontInAir,Vertical,Horizontal")
  message(FATAL_ERROR "unexpected header: ${header}")
endif()
math(EXPR rows "${count} - 1")
if(NOT rows EQUAL 500)
  message(FATAL_ERROR "expected 500 rows for 600 frames at 1/60 s, got ${rows}")
endif()
list(GET lines 500 last)
if(NOT last MATCHES "^500,10\\.0000,kestra_JS,")
  message(FATAL_ERROR "unexpected last row: ${last}")
endif()

# --dump: the scene as the run left it, as JSON: the spawned bike on its wheels near the start.
set(dump ${WORK}/cli_dump.json)
file(REMOVE ${dump})
execute_process(COMMAND ${VELOCORE} --headless --scene kestra_JS --frames 120 --dump ${dump}
                        --settings-dir ${WORK}/settings
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "headless run with --dump exited with ${rc}\n${out}\n${err}")
endif()
file(READ ${dump} dumped)
string(JSON scene GET "${dumped}" scene)
string(JSON roots LENGTH "${dumped}" objects)
set(bike_y "")
math(EXPR last_root "${roots} - 1")
foreach(i RANGE ${last_root})
  string(JSON name GET "${dumped}" objects ${i} name)
  if(name STREQUAL "rigid_bike(Clone)")
    string(JSON bike_y GET "${dumped}" objects ${i} position 1)
  endif()
endforeach()
if(NOT scene STREQUAL "kestra_JS" OR bike_y STREQUAL "" OR bike_y GREATER 1.0 OR bike_y LESS 0.0)
  message(FATAL_ERROR "the dump shows scene '${scene}' and the bike at height '${bike_y}'")
endif()

# Bad command lines: non-zero exit and one line on stderr.
foreach(args "--frames;x" "--scene;nowhere" "--scene;99" "--bogus" "--telemetry" "--bike;Tricycle"
             "--frames;1;--dump;${WORK}/no/such/folder/d.json")
  execute_process(COMMAND ${VELOCORE} --headless ${args} --settings-dir ${WORK}/settings
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(STRIP "${err}" err)
  string(FIND "${err}" "\n" newline)
  if(rc EQUAL 0 OR err STREQUAL "" OR NOT newline EQUAL -1)
    message(FATAL_ERROR "'${args}' gave exit ${rc} and stderr '${err}'")
  endif()
endforeach()

# A bad input-script line is refused with its line number before the run starts.
file(WRITE ${WORK}/bad_input.txt "0 key down UpArrow\n1 key sideways UpArrow\n")
execute_process(COMMAND ${VELOCORE} --headless --input ${WORK}/bad_input.txt --settings-dir ${WORK}/settings
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "bad_input.txt:2")
  message(FATAL_ERROR "bad script line gave exit ${rc} and stderr '${err}'")
endif()

# --audio-out: a headless run records its sound as a 16-bit WAV, the same every time.
foreach(take a b)
  execute_process(COMMAND ${VELOCORE} --headless --scene kestra_JS --seconds 3 --audio-out ${WORK}/ride_${take}.wav
                          --settings-dir ${WORK}/settings
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "--audio-out run exited with ${rc}\n${out}\n${err}")
  endif()
endforeach()
file(SIZE ${WORK}/ride_a.wav size)
# 3 s of 48 kHz stereo 16-bit and the 80-byte header (with room kept for RF64's sizes).
if(NOT size EQUAL 576080)
  message(FATAL_ERROR "expected a 576080-byte WAV, got ${size}")
endif()
file(READ ${WORK}/ride_a.wav head LIMIT 4 HEX)
if(NOT head STREQUAL "52494646")
  message(FATAL_ERROR "not a RIFF file: ${head}")
endif()
file(SHA256 ${WORK}/ride_a.wav hash_a)
file(SHA256 ${WORK}/ride_b.wav hash_b)
if(NOT hash_a STREQUAL hash_b)
  message(FATAL_ERROR "two recordings of the same run differ")
endif()
execute_process(COMMAND ${VELOCORE} --headless --frames 2 --audio-out ${WORK}/no/such/dir/x.wav
                        --settings-dir ${WORK}/settings
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "cannot write the audio recording")
  message(FATAL_ERROR "an unwritable --audio-out gave exit ${rc} and stderr '${err}'")
endif()
