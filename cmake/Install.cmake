# Where cmake --install puts the program, and the Debian package made of it
# (make deb). The layout under the prefix:
#   bin/xthost
#   LIBDIR/xthost/libmacsys.so                the system library, private to xthost
#   LIBDIR/xthost/xthost-window.so            the window of run --window (GTK 3)
#   LIBDIR/xthost/bundles/NAME.bundle/        each plug-in build with its resources
#   share/man/man1/xthost.1, share/doc/xthost/, share/bash-completion/completions/xthost
# xthost finds its default plug-in from where it runs (host/tool/main.cpp),
# so an installed copy needs no build tree.
include(GNUInstallDirs)

# A build without the stand-in host (the plug-in modules alone) installs
# nothing.
if(NOT TARGET xthost)
    return()
endif()

set(ZP_INSTALL_PRIVATE_DIR ${CMAKE_INSTALL_LIBDIR}/xthost)
set(ZP_INSTALL_BUNDLES_DIR ${ZP_INSTALL_PRIVATE_DIR}/bundles)

install(TARGETS xthost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# One run path for the build's program and the installed one: the folder of
# the installed system library, then the build's lib/. A build run path that
# install rewrites would end with an empty entry (CMake keeps room for the
# rewrite that way), and the loader takes an empty entry for the current
# folder: every library the program loads would first be looked for in
# whatever folder it is run from.
set_target_properties(xthost PROPERTIES INSTALL_RPATH "$ORIGIN/../${ZP_INSTALL_PRIVATE_DIR};$ORIGIN/../lib"
                                        BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS macsys LIBRARY DESTINATION ${ZP_INSTALL_PRIVATE_DIR})
# The window library of run --window, beside the system library it uses.
if(TARGET xthost_window)
    install(TARGETS xthost_window LIBRARY DESTINATION ${ZP_INSTALL_PRIVATE_DIR})
    # As the program's: the installed folder, then the build's lib/.
    set_target_properties(xthost_window PROPERTIES INSTALL_RPATH "$ORIGIN;$ORIGIN/.."
                                                   BUILD_WITH_INSTALL_RPATH ON)
endif()

# A bundle is its module and the folder the build laid out beside it
# (Resources/, BundleName, HostGeneration). The module is installed as a
# target, so that its run path becomes the installed system library's.
get_property(zp_builds TARGET zp_plugin_builds PROPERTY ZP_BUILDS)
foreach(build ${zp_builds})
    set(destination ${ZP_INSTALL_BUNDLES_DIR}/${build}.bundle)
    install(TARGETS ${build} LIBRARY DESTINATION ${destination})
    set_target_properties(${build} PROPERTIES INSTALL_RPATH "$ORIGIN/../..")
    install(DIRECTORY ${ZP_BUNDLES_DIR}/${build}.bundle/ DESTINATION ${destination}
            PATTERN ${build} EXCLUDE
            PATTERN Resources.stamp EXCLUDE)
endforeach()

# The manual page is made from the commands' own help by the xthost just
# built, so it says what the program does (not in a build for another
# machine, whose xthost does not run here).
if(NOT CMAKE_CROSSCOMPILING)
    set(ZP_MAN_PAGE ${CMAKE_BINARY_DIR}/man/xthost.1)
    add_custom_command(OUTPUT ${ZP_MAN_PAGE}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/make-man-page.sh $<TARGET_FILE:xthost>
                ${PROJECT_VERSION} ${ZP_MAN_PAGE}
        DEPENDS xthost ${PROJECT_SOURCE_DIR}/scripts/make-man-page.sh
        COMMENT "Manual page xthost(1)"
        VERBATIM)
    add_custom_target(xthost_docs ALL DEPENDS ${ZP_MAN_PAGE})
    install(FILES ${ZP_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/host/tool/xthost.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME xthost)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/xthost)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/xthost/docs
        FILES_MATCHING PATTERN "*.md")

# make deb: cpack -G DEB in the deb preset's build folder makes
# build/deb/xthost_VERSION_ARCH.deb.
set(CPACK_PACKAGE_NAME xthost)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tolme Zorvane Pro")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "stand-in page-layout host with the Tolme Zorvane Pro picture-information plug-in")
set(CPACK_PACKAGE_DESCRIPTION "xthost loads the Tolme Zorvane Pro plug-in builds and shows \
their picture window: inspect prints its rows for picture files, run drives it from a session \
script.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tolme Zorvane Pro developers <maintainers@users.noreply.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The debug information stays in the build folder.
set(CPACK_STRIP_FILES ON)
# The libraries the programs link, as dpkg-shlibdeps finds them; librsvg is
# loaded at the first SVG picture, and the MIME database names file types.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "librsvg2-2")
# The libraries loaded at their first call (cmake/LazyLibraries.cmake) are
# not among those the programs link, so dpkg-shlibdeps does not see them:
# the packages that hold them are named here.
get_property(zp_lazy_files GLOBAL PROPERTY ZP_LAZY_LIBRARY_FILES)
find_program(ZP_DPKG_QUERY dpkg-query)
if(zp_lazy_files AND ZP_DPKG_QUERY)
    foreach(file ${zp_lazy_files})
        execute_process(COMMAND ${ZP_DPKG_QUERY} -S ${file} OUTPUT_VARIABLE owner
                        RESULT_VARIABLE failed ERROR_QUIET)
        if(NOT failed AND owner MATCHES "^([^:,]+)")
            string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
        endif()
    endforeach()
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, xdg-utils")
# The system library is the package's own: found where the build made it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
