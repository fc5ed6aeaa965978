# What `cmake --install` puts under the prefix:
#   bin/kalipto                        the executable, stripped
#   share/man/man1/kalipto.1           the manual page
#   share/doc/kalipto/                 README.md and LICENSE
#   share/cmake/kalipto/               the CMake package: kalipto::kalipto
#                                      and kalipto_add_docs()
# The package finds the executable relative to its own files, so an install
# tree still works after it is moved (DESTDIR, an unpacked Debian package).

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

option(KALIPTO_INSTALL_STRIP "Strip the installed executable" ON)
if(KALIPTO_INSTALL_STRIP)
  # Read by the target's install step below, as `cmake --install --strip`.
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
endif()

install(TARGETS kalipto EXPORT kaliptoTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/kalipto.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Only a path to an executable is in it, so one package serves projects of
# any word size, cross builds among them.
set(KALIPTO_INSTALL_CMAKEDIR ${CMAKE_INSTALL_DATADIR}/cmake/kalipto)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kaliptoConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(EXPORT kaliptoTargets NAMESPACE kalipto:: DESTINATION ${KALIPTO_INSTALL_CMAKEDIR})
install(FILES
  cmake/kaliptoConfig.cmake
  cmake/kaliptoAddDocs.cmake
  ${PROJECT_BINARY_DIR}/kaliptoConfigVersion.cmake
  DESTINATION ${KALIPTO_INSTALL_CMAKEDIR})
