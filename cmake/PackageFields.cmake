# What the package managers' manifests and the installer's uninstall entry say about the package:
# cache variables, so that a release sets its own, written as JSON for scripts/package.sh.
set(QUILLON_PACKAGE_IDENTIFIER "Quillon.Quillon" CACHE STRING "winget package identifier (Publisher.Package)")
set(QUILLON_SCOOP_APP "quillon" CACHE STRING "Scoop app name (the manifest's file name)")
set(QUILLON_PACKAGE_NAME "Quillon" CACHE STRING "Package name")
set(QUILLON_PACKAGE_PUBLISHER "Quillon" CACHE STRING "Publisher, as the uninstall entry shows it")
set(QUILLON_PACKAGE_LICENSE "Proprietary" CACHE STRING "Licence (an SPDX identifier where there is one)")
set(QUILLON_PACKAGE_DESCRIPTION
    "Rotates the desktop wallpaper through a queue of pictures with a month calendar on it, shows the date in the tray and a desktop clock"
    CACHE STRING "Short description of the package (3 to 256 characters)")
set(QUILLON_PACKAGE_TAGS "wallpaper;calendar;clock;tray;multi-monitor" CACHE STRING "Search terms (at most 16)")
set(QUILLON_PACKAGE_HOMEPAGE "https://quillon.example/" CACHE STRING
    "The package's home page, also the uninstall entry's URLInfoAbout")
set(QUILLON_RELEASE_NOTES_URL "https://quillon.example/releases/${PROJECT_VERSION}" CACHE STRING
    "Release notes of this version")
set(QUILLON_DOWNLOAD_URL "https://quillon.example/download/${PROJECT_VERSION}/" CACHE STRING
    "Where the installer and the ZIP of this version are published (ending in /)")
if(NOT QUILLON_DOWNLOAD_URL MATCHES "/$")
    message(FATAL_ERROR "QUILLON_DOWNLOAD_URL must end in /: ${QUILLON_DOWNLOAD_URL}")
endif()

function(quillon_json_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

set(package_fields "{}")
foreach(field IN ITEMS IDENTIFIER NAME PUBLISHER LICENSE DESCRIPTION HOMEPAGE)
    quillon_json_string(value "${QUILLON_PACKAGE_${field}}")
    string(TOLOWER ${field} key)
    string(JSON package_fields SET "${package_fields}" ${key} "${value}")
endforeach()
foreach(pair IN ITEMS "scoop_app;QUILLON_SCOOP_APP" "release_notes_url;QUILLON_RELEASE_NOTES_URL"
                      "download_url;QUILLON_DOWNLOAD_URL" "version;PROJECT_VERSION")
    list(GET pair 0 key)
    list(GET pair 1 variable)
    quillon_json_string(value "${${variable}}")
    string(JSON package_fields SET "${package_fields}" ${key} "${value}")
endforeach()
set(tags "[]")
set(index 0)
foreach(tag IN LISTS QUILLON_PACKAGE_TAGS)
    quillon_json_string(value "${tag}")
    string(JSON tags SET "${tags}" ${index} "${value}")
    math(EXPR index "${index} + 1")
endforeach()
string(JSON package_fields SET "${package_fields}" tags "${tags}")
set(QUILLON_PACKAGE_FIELDS ${CMAKE_BINARY_DIR}/generated/PackageFields.json)
file(CONFIGURE OUTPUT ${QUILLON_PACKAGE_FIELDS} CONTENT "${package_fields}\n")
