# newspaper-cost.com beside the program in a folder whose name has a space,
# started by its quoted full name: the program gets the arguments as typed
# and the console face its answer and its status (2 for an unknown option).
#   cmake -DEMULATOR=<wine-run> -DCONSOLE=<newspaper-cost.com> -DPROGRAM=<newspaper-cost.exe> -DFOLDER=<scratch>
#         -DVERSION=<x.y.z> -P console-face-in-a-spaced-folder.cmake
set(folder "${FOLDER}/Program folder")
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${folder})
file(COPY ${CONSOLE} ${PROGRAM} DESTINATION ${folder})
get_filename_component(name ${CONSOLE} NAME)
execute_process(COMMAND ${EMULATOR} "${folder}/${name}" --version RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
execute_process(COMMAND ${EMULATOR} "${folder}/${name}" --bogus RESULT_VARIABLE refused OUTPUT_QUIET ERROR_QUIET)
file(REMOVE_RECURSE ${FOLDER})
if(NOT refused EQUAL 2)
  message(FATAL_ERROR "--bogus ended with status ${refused}, not the program's 2")
endif()
if(NOT status EQUAL 0 OR NOT out MATCHES "newspaper-cost ${VERSION}")
  message(FATAL_ERROR "status ${status}; said: ${out}${err}")
endif()
