# Windows executables carry the program icon, the document icon, a manifest and a version resource.
# The icons are drawn by the program's own code, so the icon exporter runs at build time (under the
# cross-compiling emulator, Wine, when the build is a cross build).
set(CALVEX_ICON_DIR ${CMAKE_BINARY_DIR}/packaging/windows)
set(CALVEX_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/calvex.manifest)
add_custom_command(OUTPUT ${CALVEX_ICON_DIR}/calvex.ico ${CALVEX_ICON_DIR}/calvex-document.ico
  COMMAND calvex-export-icons --ico ${CALVEX_ICON_DIR}
  DEPENDS calvex-export-icons
  COMMENT "Exporting the Windows icons")
add_custom_target(calvex_windows_icons DEPENDS ${CALVEX_ICON_DIR}/calvex.ico ${CALVEX_ICON_DIR}/calvex-document.ico)

function(calvex_windows_resources target description)
  set(CALVEX_RC_NAME ${target})
  set(CALVEX_RC_FILE ${target}.exe)
  set(CALVEX_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_BINARY_DIR}/packaging/windows/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/calvex.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
    "${CALVEX_ICON_DIR}/calvex.ico;${CALVEX_ICON_DIR}/calvex-document.ico;${CALVEX_MANIFEST}")
  add_dependencies(${target} calvex_windows_icons)
endfunction()
