# The editor's command line answers without a display: no DISPLAY, no WAYLAND_DISPLAY and no platform
# chosen, as in a terminal over ssh or in a package build.
function(run description expected_code)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                          ASAN_OPTIONS=detect_leaks=0 ${EDITOR} ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code STREQUAL expected_code)
    message(FATAL_ERROR "${description}: exit ${code}, expected ${expected_code}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run("--version" 0 --version)
if(NOT out STREQUAL "ztq-editor ${VERSION}\n")
  message(FATAL_ERROR "--version: ${out}")
endif()

foreach(option --help -h)
  run("${option}" 0 ${option})
  foreach(listed "--help" "--version" "--lng-template OUT" "FILE.db6" "--other OTHER.db6")
    string(FIND "${out}" "${listed}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${option} does not list ${listed}:\n${out}")
    endif()
  endforeach()
endforeach()
# Help wins wherever it stands, even after a file.
run("FILE --help" 0 some.db6 --help)

# The template on standard output is the checked-in one, byte for byte.
run("--lng-template -" 0 --lng-template -)
file(READ ${TEMPLATE} checked_in)
if(NOT out STREQUAL checked_in)
  file(WRITE ${WORK}/stdout-template.txt "${out}")
  message(FATAL_ERROR "--lng-template - differs from ${TEMPLATE}: see ${WORK}/stdout-template.txt\n${err}")
endif()

run("--lng-template without OUT" 2 --lng-template)
if(NOT err MATCHES "Usage: ztq-editor")
  message(FATAL_ERROR "--lng-template without OUT says: ${err}")
endif()

run("--other without OTHER" 2 some.db6 --other)
if(NOT err MATCHES "Usage: ztq-editor")
  message(FATAL_ERROR "--other without OTHER says: ${err}")
endif()
