# Installing like a desktop program, and the Debian package made from that installation by
# `cpack -G DEB`. Included from the top CMakeLists.txt once the leapforge target exists.
include(GNUInstallDirs)

# The installed program finds its games from its own folder, so a moved prefix still works. The
# Windows program keeps them in games\ beside itself, as its zip lays them (cmake/windows.cmake).
set(LEAPFORGE_GAMES_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/leapforge/games)
if(NOT DEFINED LEAPFORGE_GAMES_FROM_PROGRAM)
  file(RELATIVE_PATH LEAPFORGE_GAMES_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_PREFIX}/${LEAPFORGE_GAMES_INSTALL_DIR})
endif()
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/shell/InstalledGames.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             LEAPFORGE_GAMES_FROM_PROGRAM="${LEAPFORGE_GAMES_FROM_PROGRAM}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/leapforge.6.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/leapforge.6 @ONLY)

install(TARGETS leapforge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/games/ DESTINATION ${LEAPFORGE_GAMES_INSTALL_DIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/leapforge.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/leapforge-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME leapforge.xml)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icon/leapforge-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME leapforge.png)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icon/leapforge.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/leapforge.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/leapforge.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME leapforge)

set(CPACK_PACKAGE_NAME leapforge)
set(CPACK_PACKAGE_VENDOR "Leapforge")
set(CPACK_PACKAGE_CONTACT "Leapforge developers <leapforge@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for small side-view platform games written as .lfa files")
set(CPACK_PACKAGE_DESCRIPTION
    "Leapforge plays platform games written as plain text .lfa files: a tileset image, sounds, music and a grid map. Run, jump and stomp enemies under a time limit. Three demo games are included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries decide most dependencies; the font and the MIDI sound font are read at run
# time, and the desktop's file chooser is zenity or kdialog (the built-in chooser otherwise).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, timgm6mb-soundfont")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zenity | kdialog")
set(CPACK_GENERATOR DEB)
include(CPack)
