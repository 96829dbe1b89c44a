# Writes the service worker (WORKER) from its template (TEMPLATE) and the page's version.js: the
# site's files (FILES, a list of names in SITE) and a version that is their contents' hash, so that
# every change to the site is a new worker with a cache of its own, and a rebuild with no change is
# the same worker. The page reads the version from version.js, to know which build it is.
set(contents "")
set(names "\"./\"")
foreach(name IN LISTS FILES)
    file(SHA256 "${SITE}/${name}" hash)
    string(APPEND contents "${name} ${hash}\n")
    string(APPEND names ", \"${name}\"")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING "${version}" 0 16 GRIMSTEP_SITE_VERSION)
file(CONFIGURE OUTPUT "${SITE}/version.js"
     CONTENT "// Which build of the site this is: the hash of all its other files.\nexport const SITE_VERSION = '@GRIMSTEP_SITE_VERSION@';\n"
     @ONLY)
string(APPEND names ", \"version.js\"")
set(GRIMSTEP_SITE_FILES "${names}")
configure_file("${TEMPLATE}" "${WORKER}" @ONLY)
