# What `cmake --install` puts beside the programs, and the Debian package CPack makes of it
# (scripts/package.sh): compressed manual pages, the copyright and changelogs, bash completion.
# CPack rather than a debian/ folder: the package is made from the same install rules as a
# user's own `cmake --install`, from any build directory, with no second description of the
# build and no debhelper; dpkg-shlibdeps still works out Depends from the programs.
set(RWC_PACKAGE rwc-fitness-log)
set(RWC_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${RWC_PACKAGE})

# Debian keeps manual pages and changelogs compressed, without a time stamp inside (gzip -n).
find_program(GZIP gzip REQUIRED)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${packaging_out}/changelog @ONLY)
set(compressed)
foreach(source man/meru.1 man/evlog.1 man/weekstat.1 man/lifestat.1 CHANGELOG.md)
  get_filename_component(name ${source} NAME)
  set(from ${PROJECT_SOURCE_DIR}/${source})
  add_custom_command(OUTPUT ${packaging_out}/${name}.gz
                     COMMAND sh -c "\"$0\" -9nc \"$1\" >\"$2\"" ${GZIP} ${from}
                             ${packaging_out}/${name}.gz
                     DEPENDS ${from} VERBATIM)
  list(APPEND compressed ${packaging_out}/${name}.gz)
endforeach()
add_custom_command(OUTPUT ${packaging_out}/changelog.gz
                   COMMAND sh -c "\"$0\" -9nc \"$1\" >\"$2\"" ${GZIP} ${packaging_out}/changelog
                           ${packaging_out}/changelog.gz
                   DEPENDS ${packaging_out}/changelog VERBATIM)
add_custom_target(rwc_compressed_docs ALL DEPENDS ${compressed} ${packaging_out}/changelog.gz)

foreach(program meru evlog weekstat lifestat)
  install(FILES ${packaging_out}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${packaging_out}/changelog.gz
              ${packaging_out}/CHANGELOG.md.gz DESTINATION ${RWC_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${RWC_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "RWC fitness log developers <rwc-fitness-log@users.noreply.github.com>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# meru loads expat and zlib when an import first needs them, so no program links them and the
# libraries' own Depends are named here, with the versions their shlibs files ask for; CPack adds
# the linked libraries' after them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libexpat1 (>= 2.0.1), zlib1g (>= 1:1.1.4)")
# Tones play through ALSA where it is installed, loaded at the first tone; without it they are
# silent pauses. Reports go to the CUPS spooler's default destination where there is one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libasound2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal fitness log for runners, walkers and cyclists")
# CPack puts the summary on the first line; this is the long description below it.
set(CPACK_PACKAGE_DESCRIPTION
    "The DOS-era RWC fitness log on Linux terminals, with its screens, keys and
data files unchanged: meru, the main menu, which keeps the participants and
their weekly goals; evlog, which records an event (a distance and a time);
weekstat, this week and last week side by side with goal tracking bars; and
lifestat, the lifetime figures with a year chart. Reports print through
CUPS or to a file.")
include(CPack)
