# Makes the build's home files in a fresh directory and checks that the settings file
# and the reminders file are private to their owner (0600).
set(home ${WORK}/home_files_test)
file(REMOVE_RECURSE ${home})
file(MAKE_DIRECTORY ${home})
execute_process(COMMAND ${CMAKE_COMMAND} -DDB_TOOL=${DB_TOOL} -DHOME=${home} -DSOURCE=${SOURCE}
                        -P ${SOURCE}/cmake/home_files.cmake
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "home_files.cmake failed: ${rc}")
endif()
foreach(name Tocsinet.ini Tocsinet.db)
  execute_process(COMMAND stat -c %a ${home}/${name} OUTPUT_VARIABLE mode
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT mode STREQUAL "600")
    message(FATAL_ERROR "${name} has mode '${mode}', not 600")
  endif()
endforeach()
file(REMOVE_RECURSE ${home})
