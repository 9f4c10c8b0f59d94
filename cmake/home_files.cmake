# Puts the home directory's files beside the executables: the help page, a default
# Tocsinet.ini and an empty Tocsinet.db, keeping any settings or database already there.
file(MAKE_DIRECTORY ${HOME}/help)
if(EXISTS ${SOURCE}/resources/help/Tocsinet.html)
  file(COPY ${SOURCE}/resources/help/Tocsinet.html DESTINATION ${HOME}/help)
endif()
if(NOT EXISTS ${HOME}/Tocsinet.ini)
  # Settings are the user's own: readable by nobody else.
  file(COPY ${SOURCE}/resources/Tocsinet.ini DESTINATION ${HOME}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
endif()
if(NOT EXISTS ${HOME}/Tocsinet.db)
  execute_process(COMMAND ${DB_TOOL} create ${HOME}/Tocsinet.db --reminders
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not create ${HOME}/Tocsinet.db")
  endif()
endif()
