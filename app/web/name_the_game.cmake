# Included where the game's target is made: a step after its link must be added there.
# The .wasm names the game it plays, by a hash of the C++ it is built from: a game kept another day
# goes on in any build of the site that plays the same game.
find_program(GRIMSTEP_NODE node REQUIRED)
file(GLOB game_sources RELATIVE "${PROJECT_SOURCE_DIR}" CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/engine/*.[ch]pp" "${PROJECT_SOURCE_DIR}/story/*.[ch]pp")
list(APPEND game_sources app/main.cpp app/platform_console.hpp app/web_console.cpp)
add_custom_command(TARGET grimstep POST_BUILD
    COMMAND "${GRIMSTEP_NODE}" "${PROJECT_SOURCE_DIR}/app/web/name_the_game.mjs" "$<TARGET_FILE_DIR:grimstep>/grimstep.wasm"
            "${PROJECT_SOURCE_DIR}" ${game_sources}
    VERBATIM)

