# One run of kalipto for kalipto_add_docs(), as a script:
#   cmake -DKALIPTO=<tool> -DHEADERS=<response file> -DOUTPUT_DIRECTORY=<dir>
#         -DCHECK=ON|OFF [-DCHECK_IGNORE=<kind>,...] -P kaliptoRun.cmake
# With CHECK, `kalipto --check` comes first (with `--ignore=CHECK_IGNORE`
# when that names kinds), and a finding ends the run before any page is
# written. The tool's console goes to the build log in
# the order it was written, both streams in one file first, and ends with a
# line feed whatever the outcome (the tool's last line has none of its own),
# so that the build's next line starts a line of its own.

set(console "${HEADERS}.log")

# Runs the tool with the arguments given, in |directory|, and shows its
# console; sets |status| in the caller to its exit status.
function(run_kalipto directory)
  execute_process(COMMAND "${KALIPTO}" ${ARGN} WORKING_DIRECTORY "${directory}"
                  OUTPUT_FILE "${console}" ERROR_FILE "${console}" RESULT_VARIABLE result)
  set(text "")
  if(EXISTS "${console}")
    file(READ "${console}" text)
    string(REGEX REPLACE "\n$" "" text "${text}")
    file(REMOVE "${console}")
  endif()
  message(NOTICE "${text}")
  set(status "${result}" PARENT_SCOPE)
endfunction()

if(CHECK)
  # A check writes nothing: the build folder of the list does as well as any.
  get_filename_component(listFolder "${HEADERS}" DIRECTORY)
  set(ignore "")
  if(CHECK_IGNORE)
    set(ignore "--ignore=${CHECK_IGNORE}")
  endif()
  run_kalipto("${listFolder}" --check ${ignore} "@${HEADERS}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "kalipto --check found something to say (exit status ${status}); "
                        "no page was written")
  endif()
endif()

file(MAKE_DIRECTORY "${OUTPUT_DIRECTORY}")
run_kalipto("${OUTPUT_DIRECTORY}" "@${HEADERS}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "kalipto failed (exit status ${status})")
endif()
