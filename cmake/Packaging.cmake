# Installation layout and the Debian package (scripts/package.sh runs CPack on a Release build).
# Everything lands below /usr as Debian's policy wants: both programs, the desktop entry, the
# application/x-fmat type, the icon in the hicolor theme, the manual pages and the copyright file.

include(GNUInstallDirs)

set(QV_PACKAGE_MAINTAINER "QuiloViewer maintainers <maintainers@users.noreply.c-seed-47f0ced7.example>"
    CACHE STRING "Maintainer named in the Debian package")
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)

# The manual pages: roff templates that take the version and the date, compressed as Debian wants
# (gzip -9n: no name, no time stamp in the header). The plain pages stay beside for "man -l".
string(TIMESTAMP QV_MAN_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP QV_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QV_PACKAGE_MAINTAINER})
set(compressed)
foreach(page quiloviewer.1 fmat.1)
  configure_file(${packaging}/${page}.in ${generated}/${page} @ONLY)
  list(APPEND compressed ${generated}/${page}.gz)
  add_custom_command(OUTPUT ${generated}/${page}.gz
    COMMAND gzip -9nkf ${generated}/${page}
    DEPENDS ${generated}/${page} VERBATIM)
endforeach()
configure_file(${packaging}/changelog.in ${generated}/changelog @ONLY)
configure_file(${packaging}/copyright ${generated}/copyright @ONLY)
list(APPEND compressed ${generated}/changelog.gz)
add_custom_command(OUTPUT ${generated}/changelog.gz
  COMMAND gzip -9nkf ${generated}/changelog
  DEPENDS ${generated}/changelog VERBATIM)
add_custom_target(qv_packaging_files ALL DEPENDS ${compressed})

install(TARGETS quiloviewer fmat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging}/quiloviewer.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/quiloviewer-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME quiloviewer.xml)
install(DIRECTORY ${QV_ICON_THEME_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${generated}/quiloviewer.1.gz ${generated}/fmat.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quiloviewer)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quiloviewer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for multiplex assay results")
# CPack puts the summary first and indents these lines; an empty line separates paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "QuiloViewer opens feature matrix files (.fmat), which hold per investigator,
subject, data type, analyte, copy and time point a mean, its spread and a
reading count, and shows a grid of charts with error bars, one per analyte and
subject. It exports the charts as pictures without a display.

The package also holds fmat, a command-line tool that summarises, dumps,
imports and generates such files.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
