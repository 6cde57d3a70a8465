# Renders the user guide as the build does and reads the PDF back with poppler's tools: every chapter
# and section title is there, the contents give each title's real page, every image of the guide is in
# it, and the page count is sane. A guide that names an image nobody made fails the build.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

foreach(tool pdftotext pdfinfo pdfimages)
  find_program(${tool}_path ${tool})
  if(NOT ${tool}_path)
    message(FATAL_ERROR "${tool} is missing: install poppler-utils (./dev test does)")
  endif()
endforeach()

function(pdf_text out)
  execute_process(COMMAND ${pdftotext_path} -layout ${ARGN} - OUTPUT_VARIABLE text RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "pdftotext ${ARGN} failed")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(pdf ${WORK}/help.pdf)
execute_process(COMMAND ${DOCBUILD} pdf ${GUIDE} ${pdf} ${SHOTS} RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT EXISTS ${pdf})
  message(FATAL_ERROR "rendering the guide failed (${code}): ${err}")
endif()

# The titles as the reader sees them: without Markdown's backticks and emphasis.
file(STRINGS ${GUIDE} lines REGEX "^##?#? ")
set(titles "")
set(chapters 0)
foreach(line ${lines})
  string(REGEX REPLACE "^#+ +" "" title "${line}")
  string(REGEX REPLACE "[`*]" "" title "${title}")
  list(APPEND titles "${title}")
  if(line MATCHES "^## ")
    math(EXPR chapters "${chapters} + 1")
  endif()
endforeach()

execute_process(COMMAND ${pdfinfo_path} ${pdf} OUTPUT_VARIABLE info)
string(REGEX MATCH "Pages: +([0-9]+)" _ "${info}")
set(pages ${CMAKE_MATCH_1})
# Fewer pages than half the chapters: text or pictures were lost. More than three a chapter: page breaks
# run away.
math(EXPR fewest "${chapters} / 2")
math(EXPR most "${chapters} * 3 + 2")
if(pages LESS fewest OR pages GREATER most)
  message(FATAL_ERROR "${pages} pages for ${chapters} chapters (expected ${fewest} to ${most})")
endif()

pdf_text(all ${pdf})
pdf_text(contents -f 1 -l 2 ${pdf})
# pdftotext ends a page with a form feed: the first title on the second contents page follows that, not a
# line break.
string(ASCII 12 form_feed)
string(REPLACE "${form_feed}" "\n" contents "${contents}")
foreach(title IN LISTS titles)
  string(FIND "${all}" "${title}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the title \"${title}\" is not in the PDF")
  endif()
  if(title STREQUAL "ZTQ PC Editor User Guide")
    continue()
  endif()
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${title}")
  if(NOT "${contents}" MATCHES "\n *${pattern} +([0-9]+)\n")
    message(FATAL_ERROR "the contents have no page for \"${title}\"")
  endif()
  set(page ${CMAKE_MATCH_1})
  pdf_text(text -f ${page} -l ${page} ${pdf})
  if(NOT "${text}" MATCHES "(^|\n) *${pattern} *\n")
    message(FATAL_ERROR "the contents put \"${title}\" on page ${page}, where it is not")
  endif()
endforeach()

# Every picture the guide shows is drawn; a picture that failed to load would leave an empty space.
file(READ ${GUIDE} guide)
string(REGEX MATCHALL "!\\[[^]]*\\]\\([^)]+\\)" images "${guide}")
list(LENGTH images expected)
execute_process(COMMAND ${pdfimages_path} -list ${pdf} OUTPUT_VARIABLE listing)
string(REGEX MATCHALL "\n +[0-9]+ +[0-9]+ image " drawn "${listing}")
list(LENGTH drawn found)
if(NOT found EQUAL expected)
  message(FATAL_ERROR "${found} images in the PDF, the guide shows ${expected}")
endif()

# A guide that names a missing picture is refused, and leaves no PDF behind.
file(WRITE ${WORK}/broken.md "# Guide\n\n## Chapter\n\n![A window](no-such-window.png)\n")
execute_process(COMMAND ${DOCBUILD} pdf ${WORK}/broken.md ${WORK}/broken.pdf ${SHOTS}
                RESULT_VARIABLE code ERROR_VARIABLE err)
if(code EQUAL 0 OR NOT err MATCHES "no-such-window.png" OR EXISTS ${WORK}/broken.pdf
   OR EXISTS ${WORK}/broken.pdf.part)
  message(FATAL_ERROR "a missing image was not refused (${code}): ${err}")
endif()
message(STATUS "${pages} pages, ${chapters} chapters, ${found} images")
