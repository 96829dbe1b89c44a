# Writes a desktop entry whose Exec runs PROGRAM, an absolute path, from TEMPLATE, in which
# @GRIMSTEP_EXEC@ alone is left to fill in. Used as the build configures (the Debian package's
# entry) and as `cmake --install` runs (the entry for wherever the game is installed).
function(grimstep_write_desktop_entry template output program)
    set(exec "${program}")
    # A path with a space or another reserved character goes in double quotes, inside which
    # ", `, $ and \ take a backslash; then, as in every string of the file, each backslash is
    # written twice, and a % twice too, so that it is not a field code.
    if(exec MATCHES "[] \t\"'\\\\<>~|&;$*?#()`[]")
        string(REPLACE "\\" "\\\\" exec "${exec}")
        string(REPLACE "\"" "\\\"" exec "${exec}")
        string(REPLACE "`" "\\`" exec "${exec}")
        string(REPLACE "$" "\\$" exec "${exec}")
        set(exec "\"${exec}\"")
    endif()
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "%" "%%" exec "${exec}")
    set(GRIMSTEP_EXEC "${exec}")
    configure_file("${template}" "${output}" @ONLY)
endfunction()
