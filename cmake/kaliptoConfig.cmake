# The kalipto package for CMake projects:
#   kalipto::kalipto    the installed executable (an imported target)
#   kalipto_add_docs()  a target that writes the pages of a project's headers
# Both are found relative to this file, wherever the install tree now lies.

include("${CMAKE_CURRENT_LIST_DIR}/kaliptoTargets.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/kaliptoAddDocs.cmake")
