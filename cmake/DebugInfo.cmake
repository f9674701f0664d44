# What users download carries no debug information: after every link the shipped binaries have
# theirs moved into <file>.debug beside them, which the stripped file names by a debug link
# (.gnu_debuglink, with its checksum), so that a debugger finds it beside the file for
# crash analysis. Signing comes after this step, as stripping a signed file breaks its signature.
function(quillon_split_debug_info target)
    if(NOT CMAKE_OBJCOPY)
        message(FATAL_ERROR "No objcopy for ${target}: the shipped binaries could not be stripped")
    endif()
    set(file $<TARGET_FILE:${target}>)
    # The debug link holds the debug file's name only; objcopy reads it from the current folder.
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${file} ${file}.debug
        COMMAND ${CMAKE_OBJCOPY} --strip-all ${file}
        COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug ${file}
        WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
        VERBATIM)
endfunction()
