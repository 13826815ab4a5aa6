# Run by the build (cmake -P): writes into CARTELLA the manual pages and the
# completions, each from `BINARIO manuale FORMATO`, i.e. from the programs'
# own command-line definitions.
file(MAKE_DIRECTORY "${CARTELLA}")
foreach(voce "man;binario.1" "genera-man;genera.1" "bash;binario.bash" "zsh;_binario" "fish;binario.fish")
  list(GET voce 0 formato)
  list(GET voce 1 nome)
  execute_process(COMMAND "${BINARIO}" manuale ${formato} OUTPUT_FILE "${CARTELLA}/${nome}.nuovo"
                  RESULT_VARIABLE esito)
  if(NOT esito EQUAL 0)
    message(FATAL_ERROR "binario manuale ${formato}: ${esito}")
  endif()
  file(RENAME "${CARTELLA}/${nome}.nuovo" "${CARTELLA}/${nome}")
endforeach()
