# kalipto_add_docs(<name> HEADERS <header>... OUTPUT_DIRECTORY <dir> [ALL])
#
# Adds the target <name>, which runs kalipto in <dir> over the headers and so
# writes there index.html and one page per documented class. The headers are
# files, not patterns; relative ones are taken from the current source
# folder, a relative <dir> from the current build folder, and <dir> is made
# when missing. The tool runs again only when a header or the tool itself
# changed since its last successful run; a run that fails (exit status not 0)
# fails the build. With ALL the pages are part of the default build.
#
# Every header of the documentation goes into one call: the index lists only
# the classes of its own run.

function(kalipto_add_docs name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ALL" "OUTPUT_DIRECTORY" "HEADERS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kalipto_add_docs(${name}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_HEADERS)
    message(FATAL_ERROR "kalipto_add_docs(${name}): HEADERS names no header")
  endif()
  if(NOT arg_OUTPUT_DIRECTORY)
    message(FATAL_ERROR "kalipto_add_docs(${name}): OUTPUT_DIRECTORY is missing")
  endif()

  set(headers "")
  foreach(header IN LISTS arg_HEADERS)
    get_filename_component(header "${header}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND headers "${header}")
  endforeach()
  get_filename_component(dir "${arg_OUTPUT_DIRECTORY}" ABSOLUTE
    BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")

  # The stamp lies among the pages, so removing the folder brings them back;
  # it is touched only after a successful run, so a failed run is tried
  # again by the next build.
  set(stamp "${dir}/.kalipto-stamp")
  set(tool "$<TARGET_FILE:kalipto::kalipto>")
  add_custom_command(
    OUTPUT "${stamp}"
    BYPRODUCTS "${dir}/index.html"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
    COMMAND "${CMAKE_COMMAND}" -E chdir "${dir}" "${tool}" ${headers}
    # The tool's last line has no line feed; end it before the build's next.
    COMMAND "${CMAKE_COMMAND}" -E echo ""
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${headers} "${tool}"
    COMMENT "Writing the pages of ${name} into ${dir}"
    VERBATIM)

  set(all "")
  if(arg_ALL)
    set(all ALL)
  endif()
  add_custom_target(${name} ${all} DEPENDS "${stamp}")
endfunction()
