#include "base/codifica.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace binario {
namespace {

// Each value with its bytes as the files hold them, low byte first; reading
// the bytes back gives the value.
template <typename T, size_t N>
struct caso {
  T v;
  std::array<unsigned char, N> b;
};

template <typename T, size_t N, typename M, typename L>
void prova(const std::vector<caso<T, N>>& casi, M metti, L leggi) {
  for (const caso<T, N>& c : casi) {
    std::array<unsigned char, N> b{};
    metti(b.data(), c.v);
    EXPECT_EQ(b, c.b) << c.v;
    EXPECT_EQ(leggi(c.b.data()), c.v) << c.v;
  }
}

TEST(Codifica, InteriLittleEndian) {
  prova<uint16_t, 2>({{0, {0, 0}}, {0x1234, {0x34, 0x12}}, {0xFFFF, {0xFF, 0xFF}},
                      {static_cast<uint16_t>(int16_t{-2}), {0xFE, 0xFF}}},
                     metti_le16, leggi_le16);
  prova<uint32_t, 4>({{0x12345678, {0x78, 0x56, 0x34, 0x12}},
                      {0x80000000, {0, 0, 0, 0x80}},
                      {static_cast<uint32_t>(int32_t{-1}), {0xFF, 0xFF, 0xFF, 0xFF}}},
                     metti_le32, leggi_le32);
  prova<uint64_t, 8>({{0x0102030405060708, {8, 7, 6, 5, 4, 3, 2, 1}},
                      {0x8000000000000001, {1, 0, 0, 0, 0, 0, 0, 0x80}}},
                     metti_le64, leggi_le64);
}

TEST(Codifica, RealiComeIEEE754) {
  prova<double, 8>({{0.0, {0, 0, 0, 0, 0, 0, 0, 0}},
                    {1.0, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
                    {-2.5, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
                    {-0.0, {0, 0, 0, 0, 0, 0, 0, 0x80}}},
                   metti_f64, leggi_f64);
}

}  // namespace
}  // namespace binario
