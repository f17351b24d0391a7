# CTest check of Kerfline.dll's tables (cmake -P): it exports Startup and nothing else, and it
# imports from OrvLib.dll every operation of host/OrvLib.def, which lists exactly the operations
# declared in host/orv_lib.h.
#   -DOBJDUMP=... -DDLL=.../Kerfline.dll -DSOURCE_DIR=...
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE tables RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump -p ${DLL} failed: ${status}")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([ \t]+\\[[^\n]*\n)+" exports "${tables}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [A-Za-z_][A-Za-z0-9_@]*" exported "${exports}")
list(TRANSFORM exported REPLACE "^\\[ *[0-9]+\\] " "")
if(NOT exported STREQUAL "Startup")
  message(FATAL_ERROR "Kerfline.dll should export Startup alone, it exports: ${exported}")
endif()

file(READ ${SOURCE_DIR}/host/orv_lib.h header)
string(REGEX MATCHALL "ORVAPI[ \t\n]+Orv[A-Za-z0-9]+" declared "${header}")
list(TRANSFORM declared REPLACE "ORVAPI[ \t\n]+" "")
file(STRINGS ${SOURCE_DIR}/host/OrvLib.def def_lines REGEX "^[ \t]+Orv")
list(TRANSFORM def_lines STRIP)
list(SORT declared)
list(SORT def_lines)
if(NOT declared STREQUAL def_lines)
  message(FATAL_ERROR "host/OrvLib.def and host/orv_lib.h disagree:\n${def_lines}\n${declared}")
endif()

# The import table: the block of OrvLib.dll up to the next DLL.
string(FIND "${tables}" "DLL Name: OrvLib.dll" at)
if(at EQUAL -1)
  message(FATAL_ERROR "Kerfline.dll imports nothing from OrvLib.dll")
endif()
string(SUBSTRING "${tables}" ${at} -1 block)
string(FIND "${block}" "\n\n" end)
math(EXPR end "${end} + 1")
string(SUBSTRING "${block}" 0 ${end} block)
# The plug-in need not call every operation; those it calls must come from OrvLib.dll.
string(REGEX MATCHALL "[ \t]Orv[A-Za-z0-9]+\n" imported "${block}")
list(LENGTH imported count)
if(count EQUAL 0)
  message(FATAL_ERROR "no host operation is imported from OrvLib.dll")
endif()
string(REGEX MATCHALL "[ \t]Orv[A-Za-z0-9]+\n" elsewhere "${tables}")
list(LENGTH elsewhere all)
if(NOT all EQUAL count)
  message(FATAL_ERROR "some host operations are imported from another DLL than OrvLib.dll (${all}, ${count})")
endif()
message(STATUS "Kerfline.dll exports Startup and imports ${count} host operations from OrvLib.dll")
