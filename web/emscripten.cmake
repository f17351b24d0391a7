# The browser build (emcmake cmake): Debian's emscripten finds no packages of the build machine,
# so the header-only JSON library comes in through a small config pointing at its headers alone.
set(KERFLINE_TESTS OFF CACHE BOOL "" FORCE)
find_path(KERFLINE_NLOHMANN_HEADER nlohmann/json.hpp PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_include})
file(CREATE_LINK ${KERFLINE_NLOHMANN_HEADER}/nlohmann ${web_include}/nlohmann SYMBOLIC)
file(WRITE ${CMAKE_BINARY_DIR}/nlohmann-config/nlohmann_jsonConfig.cmake
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web_include})\n"
  "endif()\n")
file(WRITE ${CMAKE_BINARY_DIR}/nlohmann-config/nlohmann_jsonConfigVersion.cmake
  "set(PACKAGE_VERSION 3.11.2)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR ${CMAKE_BINARY_DIR}/nlohmann-config CACHE PATH "" FORCE)
# Its libc++ lacks the floating-point std::to_chars the sim formats numbers with.
add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/compat/float_to_chars.h")
# The JSON reader reports bad input by exceptions, which the sim catches.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
