# Run by the build (cmake -P): copies DA to A with its lines ended by CR LF
# and a UTF-8 byte order mark, as a Windows reader expects a text file.
file(READ "${DA}" testo)
string(REPLACE "\r\n" "\n" testo "${testo}")
string(REPLACE "\n" "\r\n" testo "${testo}")
string(ASCII 239 187 191 bom)
file(WRITE "${A}.nuovo" "${bom}${testo}")
file(RENAME "${A}.nuovo" "${A}")
