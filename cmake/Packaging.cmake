# Installing, the desktop entry and icon, the Debian package and the manual.
#
# `cmake --install` puts the program and its tools into bin/, its data folder (pictures and the
# manual) into share/myodex, where the installed program looks for it (beside bin/, see
# CFolders::ProgramDataFolder), the desktop entry into share/applications and the icon into the
# hicolor theme. `cpack -G DEB` (or `cpack` alone) in the build folder makes myodex_<version>_<arch>.deb
# from the same rules.

# The manual: Markdown in docs/manual, turned into "Myodex Software.pdf" by our own small tool.
# It is made beside the executable too, so "Hilfe Inhalt" finds it in a build as well.
add_subdirectory(tools/manualpdf)

set(MYODEX_MANUAL_SOURCE ${PROJECT_SOURCE_DIR}/docs/manual/Benutzerhandbuch.md)
file(GLOB MYODEX_MANUAL_PICTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/manual/images/*.png)
set(MYODEX_ICON_PICTURE ${PROJECT_SOURCE_DIR}/resources/desktop/icons/myodex-256.png)
set(MYODEX_MANUAL_PDF "${CMAKE_CURRENT_BINARY_DIR}/Myodex Software.pdf")
# The tool is our code, so the sanitizer build instruments it too; Qt's memory still held at exit
# is not a leak of ours.
add_custom_command(OUTPUT "${MYODEX_MANUAL_PDF}"
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:myodex-manualpdf> --version ${PROJECT_VERSION} --icon ${MYODEX_ICON_PICTURE}
          ${MYODEX_MANUAL_SOURCE} "${MYODEX_MANUAL_PDF}"
  DEPENDS myodex-manualpdf ${MYODEX_MANUAL_SOURCE} ${MYODEX_MANUAL_PICTURES} ${MYODEX_ICON_PICTURE}
  COMMENT "Making the user manual (Myodex Software.pdf)"
  VERBATIM)
add_custom_target(myodex_manual ALL DEPENDS "${MYODEX_MANUAL_PDF}")
add_dependencies(myodex myodex_manual)

# Installation (the program itself and its pictures are installed by the top CMakeLists.txt).
install(TARGETS myodex-unit-sim myodex-unit-probe RUNTIME DESTINATION bin)
install(FILES "${MYODEX_MANUAL_PDF}" DESTINATION share/myodex)
install(FILES resources/desktop/myodex.desktop DESTINATION share/applications)
install(FILES resources/desktop/myodex.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES resources/desktop/icons/myodex-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME myodex.png)
endforeach()

# The Debian package. Its dependencies are the Debian libraries the programs link (found by
# dpkg-shlibdeps) and Qt's German texts for its own dialogs, which the program loads at start;
# the database engine is compiled into the program.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME myodex)
set(CPACK_PACKAGE_VENDOR "ZEL Labs")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Myodex developers <myodex@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "strength testing on instrumented exercise machines")
set(CPACK_PACKAGE_DESCRIPTION
  "Myodex 3 keeps a database of groups and persons, runs guided maximal-contraction tests with a \
force-measurement unit on a serial port (or takes results typed in by hand), stores every force \
curve, analyses and compares tests, prints reports and exports results. The user interface and \
the manual are German. The package also holds the unit simulator and the unit probe.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
include(CPack)
