# db6 export, import and diff driven the way a script would: exit codes, standard output and input, and
# that a database survives the round trip through JSON byte for byte.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run expect_code expect_out)
  execute_process(COMMAND ${DB6} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL expect_code)
    message(FATAL_ERROR "db6 ${ARGN}: exit ${code}, expected ${expect_code}\n${out}${err}")
  endif()
  if(NOT expect_out STREQUAL "" AND NOT "${out}${err}" MATCHES "${expect_out}")
    message(FATAL_ERROR "db6 ${ARGN}: output does not match '${expect_out}':\n${out}${err}")
  endif()
endfunction()

function(expect_same a b)
  file(SHA256 ${a} ha)
  file(SHA256 ${b} hb)
  if(NOT ha STREQUAL hb)
    message(FATAL_ERROR "${a} and ${b} differ")
  endif()
endfunction()

run(0 "" sample ${WORK}/sample.db6)
run(0 "^$" export ${WORK}/sample.db6 ${WORK}/sample.json)
run(0 "^$" import ${WORK}/sample.json ${WORK}/back.db6)
expect_same(${WORK}/sample.db6 ${WORK}/back.db6)

# "-" is standard output for export and standard input for import.
execute_process(COMMAND ${DB6} export ${WORK}/sample.db6 - OUTPUT_FILE ${WORK}/stdout.json RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "export to standard output: exit ${code}")
endif()
expect_same(${WORK}/sample.json ${WORK}/stdout.json)
execute_process(COMMAND ${DB6} import - ${WORK}/stdin.db6 INPUT_FILE ${WORK}/sample.json RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "import from standard input: exit ${code}")
endif()
expect_same(${WORK}/sample.db6 ${WORK}/stdin.db6)

# A JSON file written by hand with one list is a whole database.
file(WRITE ${WORK}/hand.json [=[{"ChannelsT": [{"Name": "Das Erste", "Frequency": 474000, "System": 1}]}]=])
run(0 "" import ${WORK}/hand.json ${WORK}/hand.db6)
run(0 "Terrestrial channels: +1 / 1000" info ${WORK}/hand.db6)

# diff(1) exit codes: 0 equal, 1 different, 2 trouble; the differences on standard output.
run(0 "^$" diff ${WORK}/sample.db6 ${WORK}/back.db6)
file(READ ${WORK}/sample.json text)
string(REPLACE "\"SID\": 10105, \"Name\": \"Doku HD\"" "\"SID\": 10105, \"Name\": \"Doku 2\"" text "${text}")
file(WRITE ${WORK}/edited.json "${text}")
run(0 "" import ${WORK}/edited.json ${WORK}/edited.db6)
run(1 "^ChannelsS: 1 changed\n  channel [0-9]+ \"Doku 2\": Name \"Doku HD\" → \"Doku 2\"\n$"
    diff ${WORK}/sample.db6 ${WORK}/edited.db6)
run(2 "missing.db6: File not found\n" diff ${WORK}/sample.db6 ${WORK}/missing.db6)
file(WRITE ${WORK}/text.db6 "hello")
run(2 "text.db6: File Error, wrong file type.\n" diff ${WORK}/text.db6 ${WORK}/sample.db6)

run(1 "^${WORK}/missing.db6: File not found\n$" export ${WORK}/missing.db6 ${WORK}/out.json)
run(1 "^${WORK}/missing.json: File not found\n$" import ${WORK}/missing.json ${WORK}/out.db6)
if(EXISTS ${WORK}/out.json OR EXISTS ${WORK}/out.db6)
  message(FATAL_ERROR "a failed command left a file behind")
endif()

run(2 "usage: db6" export ${WORK}/sample.db6)
run(1 "unknown list" export --csv ${WORK}/sample.db6 ${WORK}/x.json)
run(2 "unknown option or option without its value: --tsv" export --tsv x ${WORK}/sample.db6 ${WORK}/x.json)
run(2 "usage: db6" diff ${WORK}/sample.db6 ${WORK}/back.db6 ${WORK}/hand.db6)
