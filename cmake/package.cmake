# The Debian package, built by CPack from the install rules: `make package`,
# or `cpack` in the build folder, writes kalipto_<version>_<arch>.deb. On
# Windows the same rules give the download, kalipto-<version>-win64.zip
# (make windows-package).

set(CPACK_PACKAGE_NAME kalipto)
set(CPACK_PACKAGE_VENDOR "the kalipto authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML pages from the documentation comments of C++ headers")
set(CPACK_PACKAGE_DESCRIPTION [[
kalipto reads C++ header files and writes, into the current folder, one
HTML page per documented class and an index page with the class hierarchy
and an alphabetical list of the classes. Its texts and pages are in
Portuguese. A CMake package lets a project document its headers with
kalipto_add_docs().]])
set(CPACK_PACKAGE_HOMEPAGE_URL ${KALIPTO_HOME_PAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # One folder, kalipto-<version>-win64, that is the install tree.
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME kalipto-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME kalipto-${PROJECT_VERSION}-win32)
  endif()
  include(CPack)
  return()
endif()

# The rest is the Debian package's.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the kalipto authors <kalipto@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
find_program(KALIPTO_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(KALIPTO_DPKG_SHLIBDEPS)
if(KALIPTO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # What a build with the system's compiler links against: the C library
  # alone where the C++ runtime is linked in (CMakeLists.txt).
  if(KALIPTO_STATIC_RUNTIME)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
  endif()
endif()

include(CPack)
