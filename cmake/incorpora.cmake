# Turns a file into a C++ array of its bytes, ended by a zero, so that a
# program carries the file inside it and never reads it at run time:
#   cmake -DINGRESSO=file -DUSCITA=file.cc -DNOME=kNome -P incorpora.cmake
# The array is `extern const unsigned char NOME[]` in namespace binario.
# Bytes, not a raw string literal, so that no text in the file can end the
# literal early.
foreach(v INGRESSO USCITA NOME)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "incorpora.cmake: manca -D${v}")
  endif()
endforeach()
file(READ "${INGRESSO}" esadecimale HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," byte "${esadecimale}")
# One line every 24 bytes keeps the generated file readable in a diff.
string(REGEX REPLACE "((0x..,){24})" "\\1\n" byte "${byte}")
get_filename_component(nome_file "${INGRESSO}" NAME)
file(WRITE "${USCITA}"
  "// Generated from ${nome_file} at build time: edit that file, not this one.\n"
  "namespace binario {\n"
  "extern const unsigned char ${NOME}[];\n"
  "const unsigned char ${NOME}[] = {\n${byte}0};\n"
  "}  // namespace binario\n")
