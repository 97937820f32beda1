# Writes a man page (roff, gzip -9n) from a program's English --help, so the
# page lists exactly the verbs and options the program knows.
#   cmake -DPROGRAM=path -DNAME=orbelle-cli -DSUMMARY="..." -DVERSION=1.6.0
#         -DDESCRIPTION_FILE=file -DOUT=dir/orbelle-cli.1 -P make_manpage.cmake
execute_process(COMMAND ${PROGRAM} --language English --help
  OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${rc}")
endif()

# roff: a backslash as \e, every hyphen as \-, a leading dot or quote guarded.
function(roff_escape text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(TOUPPER "${NAME}" upper)
roff_escape("${NAME}" name_escaped)
roff_escape("${SUMMARY}" summary_escaped)
set(page ".TH ${upper} 1 \"\" \"Orbelle ${VERSION}\" \"User Commands\"\n.SH NAME\n${name_escaped} \\- ${summary_escaped}\n")

string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(pending_synopsis "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Usage: (.*)$")
    roff_escape("${CMAKE_MATCH_1}" usage)
    string(APPEND page ".SH SYNOPSIS\n${usage}\n")
    if(DESCRIPTION_FILE)
      file(READ ${DESCRIPTION_FILE} description)
      string(APPEND page ".SH DESCRIPTION\n${description}")
    endif()
  elseif(line MATCHES "^                                  (.*)$")  # help text, column 35
    roff_escape("${CMAKE_MATCH_1}" text)
    if(pending_synopsis)
      string(APPEND page ".TP\n.B ${pending_synopsis}\n")
      set(pending_synopsis "")
    endif()
    string(APPEND page "${text}\n")
  elseif(line MATCHES "^  ([^ ].*)$")  # an entry: synopsis, then its text from column 35
    set(entry "${CMAKE_MATCH_1}")
    # A short synopsis is padded to column 35 and followed by its text; a long
    # one stands alone and its text follows on the next line.
    if(entry MATCHES "^([^ ]+( [^ ]+)*)  +(.*)$")
      set(synopsis "${CMAKE_MATCH_1}")
      set(text "${CMAKE_MATCH_3}")
    else()
      set(synopsis "${entry}")
      set(text "")
    endif()
    string(STRIP "${synopsis}" synopsis)
    string(STRIP "${text}" text)
    roff_escape("${synopsis}" synopsis)
    if(text STREQUAL "")
      set(pending_synopsis "${synopsis}")
    else()
      roff_escape("${text}" text)
      string(APPEND page ".TP\n.B ${synopsis}\n${text}\n")
    endif()
  elseif(line MATCHES "^([^ ].*):$")  # a heading: Verbs:, Options:
    string(TOUPPER "${CMAKE_MATCH_1}" heading)
    string(APPEND page ".SH ${heading}\n")
  elseif(NOT line STREQUAL "")
    roff_escape("${line}" text)
    string(APPEND page ".PP\n${text}\n")
  endif()
endforeach()
string(APPEND page ".SH FILES\n.TP\n.I ~/.config/orbelle/soundmodul.ini\nthe settings of an installed program\n"
  ".TP\n.I /usr/share/orbelle\nlanguage files, the settings file a first start copies, the demo project and the user guide\n"
  ".SH SEE ALSO\n.BR orbelle (1),\n.BR orbelle\\-cli (1)\n")

file(WRITE ${OUT} "${page}")
execute_process(COMMAND gzip -9nf ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip ${OUT} failed")
endif()
