# The Windows package, made in a Windows build folder by `cpack -G ZIP`: grimstep-<version>-win64.zip,
# one folder holding grimstep.exe, a README.txt for Windows players and the manual page as plain text
# (MANUAL.txt). The texts get CR LF line ends, so that Notepad shows them right.
install(TARGETS grimstep RUNTIME DESTINATION .)

# The game's icon and version resource, compiled into grimstep.exe by the cross toolchain's windres.
enable_language(RC)
set(GRIMSTEP_WINDOWS_ICON "${PROJECT_SOURCE_DIR}/packaging/icons/grimstep.ico")
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/grimstep.rc.in" "${PROJECT_BINARY_DIR}/grimstep.rc" @ONLY)
target_sources(grimstep PRIVATE "${PROJECT_BINARY_DIR}/grimstep.rc")
set_source_files_properties("${PROJECT_BINARY_DIR}/grimstep.rc" PROPERTIES OBJECT_DEPENDS "${GRIMSTEP_WINDOWS_ICON}")

find_program(GRIMSTEP_GROFF groff)
set(GRIMSTEP_WINDOWS_README "${PROJECT_BINARY_DIR}/README.txt")
set(GRIMSTEP_WINDOWS_MANUAL "${PROJECT_BINARY_DIR}/MANUAL.txt")
set(GRIMSTEP_WINDOWS_TEXT "${PROJECT_SOURCE_DIR}/cmake/windows-text.cmake")
# The README with the release's version and date, then with Windows' line ends.
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in" "${PROJECT_BINARY_DIR}/README-lf.txt" @ONLY)
add_custom_command(
    OUTPUT "${GRIMSTEP_WINDOWS_README}"
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${PROJECT_BINARY_DIR}/README-lf.txt"
            "-DOUTPUT=${GRIMSTEP_WINDOWS_README}" -P "${GRIMSTEP_WINDOWS_TEXT}"
    DEPENDS "${PROJECT_BINARY_DIR}/README-lf.txt" "${GRIMSTEP_WINDOWS_TEXT}"
    COMMENT "Writing README.txt for Windows"
    VERBATIM)
add_custom_command(
    OUTPUT "${GRIMSTEP_WINDOWS_MANUAL}"
    COMMAND "${CMAKE_COMMAND}" "-DGROFF=${GRIMSTEP_GROFF}" "-DSOURCE=${GRIMSTEP_MANUAL_PAGE}"
            "-DOUTPUT=${GRIMSTEP_WINDOWS_MANUAL}" -P "${GRIMSTEP_WINDOWS_TEXT}"
    DEPENDS "${GRIMSTEP_MANUAL_PAGE}" "${GRIMSTEP_WINDOWS_TEXT}"
    COMMENT "Rendering the manual page as MANUAL.txt"
    VERBATIM)
add_custom_target(grimstep_windows_texts ALL DEPENDS "${GRIMSTEP_WINDOWS_README}" "${GRIMSTEP_WINDOWS_MANUAL}")
install(FILES "${GRIMSTEP_WINDOWS_README}" "${GRIMSTEP_WINDOWS_MANUAL}" DESTINATION .)

set(CPACK_PACKAGE_NAME grimstep)
set(CPACK_PACKAGE_VENDOR "The GRIMSTEP developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME "grimstep-${PROJECT_VERSION}-win64")
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
# Dated SOURCE_DATE_EPOCH, as the Debian package is (see package-time-stamps.cmake).
set(CPACK_GRIMSTEP_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/package-time-stamps.cmake")
include(CPack)
