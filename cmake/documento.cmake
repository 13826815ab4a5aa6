# Run by the build (cmake -P): copies the document DA to A as it is installed.
# The documents are installed side by side under their own names, so a link
# to another installed document is turned to that name: MAPPA is
# "source path relative to PROGETTO=installed name" pairs separated by "|",
# and EST the installed extension (.md, or .txt on Windows). With CRLF set,
# lines end in CR LF after a UTF-8 byte order mark, as a Windows reader
# expects of a text file.
file(READ "${DA}" testo)
get_filename_component(cartella "${DA}" DIRECTORY)
string(REPLACE "|" ";" coppie "${MAPPA}")
foreach(coppia IN LISTS coppie)
  if(coppia STREQUAL "")
    continue()
  endif()
  string(REPLACE "=" ";" parti "${coppia}")
  list(GET parti 0 sorgente)
  list(GET parti 1 nome)
  file(RELATIVE_PATH relativo "${cartella}" "${PROGETTO}/${sorgente}")
  string(REPLACE "[${relativo}](" "[${nome}${EST}](" testo "${testo}")
  string(REPLACE "](${relativo}" "](${nome}${EST}" testo "${testo}")
endforeach()
# What is left pointing into a folder of the sources is not installed: the
# words stay, without a link that would lead nowhere.
string(REGEX REPLACE "\\[([^]]*)\\]\\([^):#]*/[^):#]*\\.md(#[^)]*)?\\)" "\\1" testo "${testo}")
if(CRLF)
  string(REPLACE "\r\n" "\n" testo "${testo}")
  string(REPLACE "\n" "\r\n" testo "${testo}")
  string(ASCII 239 187 191 bom)
  set(testo "${bom}${testo}")
endif()
file(WRITE "${A}.nuovo" "${testo}")
file(RENAME "${A}.nuovo" "${A}")
