# Warnings for our own code only: third-party sources keep their own flags.
add_library(quillon_warnings INTERFACE)
target_compile_options(quillon_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Werror)
