# Writes the service worker (WORKER) from its template (TEMPLATE): the site's files (FILES, a list
# of names in SITE) and a version that is their contents' hash, so that every change to the site
# is a new worker with a cache of its own, and a rebuild with no change is the same worker.
set(contents "")
set(names "\"./\"")
foreach(name IN LISTS FILES)
    file(SHA256 "${SITE}/${name}" hash)
    string(APPEND contents "${name} ${hash}\n")
    string(APPEND names ", \"${name}\"")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING "${version}" 0 16 GRIMSTEP_SITE_VERSION)
set(GRIMSTEP_SITE_FILES "${names}")
configure_file("${TEMPLATE}" "${WORKER}" @ONLY)
