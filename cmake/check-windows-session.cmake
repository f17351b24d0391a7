# CTest check of one session of the Windows host program (cmake -P): kerfline-sim.exe loads
# Kerfline.dll, replays examples/arc-relief.session on OrvLib.dll and writes the drawing.
#   -DEMULATOR=wine -DRUNNER=.../kerfline-sim.exe -DSOURCE_DIR=... -DOUT=folder
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${EMULATOR} ${RUNNER} --json ${OUT}/arc-relief.json ${SOURCE_DIR}/examples/arc-relief.session
                INPUT_FILE /dev/null OUTPUT_VARIABLE transcript ERROR_VARIABLE errors RESULT_VARIABLE status
                TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "kerfline-sim.exe answered ${status}:\n${transcript}\n${errors}")
endif()
foreach(line "event: pick (1, 0.2) element 2 -> 2" "event: key \"2.5\" -> 2" "event: end -> 0")
  string(FIND "${transcript}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the transcript lacks \"${line}\":\n${transcript}")
  endif()
endforeach()

# The arc overcut at the corner (0, 0) with A = 1 and B retyped to 2.5: the arc of radius 2.5
# through the corner whose center lies B - A = 1.5 above the bottom line, at x = sqrt(2.5² - 1.5²) = 2,
# reaching the bottom line again at X = (4, 0).
file(READ ${OUT}/arc-relief.json drawing)
string(JSON count LENGTH "${drawing}" segments 0 elements)
set(found FALSE)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON kind GET "${drawing}" segments 0 elements ${i} kind)
  if(NOT kind EQUAL 3)
    continue()
  endif()
  string(JSON cx GET "${drawing}" segments 0 elements ${i} center 0)
  string(JSON cy GET "${drawing}" segments 0 elements ${i} center 1)
  string(JSON sx GET "${drawing}" segments 0 elements ${i} start 0)
  string(JSON sy GET "${drawing}" segments 0 elements ${i} start 1)
  string(JSON ex GET "${drawing}" segments 0 elements ${i} end 0)
  string(JSON ey GET "${drawing}" segments 0 elements ${i} end 1)
  # Written with the sim's shortest round-trip form, so exact numbers print as such.
  if(cx STREQUAL "2.0" AND cy STREQUAL "1.5" AND sx STREQUAL "0.0" AND sy STREQUAL "0.0" AND ex STREQUAL "4.0"
     AND ey STREQUAL "0.0")
    set(found TRUE)
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "no arc from (0, 0) to (4, 0) about (2, 1.5) in the drawing:\n${drawing}")
endif()
