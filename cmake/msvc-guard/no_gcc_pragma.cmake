# Fails, naming each, when one of the files given after the script holds a
# #pragma GCC or a _Pragma("GCC ...") (cmake -P no_gcc_pragma.cmake FILE...):
# MSVC does not know that pragma (warning C4068, an error with /WX).
set(found FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 3 ${last})
  set(file "${CMAKE_ARGV${i}}")
  file(STRINGS "${file}" pragmas REGEX "^[ \t]*#[ \t]*pragma[ \t]+GCC|_Pragma[ \t]*\\([ \t]*\"[ \t]*GCC")
  if(pragmas)
    message(SEND_ERROR "${file}: #pragma GCC, which MSVC does not know")
    set(found TRUE)
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "the guard refuses #pragma GCC in the sources compiled for Windows")
endif()
