#pragma once
// The version both programs print: the project's number, set once in the
// top CMakeLists.txt, and the commit they were built from.

namespace binario {

// "0.1.0 (commit abcdef0)"; "sconosciuto" in place of the commit when the
// sources were not a git checkout.
const char* versione();
// "0.1.0" alone: what stays the same from one commit to the next.
const char* numero_versione();

}  // namespace binario
