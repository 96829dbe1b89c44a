# The "web" preset's toolchain: emscripten's own toolchain file, from wherever emscripten is. In
# this order: emsdk's (EMSDK, its folder, as emsdk_env.sh sets it), an emscripten of one's own
# (EMSCRIPTEN, emscripten's folder), or Debian's package (apt-get install emscripten).
set(GRIMSTEP_EMSCRIPTEN_PLATFORM cmake/Modules/Platform/Emscripten.cmake)
# Its em++ (and emcc, emar, emranlib) is that emscripten's, not whichever is first on PATH: the
# platform file would take that one, and build with another emscripten than the one it describes.
if(DEFINED ENV{EMSDK})
    set(GRIMSTEP_EMSCRIPTEN "$ENV{EMSDK}/upstream/emscripten")
    set(GRIMSTEP_EMSCRIPTEN_BIN "${GRIMSTEP_EMSCRIPTEN}")
    set(GRIMSTEP_EMSCRIPTEN_FROM "EMSDK ($ENV{EMSDK})")
elseif(DEFINED ENV{EMSCRIPTEN})
    set(GRIMSTEP_EMSCRIPTEN "$ENV{EMSCRIPTEN}")
    set(GRIMSTEP_EMSCRIPTEN_BIN "${GRIMSTEP_EMSCRIPTEN}")
    set(GRIMSTEP_EMSCRIPTEN_FROM "EMSCRIPTEN")
else()
    set(GRIMSTEP_EMSCRIPTEN /usr/share/emscripten)
    set(GRIMSTEP_EMSCRIPTEN_BIN /usr/bin)
    set(GRIMSTEP_EMSCRIPTEN_FROM "Debian's emscripten (or set EMSDK to emsdk's folder)")
endif()
if(NOT EXISTS "${GRIMSTEP_EMSCRIPTEN}/${GRIMSTEP_EMSCRIPTEN_PLATFORM}")
    message(FATAL_ERROR "No ${GRIMSTEP_EMSCRIPTEN_PLATFORM} in ${GRIMSTEP_EMSCRIPTEN}, the emscripten of "
                        "${GRIMSTEP_EMSCRIPTEN_FROM}")
endif()

# Debian's emscripten runs its JavaScript tools (acorn's optimizer, for one) with Debian's node
# modules, which node finds through NODE_PATH; emsdk brings its own.
if(GRIMSTEP_EMSCRIPTEN STREQUAL "/usr/share/emscripten" AND NOT "$ENV{NODE_PATH}" MATCHES "/usr/share/nodejs")
    if("$ENV{NODE_PATH}" STREQUAL "")
        set(ENV{NODE_PATH} /usr/share/nodejs)
    else()
        set(ENV{NODE_PATH} "$ENV{NODE_PATH}:/usr/share/nodejs")
    endif()
endif()

foreach(tool IN ITEMS C_COMPILER:emcc CXX_COMPILER:em++ AR:emar RANLIB:emranlib)
    string(REPLACE ":" ";" tool "${tool}")
    list(GET tool 0 setting)
    list(GET tool 1 name)
    if(NOT CMAKE_${setting})
        set(CMAKE_${setting} "${GRIMSTEP_EMSCRIPTEN_BIN}/${name}")
    endif()
endforeach()
include("${GRIMSTEP_EMSCRIPTEN}/${GRIMSTEP_EMSCRIPTEN_PLATFORM}")
