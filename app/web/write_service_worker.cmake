# Writes the service worker (service-worker.js in SITE) from its template (TEMPLATE) and the page's
# version.js: the site's files (FILES, a list of names in SITE), each with the SHA-256 of its
# contents, which the worker checks every file it keeps against, and a version that is the hash of
# them all, so that every change to the site is a new worker with a cache of its own, and a rebuild
# with no change is the same worker. The page reads the version from version.js, to know which
# build it is. Both are written in WRITTEN first and shipped into SITE as the page's scripts are
# (SHIP, with ESBUILD), so that the hashes are those of the bytes served.
cmake_minimum_required(VERSION 3.25) # a script's policies are its own: today's rules for escapes
set(contents "")
set(hashes "")
foreach(name IN LISTS FILES)
    file(SHA256 "${SITE}/${name}" hash)
    string(APPEND contents "${name} ${hash}\n")
    string(APPEND hashes "\n    '${name}': '${hash}',")
    if(name STREQUAL "index.html")
        string(APPEND hashes "\n    './': '${hash}',")
    endif()
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING "${version}" 0 16 GRIMSTEP_SITE_VERSION)
# version.js is one of the kept files too, and so hashed once it is shipped.
file(CONFIGURE OUTPUT "${WRITTEN}/version.js"
     CONTENT "// Which build of the site this is: the hash of all its other files.\nexport const SITE_VERSION = '@GRIMSTEP_SITE_VERSION@';\n"
     @ONLY)
set(FROM "${WRITTEN}/version.js")
set(TO "${SITE}/version.js")
include("${SHIP}")
file(SHA256 "${SITE}/version.js" hash)
string(APPEND hashes "\n    'version.js': '${hash}',\n")
set(GRIMSTEP_SITE_HASHES "${hashes}")
configure_file("${TEMPLATE}" "${WRITTEN}/service-worker.js" @ONLY)
set(FROM "${WRITTEN}/service-worker.js")
set(TO "${SITE}/service-worker.js")
include("${SHIP}")
