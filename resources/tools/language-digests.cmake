# Writes the SHA-256 of each language file that the build ships, in the form of sha256sum, for
# the program to carry as a resource: the updater installs only language files the new program
# names this way, so they are covered by its signature.
#
#   cmake -P language-digests.cmake OUTPUT LANGUAGE_FILE...
set(output ${CMAKE_ARGV3})
set(text "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE 4 ${last})
    set(file ${CMAKE_ARGV${index}})
    file(SHA256 ${file} digest)
    get_filename_component(name ${file} NAME)
    string(APPEND text "${digest}  ${name}\n")
endforeach()
file(WRITE ${output}.partial "${text}")
file(RENAME ${output}.partial ${output})
