# Wine's server for a wine prefix, started before the first test that needs FIXTURE and stopped
# after the last, so that each Windows program starts in a fraction of a second instead of several
# (see wine.sh). The one place that holds it: for the Windows build's own tests and for the Linux
# build's Windows checks alike.
# grimstep_hold_wine(NAME FIXTURE PREFIX [LAUNCHER...]): the tests NAME.Started and NAME.Stopped,
# each run through LAUNCHER where one is given.
function(grimstep_hold_wine name fixture prefix)
    set(wine_sh sh "${PROJECT_SOURCE_DIR}/cmake/wine.sh" "${prefix}")
    add_test(NAME ${name}.Started COMMAND ${ARGN} ${wine_sh} --start)
    add_test(NAME ${name}.Stopped COMMAND ${ARGN} ${wine_sh} --stop)
    set_tests_properties(${name}.Started PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 120)
    set_tests_properties(${name}.Stopped PROPERTIES FIXTURES_CLEANUP ${fixture})
endfunction()
