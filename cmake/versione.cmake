# Run at every build (cmake -P): writes FILE with the commit SORGENTI is at,
# replacing it only when that changed, so that a build at the same commit
# compiles nothing again.
find_package(Git QUIET)
set(commit "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C "${SORGENTI}" rev-parse --short=7 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE esito)
  if(NOT esito EQUAL 0 OR NOT commit MATCHES "^[0-9a-f]+$")
    set(commit "")
  endif()
endif()
if(commit STREQUAL "")
  set(commit "sconosciuto")
endif()
file(WRITE "${FILE}.nuovo" "#define BINARIO_COMMIT \"${commit}\"\n")
file(COPY_FILE "${FILE}.nuovo" "${FILE}" ONLY_IF_DIFFERENT)
file(REMOVE "${FILE}.nuovo")
