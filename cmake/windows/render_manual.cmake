# Renders the manual page as plain UTF-8 text with CR LF line ends, the
# manual of the Windows download:
#   cmake -DGROFF=<groff> -DPAGE=<kalipto.1> -DOUTPUT=<kalipto.txt> -P render_manual.cmake

execute_process(COMMAND ${GROFF} -man -Tutf8 -P-cbou ${PAGE}
  OUTPUT_VARIABLE text RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
