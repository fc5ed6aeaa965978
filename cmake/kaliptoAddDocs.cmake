# kalipto_add_docs(<name> HEADERS <header>... OUTPUT_DIRECTORY <dir> [ALL]
#                  [CHECK [CHECK_IGNORE <kind>...]])
#
# Adds the target <name>, which runs kalipto in <dir> over the headers and so
# writes there index.html and one page per documented class. The headers are
# files, not patterns; relative ones are taken from the current source
# folder, a relative <dir> from the current build folder, and <dir> is made
# when missing. A header that does not exist when CMake runs is an error
# then, unless it has the GENERATED property. The headers reach the tool in
# a response file in the build folder, so that any number of them makes a
# short command. The tool runs again only when a header, the list or the
# tool itself changed since its last successful run; a run that fails (exit
# status not 0) fails the build. A run in which no header could be read (a
# header deleted since CMake ran, say) writes nothing, and leaves the pages
# of the last good run in <dir> as they were. With CHECK, `kalipto --check` runs over the
# same headers first, and a finding fails the target before any page is
# written; the kinds of finding named after CHECK_IGNORE (nome, estrela, ...)
# are left out of it, as `--ignore=` does. With ALL the pages are part of the
# default build.
#
# Every header of the documentation goes into one call: the index lists only
# the classes of its own run.

set_property(GLOBAL PROPERTY KALIPTO_RUN_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/kaliptoRun.cmake")

function(kalipto_add_docs name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ALL;CHECK" "OUTPUT_DIRECTORY" "HEADERS;CHECK_IGNORE")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kalipto_add_docs(${name}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_HEADERS)
    message(FATAL_ERROR "kalipto_add_docs(${name}): HEADERS names no header")
  endif()
  if(NOT arg_OUTPUT_DIRECTORY)
    message(FATAL_ERROR "kalipto_add_docs(${name}): OUTPUT_DIRECTORY is missing")
  endif()
  if(arg_CHECK_IGNORE AND NOT arg_CHECK)
    message(FATAL_ERROR "kalipto_add_docs(${name}): CHECK_IGNORE needs CHECK")
  endif()

  set(headers "")
  set(list "")
  foreach(header IN LISTS arg_HEADERS)
    get_filename_component(path "${header}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_source_file_property(generated "${path}" GENERATED)
    if(NOT generated AND NOT EXISTS "${path}")
      message(FATAL_ERROR "kalipto_add_docs(${name}): the header ${header} does not exist "
                          "(${path})")
    endif()
    list(APPEND headers "${path}")
    string(APPEND list "${path}\n")
  endforeach()
  get_filename_component(dir "${arg_OUTPUT_DIRECTORY}" ABSOLUTE
    BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")

  # Written only when its text changes, so that an unchanged list does not
  # run the tool again.
  set(response "${CMAKE_CURRENT_BINARY_DIR}/${name}.kalipto-headers")
  file(GENERATE OUTPUT "${response}" CONTENT "${list}")

  # The stamp lies among the pages, so removing the folder brings them back;
  # it is touched only after a successful run, so a failed run is tried
  # again by the next build.
  set(stamp "${dir}/.kalipto-stamp")
  set(check OFF)
  if(arg_CHECK)
    set(check ON)
  endif()
  # One argument of the tool, "--ignore=a,b".
  string(REPLACE ";" "," ignore "${arg_CHECK_IGNORE}")
  get_property(script GLOBAL PROPERTY KALIPTO_RUN_SCRIPT)
  add_custom_command(
    OUTPUT "${stamp}"
    BYPRODUCTS "${dir}/index.html"
    COMMAND "${CMAKE_COMMAND}" "-DKALIPTO=$<TARGET_FILE:kalipto::kalipto>"
            "-DHEADERS=${response}" "-DOUTPUT_DIRECTORY=${dir}" "-DCHECK=${check}"
            "-DCHECK_IGNORE=${ignore}"
            -P "${script}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${headers} "${response}" "$<TARGET_FILE:kalipto::kalipto>" "${script}"
    COMMENT "Writing the pages of ${name} into ${dir}"
    VERBATIM)

  set(all "")
  if(arg_ALL)
    set(all ALL)
  endif()
  add_custom_target(${name} ${all} DEPENDS "${stamp}")
endfunction()
