#pragma once
// What genera tells its user when a step fails: in Italian, naming the folder
// and what to do. The number stays the one the run records.

#include <string>

#include "base/status.h"

namespace binario {

inline constexpr int kErroreMemoria = 7;  // memory ran out outside the reader

std::string messaggio_genera(const Status& s);

}  // namespace binario
