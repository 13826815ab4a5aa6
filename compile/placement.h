#pragma once
// Placement: each element read goes into its cells of the grid, or records
// why it cannot.

#include <cstdint>

#include "base/stato.h"

namespace binario {

void memo_montagna(stato_compilazione& s, int32_t inizio, int32_t fine, int32_t tipo);
void memo_indicatori_v_max(stato_compilazione& s, int32_t posizione, int32_t vas, int32_t vbs, int32_t vcs,
                           int32_t strisces, int32_t vad, int32_t vbd, int32_t vcd, int32_t strisced);
void memo_rallentamento(stato_compilazione& s, int32_t x, int32_t v, int32_t l, int32_t f_tt, int32_t f_ta,
                        int32_t d_v);
void memo_segnale(stato_compilazione& s, int32_t posizione, int32_t sx, int32_t s1, int32_t s2, int32_t s3,
                  int32_t rapp, int32_t dx, int32_t d1, int32_t d2, int32_t d3, int32_t tempo);

}  // namespace binario
