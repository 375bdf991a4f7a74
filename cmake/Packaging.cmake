# Installation layout and the Debian package.
#
#   cmake --install build --prefix /usr     the programs in bin/, the shipped data in share/calvex/
#   cpack -G DEB (in build/)                build/calvex_<version>_amd64.deb (scripts/package-deb.sh)
#
# An installed program finds its data as ../share/calvex beside its bin folder and keeps the user's
# settings in the user's data folder (src/engine/config/ProgramFolder.h).
include(GNUInstallDirs)

install(TARGETS calvex calvex-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/demo/demo-quota.DEK data/defaults/Formula.dat DESTINATION ${CMAKE_INSTALL_DATADIR}/calvex)

if(UNIX AND NOT APPLE)
  # Menu entry, the *.fac document type, icons and the software-centre description: with these the
  # desktop opens a double-clicked .fac file in the program before it has ever run.
  set(CALVEX_APP_ID example.calvex.Calvex)
  install(FILES packaging/linux/${CALVEX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/linux/${CALVEX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES packaging/linux/calvex.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

  # The icons are drawn by the program's own code; exported once per build of that code.
  set(CALVEX_ICON_DIR ${CMAKE_BINARY_DIR}/packaging/icons)
  add_custom_command(OUTPUT ${CALVEX_ICON_DIR}/hicolor/256x256/apps/calvex.png
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CALVEX_ICON_DIR}
    COMMAND calvex-export-icons ${CALVEX_ICON_DIR}
    DEPENDS calvex-export-icons
    COMMENT "Exporting the program and document icons")
  # Debian wants the package's change log compressed and reproducible.
  configure_file(packaging/linux/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND gzip -9nf -k ${CMAKE_BINARY_DIR}/packaging/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
  add_custom_target(calvex_package_files ALL DEPENDS
    ${CALVEX_ICON_DIR}/hicolor/256x256/apps/calvex.png ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  install(DIRECTORY ${CALVEX_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  install(FILES packaging/linux/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/calvex)
endif()

set(CPACK_PACKAGE_NAME calvex)
set(CPACK_PACKAGE_VENDOR "Calvex developers")
set(CPACK_PACKAGE_CONTACT "Calvex developers <dev@calvex.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "quantity calculation draft editor (工程量计算稿)")
set(CPACK_PACKAGE_DESCRIPTION "Desktop editor for quantity calculation drafts used by quantity surveyors:
each row holds a work item, its part of the building, an optional variable
and a free-text formula; the program evaluates the formulas, builds
subtotals, prints the quantity table and exports to Excel. The interface
is in Chinese. Includes calvex-cli, the same engine without windows.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Calvex)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.calvex.example/")
# Libraries from the binaries; the Chinese fonts and Qt's Chinese texts are loaded at run time. Print
# and PDF set 宋体 in AR PL UMing and 黑体 in WenQuanYi Zen Hei (faces whose PDF text reads back as
# the characters printed); without them the PDF's text turns into look-alike radicals.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, fonts-arphic-uming, fonts-wqy-zenhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
