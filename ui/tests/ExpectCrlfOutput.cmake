# Runs PROGRAM --version (through EMULATOR when set) with its standard output
# redirected into OUTPUT_FILE and compares that file, byte for byte, with
# LINES ("|" between lines), each ended by a Windows line break. ctest's
# output patterns, and execute_process's own output, turn "\r\n" into "\n".
string(ASCII 13 cr)
string(REPLACE "|" "${cr}\n" expected "${LINES}")
string(APPEND expected "${cr}\n")
string(HEX "${expected}" wanted)
execute_process(COMMAND ${EMULATOR} ${PROGRAM} --version OUTPUT_FILE ${OUTPUT_FILE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --version ended with ${status}")
endif()
file(READ ${OUTPUT_FILE} got HEX)
if(NOT got STREQUAL wanted)
  message(FATAL_ERROR "the output differs:\n  got    ${got}\n  wanted ${wanted}")
endif()
