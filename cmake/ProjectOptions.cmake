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
    # libFuzzer sees coverage of all project code, not only of the targets.
    # The project's libraries are shared and linked with -z defs, so with
    # clang they take the sanitizer runtime as a shared library as well.
    target_compile_options(zp_options INTERFACE -fsanitize=fuzzer-no-link)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                    OUTPUT_VARIABLE zp_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(zp_asan_runtime_dir ${zp_asan_runtime} DIRECTORY)
    target_link_options(zp_options INTERFACE -shared-libasan -Wl,-rpath,${zp_asan_runtime_dir})
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # A 32-bit build (PowerPC) takes 64-bit file offsets, inode numbers and
    # times, or stat and readdir fail on files of today's file systems.
    add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)
endif()
