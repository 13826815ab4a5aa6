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
inline void metti_le32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void metti_le64(unsigned char* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
// An IEEE-754 double as the 64 bits of its representation.
inline void metti_f64(unsigned char* p, double v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  metti_le64(p, u);
}

inline uint16_t leggi_le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t leggi_le32(const unsigned char* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{p[i]} << (8 * i);
  return v;
}
inline uint64_t leggi_le64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t{p[i]} << (8 * i);
  return v;
}
inline double leggi_f64(const unsigned char* p) {
  const uint64_t u = leggi_le64(p);
  double v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

}  // namespace binario
