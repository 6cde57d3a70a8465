# tests/data/format-example.db6 was written byte by byte from docs/db6-format.md, without the editor's code,
# and format-example.json is what db6 export makes of it, checked value by value against what was written.
# Both directions must keep giving exactly these bytes: a field read from the wrong offset changes the
# JSON, a field written to the wrong offset changes the file.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(db6)
  execute_process(COMMAND ${DB6} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "db6 ${ARGN}: exit ${code}\n${out}${err}")
  endif()
  # A reference past the end of its list would be warned about: the example has none.
  if(NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "db6 ${ARGN}: unexpected output\n${out}${err}")
  endif()
endfunction()

# Byte for byte; a difference is shown as diff(1) shows the JSON lines, or cmp(1) the first byte of the
# database, so that the failing field can be found.
function(expect_same expected actual)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${expected} ${actual} RESULT_VARIABLE differ)
  if(NOT differ)
    return()
  endif()
  if(expected MATCHES "\\.json$")
    execute_process(COMMAND diff ${expected} ${actual} OUTPUT_VARIABLE shown)
    string(SUBSTRING "${shown}" 0 3000 shown)
  else()
    execute_process(COMMAND cmp ${expected} ${actual} OUTPUT_VARIABLE shown ERROR_VARIABLE shown)
  endif()
  message(FATAL_ERROR "${actual} differs from ${expected}:\n${shown}")
endfunction()

db6(export ${DATA}/format-example.db6 ${WORK}/export.json)
expect_same(${DATA}/format-example.json ${WORK}/export.json)
db6(import ${DATA}/format-example.json ${WORK}/import.db6)
expect_same(${DATA}/format-example.db6 ${WORK}/import.db6)
