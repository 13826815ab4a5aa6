#include "base/codifica.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace binario {
namespace {

// Each value with its bytes as the files hold them, low byte first; reading
// the bytes back gives the value.
TEST(Codifica, InteriLittleEndian) {
  struct caso16 {
    uint16_t v;
    std::array<unsigned char, 2> b;
  };
  for (const caso16& c : std::vector<caso16>{{0, {0, 0}}, {0x1234, {0x34, 0x12}}, {0xFFFF, {0xFF, 0xFF}},
                                            {static_cast<uint16_t>(int16_t{-2}), {0xFE, 0xFF}}}) {
    std::array<unsigned char, 2> b{};
    metti_le16(b.data(), c.v);
    EXPECT_EQ(b, c.b) << c.v;
    EXPECT_EQ(leggi_le16(c.b.data()), c.v) << c.v;
  }
  struct caso32 {
    uint32_t v;
    std::array<unsigned char, 4> b;
  };
  for (const caso32& c : std::vector<caso32>{{0x12345678, {0x78, 0x56, 0x34, 0x12}},
                                            {0x80000000, {0, 0, 0, 0x80}},
                                            {static_cast<uint32_t>(int32_t{-1}), {0xFF, 0xFF, 0xFF, 0xFF}}}) {
    std::array<unsigned char, 4> b{};
    metti_le32(b.data(), c.v);
    EXPECT_EQ(b, c.b) << c.v;
    EXPECT_EQ(leggi_le32(c.b.data()), c.v) << c.v;
  }
  struct caso64 {
    uint64_t v;
    std::array<unsigned char, 8> b;
  };
  for (const caso64& c : std::vector<caso64>{{0x0102030405060708, {8, 7, 6, 5, 4, 3, 2, 1}},
                                            {0x8000000000000001, {1, 0, 0, 0, 0, 0, 0, 0x80}}}) {
    std::array<unsigned char, 8> b{};
    metti_le64(b.data(), c.v);
    EXPECT_EQ(b, c.b) << c.v;
    EXPECT_EQ(leggi_le64(c.b.data()), c.v) << c.v;
  }
}

TEST(Codifica, RealiComeIEEE754) {
  struct caso {
    double v;
    std::array<unsigned char, 8> b;
  };
  const std::vector<caso> casi = {
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {1.0, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {-2.5, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
      {-0.0, {0, 0, 0, 0, 0, 0, 0, 0x80}},
  };
  for (const caso& c : casi) {
    std::array<unsigned char, 8> b{};
    metti_f64(b.data(), c.v);
    EXPECT_EQ(b, c.b) << c.v;
    EXPECT_EQ(leggi_f64(c.b.data()), c.v) << c.v;
  }
}

}  // namespace
}  // namespace binario
