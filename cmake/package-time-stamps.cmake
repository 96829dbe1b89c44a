# Read by cpack as it packages (CPACK_PROJECT_CONFIG_FILE). cpack dates the package's archives and
# every file in them SOURCE_DATE_EPOCH where that is set; by default it is the last commit's date,
# so one commit always gives the same package. In an unpacked release tarball (no .git of its own,
# though it may sit inside somebody's checkout) the date is the one its .release-commit names; in
# other copies the changelog's file date stands in.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(commit_date "")
    if(EXISTS "${CPACK_GRIMSTEP_SOURCE_DIR}/.git")
        execute_process(
            COMMAND git -C "${CPACK_GRIMSTEP_SOURCE_DIR}" log -1 --format=%ct
            OUTPUT_VARIABLE commit_date
            OUTPUT_STRIP_TRAILING_WHITESPACE
            ERROR_QUIET)
    elseif(EXISTS "${CPACK_GRIMSTEP_SOURCE_DIR}/.release-commit")
        file(STRINGS "${CPACK_GRIMSTEP_SOURCE_DIR}/.release-commit" commit_date REGEX "^date [0-9]+$")
        string(REPLACE "date " "" commit_date "${commit_date}")
    endif()
    if(commit_date MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} "${commit_date}")
    else()
        file(TIMESTAMP "${CPACK_GRIMSTEP_SOURCE_DIR}/packaging/debian/changelog" changelog_date "%s" UTC)
        set(ENV{SOURCE_DATE_EPOCH} "${changelog_date}")
    endif()
endif()
