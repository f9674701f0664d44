# Signing of the built binaries and the update server's files, when a certificate is configured.
set(QUILLON_SIGN_CERT "" CACHE FILEPATH
    "PEM code-signing certificate for Quillon.exe and Menuvane.dll; empty builds them unsigned")
set(QUILLON_SIGN_KEY "" CACHE FILEPATH "PEM private key of QUILLON_SIGN_CERT")
if(QUILLON_SIGN_CERT AND NOT QUILLON_SIGN_KEY)
    message(FATAL_ERROR "QUILLON_SIGN_CERT is set but QUILLON_SIGN_KEY is not")
endif()
if(NOT QUILLON_SIGN_CERT)
    message(STATUS "No QUILLON_SIGN_CERT: Quillon.exe is unsigned, and an unsigned program accepts no update")
endif()
# The key's passphrase, if any, comes from QUILLON_SIGN_PASS_FILE in the build's environment.
set(QUILLON_SIGN_COMMAND ${CMAKE_COMMAND} -E env QUILLON_SIGN_CERT=${QUILLON_SIGN_CERT}
    QUILLON_SIGN_KEY=${QUILLON_SIGN_KEY} bash ${CMAKE_SOURCE_DIR}/scripts/sign.sh)

# Signs the target's file in place after every link.
function(quillon_sign_after_build target)
    if(QUILLON_SIGN_CERT)
        add_custom_command(TARGET ${target} POST_BUILD COMMAND ${QUILLON_SIGN_COMMAND} $<TARGET_FILE:${target}>
                           VERBATIM)
    endif()
endfunction()

# The 64-bit tree holds no Quillon.exe and makes no update files.
if(QUILLON_HOOKS_ONLY)
    return()
endif()

# The update server's two files, in <build>/update: the program file as the installer ships it
# (stripped, then signed, at its link: stripping it here would break its signature) and the
# language files in the package, its version in the text.
set(update_dir ${CMAKE_BINARY_DIR}/update)
set(update_program ${update_dir}/program/Quillon.exe)
file(GLOB update_language_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/lang/*.ini)
set(update_languages)
foreach(source ${update_language_sources})
    get_filename_component(language ${source} NAME_WE)
    list(APPEND update_languages ${CMAKE_BINARY_DIR}/bin/Quillon_${language}.ini)
endforeach()
add_custom_command(OUTPUT ${update_dir}/updateQuillon.txt ${update_dir}/quillon_exe.php
    COMMAND ${CMAKE_COMMAND} -E make_directory ${update_dir}/program
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Quillon> ${update_program}
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/package-update.sh --out ${update_dir}
            --version ${PROJECT_VERSION} ${update_program} ${update_languages}
    DEPENDS $<TARGET_FILE:Quillon> ${update_languages} ${CMAKE_SOURCE_DIR}/scripts/package-update.sh
            ${CMAKE_SOURCE_DIR}/scripts/sign.sh
    COMMENT "Update server files in ${update_dir}"
    VERBATIM)
add_custom_target(quillon_update_package ALL
    DEPENDS ${update_dir}/updateQuillon.txt ${update_dir}/quillon_exe.php)
add_dependencies(quillon_update_package Quillon quillon_languages)
