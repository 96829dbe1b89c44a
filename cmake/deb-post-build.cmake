# Run by cpack after it makes the Debian package (CPACK_POST_BUILD_SCRIPTS): its Installed-Size
# counted from the package, not from the disk it was staged on (see deb-installed-size.sh).
execute_process(COMMAND sh "${CPACK_GRIMSTEP_SOURCE_DIR}/cmake/deb-installed-size.sh" ${CPACK_PACKAGE_FILES}
                COMMAND_ERROR_IS_FATAL ANY)
