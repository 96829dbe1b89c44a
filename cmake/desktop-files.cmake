# The game on Linux desktops: a desktop entry that puts it in the menu (in a terminal, under
# Games), the AppStream metainfo that software centres list it by, and the icon in the hicolor
# theme. `cmake --install` installs them all, and the Debian package holds them too.
include("${CMAKE_CURRENT_LIST_DIR}/desktop-entry.cmake")

# The ID that names the game for desktops and software centres (see the metainfo's comment).
set(GRIMSTEP_APPSTREAM_ID invalid.grimstep.grimstep)
set(categories Game AdventureGame)
set(keywords "text adventure" "interactive fiction" story school rain)

# The desktop entry lists them with semicolons, the metainfo one element each.
list(JOIN categories ";" GRIMSTEP_DESKTOP_CATEGORIES)
list(JOIN keywords ";" GRIMSTEP_DESKTOP_KEYWORDS)
string(APPEND GRIMSTEP_DESKTOP_CATEGORIES ";")
string(APPEND GRIMSTEP_DESKTOP_KEYWORDS ";")
list(TRANSFORM categories PREPEND "    <category>")
list(TRANSFORM categories APPEND "</category>")
list(JOIN categories "\n" GRIMSTEP_METAINFO_CATEGORIES)
list(TRANSFORM keywords PREPEND "    <keyword>")
list(TRANSFORM keywords APPEND "</keyword>")
list(JOIN keywords "\n" GRIMSTEP_METAINFO_KEYWORDS)

set(desktop "${PROJECT_BINARY_DIR}/desktop")
set(GRIMSTEP_METAINFO "${desktop}/${GRIMSTEP_APPSTREAM_ID}.metainfo.xml")
configure_file("${PROJECT_SOURCE_DIR}/packaging/linux/grimstep.metainfo.xml.in" "${GRIMSTEP_METAINFO}" @ONLY)
install(FILES "${GRIMSTEP_METAINFO}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT desktop)

# The icon: every PNG of packaging/icons in its size's folder, and the SVG for any other size.
file(GLOB icons "${PROJECT_SOURCE_DIR}/packaging/icons/grimstep-*.png")
foreach(icon IN LISTS icons)
    string(REGEX REPLACE ".*-([0-9]+)\\.png$" "\\1" size "${icon}")
    install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME grimstep.png COMPONENT desktop)
endforeach()
install(FILES "${PROJECT_SOURCE_DIR}/packaging/icons/grimstep.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps" COMPONENT desktop)

# The desktop entry runs the game by its whole path: a menu's PATH may lack ~/.local/bin, and
# /usr/games too. Everything but that path is filled in now.
set(GRIMSTEP_EXEC "@GRIMSTEP_EXEC@")
set(entry_template "${desktop}/entry.desktop.in")
configure_file("${PROJECT_SOURCE_DIR}/packaging/linux/grimstep.desktop.in" "${entry_template}" @ONLY)
# The package's, for the game in /usr/games (see install-rules.cmake).
set(package_entry "${desktop}/package/${GRIMSTEP_APPSTREAM_ID}.desktop")
grimstep_write_desktop_entry("${entry_template}" "${package_entry}" /usr/games/grimstep)
install(FILES "${package_entry}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT debian
        EXCLUDE_FROM_ALL)
# A plain install's, written as it installs, for the prefix it installs into (--prefix).
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set(game "${CMAKE_INSTALL_BINDIR}/grimstep")
else()
    set(game "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/grimstep")
endif()
set(installed_entry "${desktop}/installed/${GRIMSTEP_APPSTREAM_ID}.desktop")
install(CODE "include(\"${CMAKE_CURRENT_LIST_DIR}/desktop-entry.cmake\")
grimstep_write_desktop_entry(\"${entry_template}\" \"${installed_entry}\" \"${game}\")
file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE FILES \"${installed_entry}\")"
        COMPONENT game)
