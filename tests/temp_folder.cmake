# The tests' temporary folder: made afresh before the tests, and removed
# after them, with whatever a test that was killed left in it.
#   cmake -DFOLDER=<path> -DMAKE=ON|OFF -P temp_folder.cmake
file(REMOVE_RECURSE "${FOLDER}")
if(MAKE)
  file(MAKE_DIRECTORY "${FOLDER}")
endif()
