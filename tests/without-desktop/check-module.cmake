# cmake -DMODULE=FILE -DNM=nm -P check-module.cmake
# FILE is a 32-bit big-endian PowerPC shared object whose only defined
# dynamic symbol is XTActivateCallback.
file(READ ${MODULE} header LIMIT 20 HEX)
# \x7fELF, class 1 (32-bit), data 2 (big-endian); e_type 3 (shared object),
# e_machine 20 (PowerPC), both big-endian.
string(SUBSTRING "${header}" 0 12 ident)
string(SUBSTRING "${header}" 32 8 type_machine)
if(NOT ident STREQUAL "7f454c460102" OR NOT type_machine STREQUAL "00030014")
    message(FATAL_ERROR "${MODULE}: not a 32-bit big-endian PowerPC shared object (header ${header})")
endif()
execute_process(COMMAND ${NM} -D --defined-only ${MODULE}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${NM} cannot read ${MODULE}")
endif()
string(REGEX REPLACE "[0-9a-f]+ [A-Za-z] " "" names "${symbols}")
string(STRIP "${names}" names)
if(NOT names STREQUAL "XTActivateCallback")
    message(FATAL_ERROR "${MODULE} defines more than XTActivateCallback:\n${symbols}")
endif()
message(STATUS "${MODULE}: PowerPC, exports XTActivateCallback only")
