# The system layer where GIO, cairo, lcms2 and zlib are not to be had (a
# PowerPC build): the services that need them are left out, the rest is
# built as they are. What is left out is named here, by file:
#   desktop/ but for the change watch and file stamps: the backends, Launch
#     Services, display names, icons, the file chooser, mime-apps and
#     desktop entries are GIO and GLib key files (the recording backend
#     answers default applications through the same readers)
#   windows/: cairo surfaces (StandardAlert shows a window)
#   text/cfstring.cpp, core/cfurl.cpp: GLib's Unicode tables and URIs
#   appleevents/: processes and the Finder go over the session bus (GIO),
#     and descriptors coerce through them
#   events/: the event state comes from the desktop backend
#   metadata/IccProfile.cpp, PngProfile.cpp, MDItem.cpp: lcms2, zlib and
#     CFString
set(macsys_without_desktop
    "/desktop/(application_bus|content_type|desktop_backend|desktop_entry|display_name|file_manager|gio_backend|icon_theme|key_files|launch_services|mime_apps|navigation|recording_backend|session_bus|sound|url_target|xdg_sandbox)\\.cpp$"
    "/windows/"
    "/events/" "/text/cfstring\\.cpp$" "/core/cfurl\\.cpp$"
    "/appleevents/"
    "/metadata/(IccProfile|PngProfile|MDItem)\\.cpp$")
foreach(pattern ${macsys_without_desktop})
    list(FILTER MACSYS_SOURCES EXCLUDE REGEX "${pattern}")
endforeach()
add_library(macsys SHARED ${MACSYS_SOURCES})
target_include_directories(macsys PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                  PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
# 64-bit atomics are a library call on 32-bit PowerPC.
target_link_libraries(macsys PRIVATE zp_options atomic)
target_link_options(macsys PRIVATE -Wl,-z,defs)
set_target_properties(macsys PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
