# Preprocesses a file that includes HEADER with the include path of one
# target (INCLUDES, joined by '|') and checks the outcome against EXPECT:
#   found      the header is reachable (a control: the check can see headers)
#   refused    the header is missing from that target's include path
#   at-source  the header is reachable, and the preprocessor's line markers,
#              which the compiler's messages take their file names from,
#              name it at SOURCE_DIR/HEADER rather than in the build tree
string(REPLACE "|" ";" include_dirs "${INCLUDES}")
set(flags)
foreach(dir IN LISTS include_dirs)
    list(APPEND flags "-I${dir}")
endforeach()
string(MAKE_C_IDENTIFIER "${HEADER}" probe_name)
set(probe "${WORK_DIR}/${probe_name}.cpp")
file(WRITE "${probe}" "#include \"${HEADER}\"\n")
execute_process(
    COMMAND "${COMPILER}" -std=c++20 -E -o "${probe}.i" ${flags} "${probe}"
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
elseif(EXPECT STREQUAL "at-source")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${HEADER} should be reachable, but preprocessing failed:\n${errors}")
    endif()
    file(STRINGS "${probe}.i" markers REGEX "^# [0-9]+ \"")
    string(FIND "${markers}" "\"${SOURCE_DIR}/${HEADER}\"" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${HEADER} is not named at ${SOURCE_DIR}/${HEADER} in the line markers:\n${markers}")
    endif()
endif()
