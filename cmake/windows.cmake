# The Windows build's setup, before the folders: one output folder for every program and DLL
# (Windows finds a program's DLLs beside it), the header-only JSON library from the build
# machine, and the import library of the host's OrvLib.dll made from our own .def file.
enable_language(C RC)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# nlohmann-json is header only: its headers alone are staged, so that the build machine's
# /usr/include never reaches the cross compiler.
set(kerfline_json_stage ${CMAKE_BINARY_DIR}/third-party)
file(MAKE_DIRECTORY ${kerfline_json_stage}/include)
if(NOT EXISTS ${kerfline_json_stage}/include/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${kerfline_json_stage}/include/nlohmann SYMBOLIC)
endif()
file(WRITE ${kerfline_json_stage}/nlohmann_jsonConfig.cmake
     "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
     "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
     "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
     "    INTERFACE_INCLUDE_DIRECTORIES ${kerfline_json_stage}/include)\n"
     "endif()\n")
file(WRITE ${kerfline_json_stage}/nlohmann_jsonConfigVersion.cmake
     "set(PACKAGE_VERSION 3.11)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR ${kerfline_json_stage} CACHE PATH "" FORCE)

# The plug-in links the host library through this import library only: it names OrvLib.dll and
# the operations listed in host/OrvLib.def, as the real host's DLL exports them.
set(kerfline_orvlib_import ${CMAKE_BINARY_DIR}/lib/libOrvLib-def.a)
add_custom_command(
  OUTPUT ${kerfline_orvlib_import}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/lib
  COMMAND ${CMAKE_DLLTOOL} --input-def ${PROJECT_SOURCE_DIR}/host/OrvLib.def --dllname OrvLib.dll
          --output-lib ${kerfline_orvlib_import}
  DEPENDS ${PROJECT_SOURCE_DIR}/host/OrvLib.def
  COMMENT "Import library of OrvLib.dll from host/OrvLib.def")
add_custom_target(kerfline_orvlib_import_file DEPENDS ${kerfline_orvlib_import})
add_library(kerfline_orvlib_import INTERFACE)
target_link_libraries(kerfline_orvlib_import INTERFACE ${kerfline_orvlib_import})
add_dependencies(kerfline_orvlib_import kerfline_orvlib_import_file)
