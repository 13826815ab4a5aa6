#pragma once
// Fixed-width fields in little-endian byte order, whatever the machine's:
// every writer and reader of the binary files goes through these. Each works
// on a byte pointer the caller has checked holds the field, and is inline so
// that a field costs what a hand-written shift costs.

#include <cstdint>
#include <cstring>

namespace binario {

inline void metti_le16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
// The bytes are spelt out rather than looped over: GCC at -O2 leaves a loop
// of eight shifts as it is, and merges spelt-out ones into a single store or
// load on a little-endian machine.
inline void metti_le32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}
inline void metti_le64(unsigned char* p, uint64_t v) {
  metti_le32(p, static_cast<uint32_t>(v));
  metti_le32(p + 4, static_cast<uint32_t>(v >> 32));
}
// An IEEE-754 double as the 64 bits of its representation.
inline void metti_f64(unsigned char* p, double v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  metti_le64(p, u);
}

inline uint16_t leggi_le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t leggi_le32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline uint64_t leggi_le64(const unsigned char* p) {
  return uint64_t{p[0]} | uint64_t{p[1]} << 8 | uint64_t{p[2]} << 16 | uint64_t{p[3]} << 24 |
         uint64_t{p[4]} << 32 | uint64_t{p[5]} << 40 | uint64_t{p[6]} << 48 | uint64_t{p[7]} << 56;
}
inline double leggi_f64(const unsigned char* p) {
  const uint64_t u = leggi_le64(p);
  double v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

}  // namespace binario
