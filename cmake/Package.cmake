# Installing and packaging.
#
# "cmake --install" lays out a system installation under the prefix
# (default /usr), as SOURCE/platform/ProgramLayout.h describes it:
#   bin/valdor, bin/terravis            the programs
#   share/valdor/                       template database, help, read-me, hints
#   share/applications/valdor.desktop   the menu entry (starts terravis)
#   share/icons/hicolor/*/apps/valdor.* the icon
#   share/man/man1/valdor.1.gz, terravis.1.gz
#   share/doc/valdor/                   copyright, changelog
# Nothing is written below the prefix at run time. "cpack -G DEB" in the
# build folder makes valdor_<version>_amd64.deb of the same files; its
# dependencies on the libraries come from dpkg-shlibdeps.

include(GNUInstallDirs)
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Installation prefix" FORCE)
endif()
set(VALDOR_PACKAGE_DIR ${CMAKE_SOURCE_DIR}/package)
set(VALDOR_PACKAGE_BUILD_DIR ${CMAKE_BINARY_DIR}/package)

# The programs, under the lower-case names of a system's commands.
foreach(program VALDOR TERRAVIS)
  string(TOLOWER ${program} command)
  install(PROGRAMS $<TARGET_FILE:${program}> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${command})
endforeach()
# Renamed copies are not stripped by "--strip" (nor by CPack), which only
# knows installed targets: strip them here.
install(CODE "set(VALDOR_STRIP \"${CMAKE_STRIP}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(command valdor terravis)
      execute_process(COMMAND "${VALDOR_STRIP}" --strip-unneeded --remove-section=.comment --remove-section=.note
                              "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${command}"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
]])

# The program's own files, as the build tree has them beside the program.
file(GLOB VALDOR_DOCUMENTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/resources/VALDOR.* ${CMAKE_SOURCE_DIR}/resources/VALDOR_H.*)
install(FILES ${VALDOR_PROGRAM_DIR}/VALDOR.mdb ${VALDOR_DOCUMENTS}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/valdor)

install(FILES ${VALDOR_PACKAGE_DIR}/valdor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VALDOR_PACKAGE_DIR}/valdor.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 256)
  install(FILES ${VALDOR_PACKAGE_DIR}/valdor-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME valdor.png)
endforeach()

# Manual pages and the changelog, compressed as Debian wants them.
set(compressed)
foreach(page valdor terravis)
  configure_file(${VALDOR_PACKAGE_DIR}/${page}.1.in ${VALDOR_PACKAGE_BUILD_DIR}/${page}.1 @ONLY)
  list(APPEND compressed ${page}.1)
endforeach()
configure_file(${VALDOR_PACKAGE_DIR}/changelog ${VALDOR_PACKAGE_BUILD_DIR}/changelog COPYONLY)
list(APPEND compressed changelog)
set(compressed_outputs)
foreach(file ${compressed})
  add_custom_command(OUTPUT ${VALDOR_PACKAGE_BUILD_DIR}/${file}.gz
    COMMAND gzip -9nkf ${file}
    DEPENDS ${VALDOR_PACKAGE_BUILD_DIR}/${file}
    WORKING_DIRECTORY ${VALDOR_PACKAGE_BUILD_DIR}
    VERBATIM)
  list(APPEND compressed_outputs ${VALDOR_PACKAGE_BUILD_DIR}/${file}.gz)
endforeach()
add_custom_target(package_files ALL DEPENDS ${compressed_outputs})
install(FILES ${VALDOR_PACKAGE_BUILD_DIR}/valdor.1.gz ${VALDOR_PACKAGE_BUILD_DIR}/terravis.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VALDOR_PACKAGE_DIR}/copyright ${VALDOR_PACKAGE_BUILD_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/valdor)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME valdor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "density and water content of soil specimens")
# One line of the control file's long description per line here.
set(CPACK_PACKAGE_DESCRIPTION "VALDOR records and evaluates one soil-mechanics laboratory test: the
density and water content of soil specimens. A technician enters a test
record, evaluates it (water content, dry density, density, void ratio,
degree of saturation and the values at full saturation, with their
statistics) and prints the result sheet; several records can be evaluated
together, and records move between projects. The frame program terravis
hands the project over and starts VALDOR; valdor --evaluate calculates a
project database without a window.")
set(CPACK_PACKAGE_CONTACT "Musterstiftung für Bodenmechanik <valdor@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries: the fonts the sheets are drawn with ("Arial" resolves
# to Liberation Sans; DejaVu for the Greek letters).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

if(BUILD_TESTING)
  # The manual page names the options that --help names, no more, no fewer.
  add_test(NAME manual_page_options
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:VALDOR> -DPAGE=${VALDOR_PACKAGE_BUILD_DIR}/valdor.1
            -P ${CMAKE_SOURCE_DIR}/cmake/ManualPageOptions.cmake)
  add_test(NAME valdor_version COMMAND VALDOR --version)
  set_tests_properties(valdor_version PROPERTIES PASS_REGULAR_EXPRESSION "^VALDOR ${PROJECT_VERSION}\n$")
  # Installed under a temporary prefix, the programs find their files from
  # where they are: a demo laid out by the installed terravis is evaluated
  # by the installed valdor, and nothing is written below the prefix.
  add_test(NAME installed_layout
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/installed_layout
            -P ${CMAKE_SOURCE_DIR}/cmake/InstalledLayout.cmake)
  set_tests_properties(manual_page_options valdor_version installed_layout PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${VALDOR_SANITIZER_ENV}" TIMEOUT 300)
endif()
