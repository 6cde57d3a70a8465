# Puts the example database beside the program as its working copy, unless one is there already: the
# working copy holds the user's data and is never overwritten by a build.
if(NOT EXISTS "${OUT}")
  execute_process(COMMAND "${DB6}" sample "${OUT}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not write the sample database ${OUT}")
  endif()
endif()
