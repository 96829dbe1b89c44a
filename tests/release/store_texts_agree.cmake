# What a player reads before playing: one tagline, the project's description, in every listing
# (README, manual page, Windows README, desktop entry, AppStream summary, Debian synopsis, the web
# manifest and the page's description); nothing of how the story ends; and a metainfo whose words
# a store shows as they are, whose warning names what its content rating rates, and whose comment
# gives each rating level its scenes.
# Usage: cmake -DSOURCE_DIR=... -DTAGLINE="..." -P store_texts_agree.cmake
function(fail message)
    message(SEND_ERROR "${message}")
endfunction()

# Reads a file; README.md up to its story map, which says it holds spoilers.
function(read_text file out)
    file(READ "${SOURCE_DIR}/${file}" text)
    string(FIND "${text}" "### The story map (spoilers" spoilers)
    if(spoilers GREATER_EQUAL 0)
        string(SUBSTRING "${text}" 0 ${spoilers} text)
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REGEX REPLACE "^A " "a " tagline_in_a_name "${TAGLINE}")
# Each file and how it holds the tagline: literally, or filled in by the build.
set(holders
    "README.md|${TAGLINE}"
    "packaging/windows/README.txt.in|${TAGLINE}"
    "man/grimstep.6.in|grimstep \\- ${tagline_in_a_name}"
    "app/web/index.html|<meta name=\"description\" content=\"${TAGLINE}\">"
    "packaging/linux/grimstep.desktop.in|Comment=@PROJECT_DESCRIPTION@"
    "packaging/linux/grimstep.metainfo.xml.in|<summary>@PROJECT_DESCRIPTION@</summary>"
    "app/web/manifest.webmanifest.in|\"description\": \"@PROJECT_DESCRIPTION@\""
    "cmake/packaging.cmake|CPACK_PACKAGE_DESCRIPTION_SUMMARY \"\${PROJECT_DESCRIPTION}\"")
foreach(holder IN LISTS holders)
    string(FIND "${holder}" "|" bar)
    string(SUBSTRING "${holder}" 0 ${bar} file)
    math(EXPR bar "${bar} + 1")
    string(SUBSTRING "${holder}" ${bar} -1 expected)
    read_text("${file}" text)
    string(FIND "${text}" "${expected}" at)
    if(at LESS 0)
        fail("${file} does not hold the tagline as: ${expected}")
    endif()
    # The ending is the story's to tell: no flood, no water left running.
    string(TOLOWER "${text}" lower)
    if(lower MATCHES "(flood|water[^p])")
        fail("${file} gives the ending away: \"${CMAKE_MATCH_1}\"")
    endif()
endforeach()

file(READ "${SOURCE_DIR}/packaging/linux/grimstep.metainfo.xml.in" metainfo)
# A store shows the listing's words as they are: the game's typos stay in the game.
foreach(typo IN ITEMS "thats" "drinfs" "pictcher" "toilettes" "moar")
    if(metainfo MATCHES "<description>.*[^a-z]${typo}[^a-z].*</description>")
        fail("the metainfo's description has the typo \"${typo}\"")
    endif()
endforeach()
# The warning names what the rating rates, and the comment gives every level its scenes.
string(REGEX MATCH "Warning: [^<]*" warning "${metainfo}")
string(REGEX MATCHALL "<content_attribute id=\"[a-z-]+\">[a-z]+</content_attribute>" ratings "${metainfo}")
if(NOT ratings)
    fail("the metainfo has no content rating")
endif()
set(warned_words "violence-realistic|gun" "drugs-alcohol|drinking" "drugs-narcotics|drugs" "drugs-tobacco|smoking"
                 "sex-themes|kiss" "language-profanity|rude words" "language-humor|jokes")
foreach(rating IN LISTS ratings)
    string(REGEX REPLACE "<content_attribute id=\"([a-z-]+)\">([a-z]+)<.*" "\\1;\\2" pair "${rating}")
    list(GET pair 0 id)
    list(GET pair 1 level)
    if(NOT metainfo MATCHES "<!--[^>]*\n *${id} ${level} \\([^)]+\\): [^\n]*[0-9]")
        fail("the metainfo's comment does not give ${id} ${level} its scenes (\"${id} ${level} (what it means): scenes\")")
    endif()
    set(named FALSE)
    foreach(pair IN LISTS warned_words)
        string(REPLACE "|" ";" pair "${pair}")
        list(GET pair 0 rated)
        list(GET pair 1 word)
        if(rated STREQUAL id AND warning MATCHES "${word}")
            set(named TRUE)
        endif()
    endforeach()
    if(NOT named)
        fail("the metainfo's warning does not name what ${id} rates: ${warning}")
    endif()
endforeach()

# The Windows README, like README and the manual page: an empty line is skipped.
file(READ "${SOURCE_DIR}/packaging/windows/README.txt.in" windows_readme)
if(NOT windows_readme MATCHES "[Aa]n empty line[ \n]+is skipped")
    fail("the Windows README does not say that an empty line is skipped")
endif()
message(STATUS "one tagline in every listing: ${TAGLINE}")
