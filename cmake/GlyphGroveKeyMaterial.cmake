# The content key material: the AES-128 key and the movies' IV, 32 hex digits
# each, turned into a generated header of constant bytes. The container tool
# and the application built in one tree use the same values; content authors
# with their own key set them at configure time, best from a key file
# (GG_CONTENT_KEY_FILE) so that the digits stay out of the shell's history
# and the CMake cache. Messages about the values never repeat their digits.
#
# Reads GG_COURSE_DIR: a course of one's own built with the demo key is warned
# about.

# The project's own demo key, for the demo course only.
set(GG_DEMO_CONTENT_KEY "5a1c9e3b7f24d60b8e13a7c45f902d6e")
set(GG_DEMO_CONTENT_IV "c3e80f5a2b719d46e0a5378cb1f4629d")
set(GG_CONTENT_KEY "${GG_DEMO_CONTENT_KEY}" CACHE STRING "AES-128 key of the content container, 32 hex digits")
set(GG_CONTENT_IV "${GG_DEMO_CONTENT_IV}" CACHE STRING "IV of every movie body in the content container, 32 hex digits")
set(GG_CONTENT_KEY_FILE "" CACHE FILEPATH
    "File with the key's 32 hex digits on one line and the IV's on the next, instead of GG_CONTENT_KEY and GG_CONTENT_IV")

# Key files are a few lines; anything much longer is not one (as the tool's --key-file).
set(GG_LARGEST_KEY_FILE 4096)

function(gg_check_hex what hex)
    string(LENGTH "${hex}" length)
    if(NOT length EQUAL 32 OR NOT hex MATCHES "^[0-9a-fA-F]+$")
        message(FATAL_ERROR "${what} is not 32 hex digits")
    endif()
endfunction()

function(gg_hex_to_bytes hex out)
    string(TOLOWER "${hex}" hex)
    set(bytes "")
    foreach(i RANGE 0 30 2)
        string(SUBSTRING "${hex}" ${i} 2 pair)
        list(APPEND bytes "0x${pair}")
    endforeach()
    list(JOIN bytes ", " joined)
    set(${out} "${joined}" PARENT_SCOPE)
endfunction()

# The key file's format is the container tool's --key-file: the key's digits
# on one line, the IV's on the next; blank lines and white space around the
# digits are ignored.
function(gg_read_key_file path key_out iv_out)
    set(what "GG_CONTENT_KEY_FILE '${path}'")
    if(NOT IS_ABSOLUTE "${path}")
        message(FATAL_ERROR "GG_CONTENT_KEY_FILE must be an absolute path, got '${path}'")
    endif()
    if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
        message(FATAL_ERROR "${what}: not a readable file")
    endif()
    file(SIZE "${path}" size)
    if(size GREATER GG_LARGEST_KEY_FILE)
        message(FATAL_ERROR "${what}: too long for a key file")
    endif()
    file(READ "${path}" text)
    # A ";" would split a CMake list: make it a character no hex digit is.
    string(REPLACE ";" "?" text "${text}")
    string(REPLACE "\r" "\n" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(values "")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" value)
        if(NOT value STREQUAL "")
            list(APPEND values "${value}")
        endif()
    endforeach()
    list(LENGTH values count)
    if(NOT count EQUAL 2)
        message(FATAL_ERROR "${what}: expected two lines, the key and the IV, found ${count}")
    endif()
    list(GET values 0 key)
    list(GET values 1 iv)
    gg_check_hex("${what}: the key" "${key}")
    gg_check_hex("${what}: the IV" "${iv}")
    set(${key_out} "${key}" PARENT_SCOPE)
    set(${iv_out} "${iv}" PARENT_SCOPE)
endfunction()

if(GG_CONTENT_KEY_FILE)
    if(NOT GG_CONTENT_KEY STREQUAL GG_DEMO_CONTENT_KEY OR NOT GG_CONTENT_IV STREQUAL GG_DEMO_CONTENT_IV)
        message(FATAL_ERROR "GG_CONTENT_KEY_FILE and GG_CONTENT_KEY/GG_CONTENT_IV are both set: keep the key file "
            "and drop the others from the cache (-UGG_CONTENT_KEY -UGG_CONTENT_IV)")
    endif()
    gg_read_key_file("${GG_CONTENT_KEY_FILE}" gg_key gg_iv)
    # A changed key file configures again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${GG_CONTENT_KEY_FILE}")
else()
    set(gg_key "${GG_CONTENT_KEY}")
    set(gg_iv "${GG_CONTENT_IV}")
    gg_check_hex("GG_CONTENT_KEY" "${gg_key}")
    gg_check_hex("GG_CONTENT_IV" "${gg_iv}")
endif()

string(TOLOWER "${gg_key}" gg_key_lower)
if(GG_COURSE_DIR AND gg_key_lower STREQUAL GG_DEMO_CONTENT_KEY)
    message(WARNING "GG_COURSE_DIR: your course is built with the project's demo key, which anyone with this "
        "source has: give it a key of its own with -DGG_CONTENT_KEY_FILE=PATH")
endif()

gg_hex_to_bytes("${gg_key}" GG_CONTENT_KEY_BYTES)
gg_hex_to_bytes("${gg_iv}" GG_CONTENT_IV_BYTES)
unset(gg_key)
unset(gg_iv)
unset(gg_key_lower)
set(GG_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/ContentKeyMaterial.h.in" "${GG_GENERATED_DIR}/ContentKeyMaterial.h" @ONLY)
