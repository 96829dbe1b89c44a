# Puts one file of the site (FROM) into the site as TO, in the smallest form that does what it
# says: scripts and style minified by ESBUILD (no source map: the sources are in the repository),
# the page and the icon's drawing without their comments (they are for whoever reads the sources),
# anything else copied. The site's size is a budget, and what comments and spaces cost every
# player on a first visit buys them nothing.
cmake_minimum_required(VERSION 3.25)
cmake_path(GET FROM EXTENSION LAST_ONLY extension)
if(extension STREQUAL ".js" OR extension STREQUAL ".css")
    execute_process(
        COMMAND "${ESBUILD}" "${FROM}" --minify --log-level=warning "--outfile=${TO}"
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "esbuild could not minify ${FROM}")
    endif()
elseif(extension STREQUAL ".html" OR extension STREQUAL ".svg")
    file(READ "${FROM}" page)
    # A comment holds no "--" (the markup's own rule), and takes its line with it where it stands alone.
    string(REGEX REPLACE "\n[ \t]*<!--([^-]|-[^-])*-->[ \t]*\n" "\n" page "${page}")
    string(REGEX REPLACE "<!--([^-]|-[^-])*-->" "" page "${page}")
    file(WRITE "${TO}" "${page}")
else()
    file(COPY_FILE "${FROM}" "${TO}")
endif()
