# What `cmake --install` puts under the prefix:
#   bin/kalipto                        the executable, stripped
#   share/man/man1/kalipto.1.gz        the manual page (kalipto.1 without gzip)
#   share/doc/kalipto/                 README.md, LICENSE, copyright (the
#                                      licence in Debian's format), changelog.gz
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
  install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Laid out as Debian's policy wants them (the package is checked with
  # lintian): the manual page and the changelog compressed, and the licence
  # also as a machine-readable copyright file.
  find_program(KALIPTO_GZIP gzip)
  mark_as_advanced(KALIPTO_GZIP)
  if(KALIPTO_GZIP)
    set(docs ${PROJECT_BINARY_DIR}/docs)
    configure_file(docs/changelog ${docs}/changelog @ONLY)
    file(READ LICENSE licence)
    string(REGEX REPLACE "\n$" "" licence "${licence}")
    string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
    string(REGEX REPLACE "\n" "\n " licence "${licence}")
    file(WRITE ${docs}/copyright
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
      "Upstream-Name: kalipto\n"
      "Source: ${KALIPTO_HOME_PAGE}\n\n"
      "Files: *\n"
      "Copyright: 2026 the kalipto authors\n"
      "License: Expat\n"
      " ${licence}\n")
    # gzip -n: no name or time in the file, so that builds are reproducible.
    add_custom_command(OUTPUT ${docs}/kalipto.1.gz ${docs}/changelog.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/kalipto.1 ${docs}/kalipto.1
      COMMAND ${KALIPTO_GZIP} -9nf ${docs}/kalipto.1
      COMMAND ${CMAKE_COMMAND} -E copy ${docs}/changelog ${docs}/changelog.tmp
      COMMAND ${KALIPTO_GZIP} -9nf ${docs}/changelog.tmp
      COMMAND ${CMAKE_COMMAND} -E rename ${docs}/changelog.tmp.gz ${docs}/changelog.gz
      DEPENDS docs/kalipto.1 ${docs}/changelog
      COMMENT "Compressing the manual page and the changelog"
      VERBATIM)
    add_custom_target(kalipto_docs ALL DEPENDS ${docs}/kalipto.1.gz ${docs}/changelog.gz)
    install(FILES ${docs}/kalipto.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${docs}/copyright ${docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  else()
    install(FILES docs/kalipto.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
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
  cmake/kaliptoRun.cmake
  ${PROJECT_BINARY_DIR}/kaliptoConfigVersion.cmake
  DESTINATION ${KALIPTO_INSTALL_CMAKEDIR})
