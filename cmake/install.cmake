# What `cmake --install` puts under the prefix:
#   bin/kalipto                        the executable, stripped
#   share/man/man1/kalipto.1           the manual page
#   share/doc/kalipto/                 README.md and LICENSE
#   share/cmake/kalipto/               the CMake package: kalipto::kalipto
#                                      and kalipto_add_docs()
# On Windows, the tree of the download (make windows-package):
#   bin/kalipto.exe                    the executable, stripped
#   doc/                               README.md, LICENSE and kalipto.txt, the
#                                      manual as text
#   share/cmake/kalipto/               the CMake package, as above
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
if(WIN32)
  install(FILES README.md LICENSE DESTINATION doc)
  find_program(KALIPTO_GROFF groff)
  mark_as_advanced(KALIPTO_GROFF)
  if(KALIPTO_GROFF)
    set(manual ${PROJECT_BINARY_DIR}/kalipto.txt)
    add_custom_command(OUTPUT ${manual}
      COMMAND ${CMAKE_COMMAND} -DGROFF=${KALIPTO_GROFF} -DPAGE=${PROJECT_SOURCE_DIR}/docs/kalipto.1
              -DOUTPUT=${manual} -P ${PROJECT_SOURCE_DIR}/cmake/windows/render_manual.cmake
      DEPENDS docs/kalipto.1 cmake/windows/render_manual.cmake
      COMMENT "Rendering the manual as text"
      VERBATIM)
    add_custom_target(kalipto_manual ALL DEPENDS ${manual})
    install(FILES ${manual} DESTINATION doc)
  else()
    message(WARNING "groff not found: doc/ gets the manual page's source instead of its text")
    install(FILES docs/kalipto.1 DESTINATION doc)
  endif()
else()
  install(FILES docs/kalipto.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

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
