# Install rules and the Debian package (./run.sh package).
#
# CPack's DEB generator rather than a debian/ folder: the program is built and laid out by this
# CMake project already, so the package is its install rules plus a few fields; dpkg-shlibdeps
# still computes the library dependencies (CPACK_DEBIAN_PACKAGE_SHLIBDEPS), and no second
# description of the build has to be kept in step with this one.
include(GNUInstallDirs)

set(PAQUET_DIR ${CMAKE_BINARY_DIR}/paquet)
set(KORVANE_ID dz.korvane.KorvaneGros)

install(TARGETS korvane-gros RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The launcher of the package starts the program from the PATH; the one of a program folder
# (tools/install.sh) names its folder. One source for both.
file(READ ${CMAKE_SOURCE_DIR}/resources/desktop/korvane-gros.desktop LANCEUR)
string(REPLACE "Exec=\"@DOSSIER@/korvane-gros\"" "Exec=korvane-gros" LANCEUR "${LANCEUR}")
string(REGEX REPLACE "Path=@DOSSIER@\n" "" LANCEUR "${LANCEUR}")
file(WRITE ${PAQUET_DIR}/korvane-gros.desktop "${LANCEUR}")
install(FILES ${PAQUET_DIR}/korvane-gros.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

foreach(taille 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/korvane-gros-${taille}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${taille}x${taille}/apps RENAME korvane-gros.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/korvane-gros.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

configure_file(${CMAKE_SOURCE_DIR}/packaging/${KORVANE_ID}.metainfo.xml
  ${PAQUET_DIR}/${KORVANE_ID}.metainfo.xml @ONLY)
install(FILES ${PAQUET_DIR}/${KORVANE_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual page and changelog compressed as Debian wants them (no timestamp: reproducible).
find_program(GZIP gzip REQUIRED)
foreach(f korvane-gros.1 changelog)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${f} ${PAQUET_DIR}/${f} @ONLY)
  add_custom_command(OUTPUT ${PAQUET_DIR}/${f}.gz
    COMMAND ${GZIP} -9nf -k ${PAQUET_DIR}/${f}
    DEPENDS ${PAQUET_DIR}/${f} VERBATIM)
endforeach()
add_custom_target(paquet_fichiers ALL DEPENDS ${PAQUET_DIR}/korvane-gros.1.gz ${PAQUET_DIR}/changelog.gz)
install(FILES ${PAQUET_DIR}/korvane-gros.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PAQUET_DIR}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvane-gros)
# The user guide the program shows (Aide, F1), also readable without it.
install(FILES ${CMAKE_SOURCE_DIR}/resources/aide/guide-utilisateur.html
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvane-gros)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane-gros)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Équipe Korvane Gros")
set(CPACK_PACKAGE_CONTACT "Équipe Korvane Gros <contact@korvane-gros.dz>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vente de crédit téléphonique en gros")
set(CPACK_PACKAGE_DESCRIPTION
  "Korvane Gros envoie des transferts de crédit de téléphonie mobile par USSD à\n"
  "travers un modem GSM par opérateur, tient le journal des opérations dans sa\n"
  "propre base de données MariaDB et les comptes des clients.")
# The synopsis comes first on its own: the long description follows it.
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# Libraries the program links: computed by dpkg-shlibdeps. What it starts or loads at run time
# cannot be seen in the binary: the database server and its installer, the Qt SQL driver, the
# French texts of Qt's standard dialogs, openssl which makes the shop's certificates.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# mariadb-client: mariadb-dump and mariadb make and restore the backups; openssl makes the shop's certificates.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "mariadb-server, mariadb-client, libqt6sql6-mysql, qt6-translations-l10n, openssl")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
