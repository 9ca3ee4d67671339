# Warnings and sanitizers for every target of the project, through one
# interface target so third-party code is not affected.
add_library(zp_options INTERFACE)
target_compile_options(zp_options INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
    -Wformat=2 -Wimplicit-fallthrough -Wno-missing-field-initializers)
if(ZP_WERROR)
    target_compile_options(zp_options INTERFACE -Werror)
endif()
if(ZP_SANITIZE)
    target_compile_options(zp_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(zp_options INTERFACE -fsanitize=address,undefined)
endif()
if(ZP_FUZZ)
    # Coverage feedback for libFuzzer from all project code (the layers a
    # harness calls into), not only from the harness itself.
    target_compile_options(zp_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
