# Libraries loaded at the first call of one of their functions, not when a
# program starts. A program that starts and ends in a few milliseconds
# (xthost inspect on one file) would otherwise spend most of its time having
# the dynamic loader map and relocate some forty libraries it never calls:
# the window's drawing (cairo with X11, fontconfig, freetype), the desktop
# (GIO with its own seven), the Scribus reader's XML parser with ICU, the
# line editor, and every decoder of every picture format.
#
# zp_lazy_library(NAME TARGET [SONAME SONAME] FUNCTION...) makes zp_lazy_NAME,
# a target to link instead of TARGET (an imported target of the library, or
# one of this build with its SONAME given): its headers,
# and a stub for each FUNCTION. A stub jumps through a table that the first
# call of any of the library's stubs fills (cmake/lazy/lazy_binding.c:
# dlopen by the library's own soname, then dlsym of each FUNCTION); the
# stubs are hidden, so they stand for the library inside the program or
# library that links them and nowhere else. A function called and missing
# from its list is an undefined reference at link time: add it to the list.
# Only functions can have stubs, not variables (g_ascii_table behind GLib's
# g_ascii_is... macros, for one).
#
# Where the stubs are not written (another architecture than x86-64, or
# ZP_LAZY_LIBRARIES OFF) zp_lazy_NAME links TARGET itself.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(zp_lazy_default ON)
else()
    set(zp_lazy_default OFF)
endif()
option(ZP_LAZY_LIBRARIES "Load the desktop, drawing and picture libraries at their first use (x86-64)"
       ${zp_lazy_default})

if(ZP_LAZY_LIBRARIES)
    add_library(zp_lazy_binding STATIC ${CMAKE_CURRENT_LIST_DIR}/lazy/lazy_binding.c)
    target_include_directories(zp_lazy_binding PUBLIC ${CMAKE_CURRENT_LIST_DIR}/lazy)
    target_link_libraries(zp_lazy_binding PUBLIC ${CMAKE_DL_LIBS} Threads::Threads)
    set_target_properties(zp_lazy_binding PROPERTIES C_VISIBILITY_PRESET hidden)
endif()

# The soname of the shared library `file`, from its dynamic section.
function(zp_soname file out)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
    if(failed OR NOT dump MATCHES "SONAME +([^ \r\n]+)")
        message(FATAL_ERROR "no soname found in ${file}")
    endif()
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

