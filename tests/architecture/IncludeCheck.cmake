# Preprocesses a file that includes HEADER with the include path of one
# target (INCLUDES, joined by '|') and checks the outcome against EXPECT:
#   found    the header is reachable (a control: the check can see headers)
#   refused  the header is missing from that target's include path
string(REPLACE "|" ";" include_dirs "${INCLUDES}")
set(flags)
foreach(dir IN LISTS include_dirs)
    list(APPEND flags "-I${dir}")
endforeach()
string(MAKE_C_IDENTIFIER "${HEADER}" probe_name)
set(probe "${WORK_DIR}/${probe_name}.cpp")
file(WRITE "${probe}" "#include \"${HEADER}\"\n")
execute_process(
    COMMAND "${COMPILER}" -std=c++20 -E -o /dev/null ${flags} "${probe}"
    RESULT_VARIABLE result
    ERROR_VARIABLE errors
)
set(missing FALSE)
if(errors MATCHES "${HEADER}: No such file or directory")
    set(missing TRUE)
endif()
if(EXPECT STREQUAL "found" AND NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be reachable, but preprocessing failed:\n${errors}")
elseif(EXPECT STREQUAL "refused" AND NOT missing)
    message(FATAL_ERROR "${HEADER} should be out of reach, but the include path finds it (result ${result}):\n${errors}")
endif()
