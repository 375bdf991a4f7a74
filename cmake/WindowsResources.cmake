# Windows executables carry the program icon, the document icon, a manifest and a version resource.
# The icons are drawn by the program's own code, so the icon exporter runs at build time (under the
# cross-compiling emulator, Wine, when the build is a cross build). The resource script is compiled
# by windres directly, away from the C++ compile options.
set(CALVEX_ICON_DIR ${CMAKE_BINARY_DIR}/packaging/windows)
set(CALVEX_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/calvex.manifest)
set(CALVEX_ICONS ${CALVEX_ICON_DIR}/calvex.ico ${CALVEX_ICON_DIR}/calvex-document.ico)
find_program(CALVEX_WINDRES NAMES ${CMAKE_RC_COMPILER} x86_64-w64-mingw32-windres windres REQUIRED)
add_custom_command(OUTPUT ${CALVEX_ICONS}
  COMMAND calvex-export-icons --ico ${CALVEX_ICON_DIR}
  DEPENDS calvex-export-icons
  COMMENT "Exporting the Windows icons")
add_custom_target(calvex_windows_icons DEPENDS ${CALVEX_ICONS})

function(calvex_windows_resources target description)
  set(CALVEX_RC_NAME ${target})
  set(CALVEX_RC_FILE ${target}.exe)
  set(CALVEX_RC_DESCRIPTION ${description})
  set(rc ${CALVEX_ICON_DIR}/${target}.rc)
  set(obj ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.obj)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/calvex.rc.in ${rc} @ONLY)
  add_custom_command(OUTPUT ${obj}
    COMMAND ${CALVEX_WINDRES} -O coff -i ${rc} -o ${obj}
    DEPENDS ${rc} ${CALVEX_ICONS} ${CALVEX_MANIFEST} calvex_windows_icons
    COMMENT "Compiling the resources of ${target}")
  target_sources(${target} PRIVATE ${obj})
  set_source_files_properties(${obj} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
endfunction()
