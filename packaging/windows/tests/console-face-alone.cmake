# newspaper-cost.com in a folder without newspaper-cost.exe: it must end with
# a non-zero status and say, in Russian, that the program is missing.
#   cmake -DEMULATOR=<wine-run> -DCONSOLE=<newspaper-cost.com> -DFOLDER=<scratch> -P console-face-alone.cmake
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
file(COPY ${CONSOLE} DESTINATION ${FOLDER})
get_filename_component(name ${CONSOLE} NAME)
execute_process(COMMAND ${EMULATOR} ${FOLDER}/${name} --help RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "ended with status 0 without the program beside it; said: ${out}${err}")
endif()
if(NOT err MATCHES "не удалось запустить программу newspaper-cost.exe")
  message(FATAL_ERROR "status ${status}, but said: ${out}${err}")
endif()
