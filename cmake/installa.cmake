# What `cmake --install` puts where, and the packages CPack makes of it
# (bash scripts/pacchetti makes them all into dist/).
#
# Linux, under the prefix (GNUInstallDirs):
#   bin/binario, bin/genera -> ../libexec/binario/genera
#   libexec/binario/genera and its window module, side by side: genera opens
#     the module beside it, and writes its files into its own folder
#   share/man/man1/binario.1, genera.1
#   share/bash-completion/completions/binario, share/zsh/vendor-completions/_binario,
#     share/fish/vendor_completions.d/binario.fish
#   share/doc/binario/: README.md, CHANGELOG.md, binario.md, formati.md, codici.md
# Windows (the cross build): binario.exe, genera.exe and the documentation as
# .txt files with CR LF, in one folder.
include(GNUInstallDirs)

set(binario_documenti
  "${PROJECT_SOURCE_DIR}/README.md;README"
  "${PROJECT_SOURCE_DIR}/CHANGELOG.md;CHANGELOG"
  "${PROJECT_SOURCE_DIR}/tools/README.md;binario"
  "${PROJECT_SOURCE_DIR}/docs/formati.md;formati"
  "${PROJECT_SOURCE_DIR}/docs/codici.md;codici")

if(WIN32)
  install(TARGETS genera RUNTIME DESTINATION .)
  if(TARGET binario)
    install(TARGETS binario RUNTIME DESTINATION .)
  endif()
  set(testi_windows "")
  foreach(i RANGE 0 8 2)
    list(GET binario_documenti ${i} da)
    math(EXPR j "${i} + 1")
    list(GET binario_documenti ${j} nome)
    set(a "${CMAKE_BINARY_DIR}/documenti/${nome}.txt")
    add_custom_command(OUTPUT "${a}"
      COMMAND ${CMAKE_COMMAND} -DDA=${da} -DA=${a} -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
      DEPENDS "${da}" ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
      COMMENT "${nome}.txt per Windows" VERBATIM)
    list(APPEND testi_windows "${a}")
  endforeach()
  add_custom_target(binario_documenti ALL DEPENDS ${testi_windows})
  install(FILES ${testi_windows} DESTINATION .)
else()
  file(RELATIVE_PATH verso_genera "/p/${CMAKE_INSTALL_BINDIR}" "/p/${CMAKE_INSTALL_LIBEXECDIR}/binario/genera")
  install(TARGETS genera RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/binario)
  if(TARGET binario_finestra_fltk)
    install(TARGETS binario_finestra_fltk LIBRARY DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/binario)
  endif()
  # The link is made here and installed as it is: genera follows it back to
  # its own folder (/proc/self/exe names the file, not the link).
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/collegamenti)
  file(CREATE_LINK ${verso_genera} ${CMAKE_BINARY_DIR}/collegamenti/genera SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/collegamenti/genera DESTINATION ${CMAKE_INSTALL_BINDIR})
  foreach(i RANGE 0 8 2)
    list(GET binario_documenti ${i} da)
    math(EXPR j "${i} + 1")
    list(GET binario_documenti ${j} nome)
    install(FILES "${da}" DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME ${nome}.md)
  endforeach()
  if(TARGET binario)
    install(TARGETS binario RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Written by the programs themselves from their command-line definitions.
    set(manuale ${CMAKE_BINARY_DIR}/manuale)
    set(manuale_file ${manuale}/binario.1 ${manuale}/genera.1 ${manuale}/binario.bash ${manuale}/_binario
                     ${manuale}/binario.fish)
    add_custom_command(OUTPUT ${manuale_file}
      COMMAND ${CMAKE_COMMAND} -DBINARIO=$<TARGET_FILE:binario> -DCARTELLA=${manuale}
              -P ${PROJECT_SOURCE_DIR}/cmake/manuali.cmake
      DEPENDS binario ${PROJECT_SOURCE_DIR}/cmake/manuali.cmake
      COMMENT "Pagine di manuale e completamenti" VERBATIM)
    add_custom_target(binario_manuali ALL DEPENDS ${manuale_file})
    install(FILES ${manuale}/binario.1 ${manuale}/genera.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${manuale}/binario.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
            RENAME binario)
    install(FILES ${manuale}/_binario DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
    install(FILES ${manuale}/binario.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
  endif()
endif()

set(CPACK_PACKAGE_NAME binario)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Binario")
set(CPACK_PACKAGE_CONTACT "Squadra di Binario <binario@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "scenari per il simulatore di guida: genera e lo strumento per gli autori binario")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "genera scrive i dati dello scenario incorporato; binario compila i testi di descrizione di un autore "
    "con diagnostiche riga per riga, esporta il modello, decodifica i file binari, mostra la linea in una "
    "pagina HTML e fa da server per l'editor.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME binario-${PROJECT_VERSION}-windows-x86_64)
else()
  set(CPACK_GENERATOR "DEB;TGZ")
  set(CPACK_PACKAGE_FILE_NAME binario-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
