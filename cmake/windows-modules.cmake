# The Windows modules, after the folders: Kerfline.dll, the plug-in as the CAD program loads it.
# Its code is the plug-in's libraries; its resources are the pattern dialog's template and
# bitmaps; it imports the host operations from OrvLib.dll through the .def import library.
add_library(Kerfline SHARED ${PROJECT_SOURCE_DIR}/dialog/kerfline.rc)
set_target_properties(Kerfline PROPERTIES PREFIX "" OUTPUT_NAME Kerfline)
# The resource script names its bitmaps and headers relative to its own folder.
target_include_directories(Kerfline PRIVATE ${PROJECT_SOURCE_DIR}/dialog)
target_link_libraries(Kerfline PRIVATE kerfline_command kerfline_orvlib_import)
# Startup lives in a static library: without a reference it would not be pulled into the DLL.
target_link_options(Kerfline PRIVATE -Wl,--undefined=Startup)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/dialog/kerfline.rc APPEND PROPERTY OBJECT_DEPENDS
             ${PROJECT_SOURCE_DIR}/dialog/resource_ids.h)

# The host program loads the plug-in from its own folder.
add_dependencies(kerfline-sim Kerfline)
