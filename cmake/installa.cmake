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
#   share/doc/binario/: README.md, CHANGELOG.md, binario.md (the commands),
#     formati.md, codici.md, chiavi.md, regole.md, editor.md (the editors'
#     setup), sviluppo.md (for Binario's own developers)
# Windows (the cross build): binario.exe, genera.exe, LEGGIMI.txt and the same
# documentation as .txt files with CR LF, in one folder; the same folder is
# what the .msi installs (build-win/binario.wxs).
include(GNUInstallDirs)

# Each document: its source, relative to the project, and the name it is
# installed under. The installed copies link to one another by these names.
set(binario_documenti
  "README.md;README"
  "CHANGELOG.md;CHANGELOG"
  "tools/README.md;binario"
  "docs/formati.md;formati"
  "docs/codici.md;codici"
  "docs/chiavi.md;chiavi"
  "docs/regole.md;regole"
  "docs/editor.md;editor"
  "docs/sviluppo.md;sviluppo")
list(LENGTH binario_documenti n_documenti)
math(EXPR ultimo_documento "${n_documenti} - 2")
set(binario_mappa "")
foreach(i RANGE 0 ${ultimo_documento} 2)
  list(GET binario_documenti ${i} da)
  math(EXPR j "${i} + 1")
  list(GET binario_documenti ${j} nome)
  string(APPEND binario_mappa "|${da}=${nome}")
endforeach()

# The installed copy of each document, under build/documenti/.
function(binario_documento da nome est crlf uscita)
  set(a "${CMAKE_BINARY_DIR}/documenti/${nome}${est}")
  add_custom_command(OUTPUT "${a}"
    COMMAND ${CMAKE_COMMAND} -DDA=${PROJECT_SOURCE_DIR}/${da} -DA=${a} -DPROGETTO=${PROJECT_SOURCE_DIR}
            "-DMAPPA=${binario_mappa}" -DEST=${est} -DCRLF=${crlf} -P ${PROJECT_SOURCE_DIR}/cmake/documento.cmake
    DEPENDS "${PROJECT_SOURCE_DIR}/${da}" ${PROJECT_SOURCE_DIR}/cmake/documento.cmake
    COMMENT "${nome}${est}" VERBATIM)
  set(${uscita} "${a}" PARENT_SCOPE)
endfunction()

if(WIN32)
  install(TARGETS genera RUNTIME DESTINATION .)
  if(TARGET binario)
    install(TARGETS binario RUNTIME DESTINATION .)
  endif()
  # LEGGIMI.txt first: the one written for an author on Windows.
  set(testi_windows "")
  foreach(i RANGE 0 ${ultimo_documento} 2)
    list(GET binario_documenti ${i} da)
    math(EXPR j "${i} + 1")
    list(GET binario_documenti ${j} nome)
    binario_documento("${da}" "${nome}" .txt ON a)
    list(APPEND testi_windows "${a}")
  endforeach()
  binario_documento(docs/LEGGIMI.txt LEGGIMI .txt ON leggimi)
  list(PREPEND testi_windows "${leggimi}")
  add_custom_target(binario_documenti ALL DEPENDS ${testi_windows})
  install(FILES ${testi_windows} DESTINATION .)
  # The Windows Installer's description, listing the same files; scripts/pacchetti
  # gives it to wixl.
  set(wxs_file "")
  set(wxs_n 0)
  foreach(f IN LISTS testi_windows)
    get_filename_component(nome "${f}" NAME)
    math(EXPR wxs_n "${wxs_n} + 1")
    string(APPEND wxs_file "              <File Id=\"Documento${wxs_n}\" Name=\"${nome}\" Source=\"${nome}\"/>\n")
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/binario.wxs.in ${CMAKE_BINARY_DIR}/binario.wxs @ONLY)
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
  set(testi_linux "")
  foreach(i RANGE 0 ${ultimo_documento} 2)
    list(GET binario_documenti ${i} da)
    math(EXPR j "${i} + 1")
    list(GET binario_documenti ${j} nome)
    binario_documento("${da}" "${nome}" .md OFF a)
    list(APPEND testi_linux "${a}")
  endforeach()
  add_custom_target(binario_documenti ALL DEPENDS ${testi_linux})
  install(FILES ${testi_linux} DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
