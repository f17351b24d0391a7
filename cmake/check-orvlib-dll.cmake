# CTest check of OrvLib.dll's import table (cmake -P): the simulated host links the text helpers
# alone, not the dialog toolkit, so it imports nothing of the common controls.
#   -DOBJDUMP=... -DDLL=.../OrvLib.dll
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE tables RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump -p ${DLL} failed: ${status}")
endif()
string(TOLOWER "${tables}" lower)
string(FIND "${lower}" "dll name: comctl32.dll" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "OrvLib.dll imports comctl32.dll")
endif()