function(zp_lazy_library name target)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" SONAME "")
    set(functions ${arg_UNPARSED_ARGUMENTS})
    if(NOT ZP_LAZY_LIBRARIES)
        add_library(zp_lazy_${name} INTERFACE)
        target_link_libraries(zp_lazy_${name} INTERFACE ${target})
        return()
    endif()
    if(arg_SONAME)
        set(soname ${arg_SONAME})
    else()
        # The library's file: the first one the target links (GIO's is
        # gio's own, whose dependencies give GObject's and GLib's functions
        # to dlsym).
        get_target_property(file ${target} IMPORTED_LOCATION)
        if(NOT file)
            get_target_property(files ${target} INTERFACE_LINK_LIBRARIES)
            list(GET files 0 file)
        endif()
        file(REAL_PATH ${file} file)
        zp_soname(${file} soname)
        # For the Debian package, whose dependencies cannot come from the
        # program's own list of the libraries it needs.
        set_property(GLOBAL APPEND PROPERTY ZP_LAZY_LIBRARY_FILES ${file})
    endif()

    list(LENGTH functions count)
    set(names "")
    set(stubs "")
    set(index 0)
    foreach(function ${functions})
        string(APPEND names "    \"${function}\\0\"\n")
        math(EXPR offset "${index} * 8")
        # The stub: the function's address when it is known, else the
        # binding of the library, which fills it, with the stub's number.
        string(APPEND stubs
"    \".globl ${function}\\n.hidden ${function}\\n.type ${function}, @function\\n\"
    \"${function}:\\n\"
    \"    movq zp_lazy_${name}_table+${offset}(%rip), %r11\\n\"
    \"    testq %r11, %r11\\n\"
    \"    jz 1f\\n\"
    \"    jmp *%r11\\n\"
    \"1:  movl \$${index}, %r11d\\n\"
    \"    jmp zp_lazy_${name}_first_call\\n\"
    \".size ${function}, .-${function}\\n\"
")
        math(EXPR index "${index} + 1")
    endforeach()
    set(source ${CMAKE_BINARY_DIR}/lazy/${name}.c)
    file(CONFIGURE OUTPUT ${source} CONTENT
"/* Written by cmake/LazyLibraries.cmake: the stubs of ${soname}. */
#include \"lazy_binding.h\"

__attribute__((visibility(\"hidden\"), used)) void* zp_lazy_${name}_table[${count}];

__attribute__((visibility(\"hidden\"), used)) struct zp_lazy_library zp_lazy_${name}_library = {
    \"${soname}\",
${names}    ,
    zp_lazy_${name}_table,
    ${count},
};

/* A stub's first call: the argument registers (and %rax, the count of
 * vector registers of a variadic call) are kept across the binding, then
 * the call goes on to the function as if the stub had made it. */
__asm__(
    \".pushsection .text\\n\"
    \".p2align 4\\n\"
    \".type zp_lazy_${name}_first_call, @function\\n\"
    \"zp_lazy_${name}_first_call:\\n\"
    \"    pushq %rbp\\n\"
    \"    movq %rsp, %rbp\\n\"
    \"    pushq %rdi\\n    pushq %rsi\\n    pushq %rdx\\n    pushq %rcx\\n\"
    \"    pushq %r8\\n    pushq %r9\\n    pushq %rax\\n    pushq %r11\\n\"
    \"    subq $128, %rsp\\n\"
    \"    movdqu %xmm0, 0(%rsp)\\n    movdqu %xmm1, 16(%rsp)\\n\"
    \"    movdqu %xmm2, 32(%rsp)\\n    movdqu %xmm3, 48(%rsp)\\n\"
    \"    movdqu %xmm4, 64(%rsp)\\n    movdqu %xmm5, 80(%rsp)\\n\"
    \"    movdqu %xmm6, 96(%rsp)\\n    movdqu %xmm7, 112(%rsp)\\n\"
    \"    leaq zp_lazy_${name}_library(%rip), %rdi\\n\"
    \"    call zp_lazy_bind\\n\"
    \"    movdqu 0(%rsp), %xmm0\\n    movdqu 16(%rsp), %xmm1\\n\"
    \"    movdqu 32(%rsp), %xmm2\\n    movdqu 48(%rsp), %xmm3\\n\"
    \"    movdqu 64(%rsp), %xmm4\\n    movdqu 80(%rsp), %xmm5\\n\"
    \"    movdqu 96(%rsp), %xmm6\\n    movdqu 112(%rsp), %xmm7\\n\"
    \"    addq $128, %rsp\\n\"
    \"    popq %r11\\n    popq %rax\\n    popq %r9\\n    popq %r8\\n\"
    \"    popq %rcx\\n    popq %rdx\\n    popq %rsi\\n    popq %rdi\\n\"
    \"    popq %rbp\\n\"
    \"    leaq zp_lazy_${name}_table(%rip), %r10\\n\"
    \"    jmp *(%r10,%r11,8)\\n\"
    \".size zp_lazy_${name}_first_call, .-zp_lazy_${name}_first_call\\n\"
    \".p2align 4\\n\"
${stubs}    \".popsection\\n\");
" @ONLY)
    add_library(zp_lazy_${name} STATIC ${source})
    target_link_libraries(zp_lazy_${name} PRIVATE zp_lazy_binding INTERFACE zp_lazy_binding)
    # The library's headers and compile flags, not its link.
    target_include_directories(zp_lazy_${name} SYSTEM INTERFACE
                               $<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_options(zp_lazy_${name} INTERFACE
                           $<TARGET_PROPERTY:${target},INTERFACE_COMPILE_OPTIONS>)
    target_compile_definitions(zp_lazy_${name} INTERFACE
                               $<TARGET_PROPERTY:${target},INTERFACE_COMPILE_DEFINITIONS>)
endfunction()
