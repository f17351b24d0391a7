# GoogleTest for the Windows build, compiled from Debian's sources with the cross compiler.
# Its own warning flags are its business: ours (warnings as errors) stay off its targets.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(target gtest gtest_main gmock gmock_main)
  set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "")
endforeach()

# The test programs that run under Wine; a program joins once its fixtures use the registry
# sandbox for the settings store.
set(KERFLINE_WINDOWS_TEST_PROGRAMS sim_tests plugin_tests settings_tests runner_tests dialog_tests)
list(APPEND KERFLINE_WINDOWS_TEST_PROGRAMS module_tests)

# Kerfline.dll's export and import tables, and one session of the host program through it.
add_test(NAME kerfline_dll_tables
         COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DDLL=$<TARGET_FILE:Kerfline>
                 -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/check-kerfline-dll.cmake)
add_test(NAME orvlib_dll_imports
         COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DDLL=$<TARGET_FILE:kerfline_sim>
                 -P ${PROJECT_SOURCE_DIR}/cmake/check-orvlib-dll.cmake)
add_test(NAME windows_session
         COMMAND ${CMAKE_COMMAND} -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR} -DRUNNER=$<TARGET_FILE:kerfline-sim>
                 -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT=${CMAKE_BINARY_DIR}/windows-session
                 -P ${PROJECT_SOURCE_DIR}/cmake/check-windows-session.cmake)
set_tests_properties(windows_session PROPERTIES RESOURCE_LOCK wine_registry TIMEOUT 120)

# The Win32 dialog tests show the pattern dialog from the test program's own resources: the
# plug-in's resource script compiled into it, as into Kerfline.dll.
function(kerfline_dialog_test_resources)
  target_sources(dialog_tests PRIVATE ${PROJECT_SOURCE_DIR}/dialog/kerfline.rc)
  target_include_directories(dialog_tests PRIVATE ${PROJECT_SOURCE_DIR}/dialog)
endfunction()
cmake_language(DEFER CALL kerfline_dialog_test_resources)
