#include "foundation/XmlBase64.h"

#include <gtest/gtest.h>

namespace {

using namespace qel;

std::string Decoded(std::string_view text, bool& ok) {
  std::vector<std::uint8_t> out;
  ok = Base64Decode(text, out);
  return std::string(out.begin(), out.end());
}

TEST(XmlBase64, Rfc4648Vectors) {
  const char* vectors[][2] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                              {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                              {"foobar", "Zm9vYmFy"}};
  for (const auto& v : vectors) {
    std::string plain = v[0];
    EXPECT_EQ(Base64Encode(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()), v[1]);
    bool ok = false;
    EXPECT_EQ(Decoded(v[1], ok), plain);
    EXPECT_TRUE(ok) << v[1];
  }
  std::uint8_t all[256];
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  std::string text = Base64Encode(all, 256);
  EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos);  // no line breaks
  bool ok = false;
  EXPECT_EQ(Decoded(text, ok), std::string(all, all + 256));
}

TEST(XmlBase64, ReadsWhiteSpaceAndMissingPadding) {
  bool ok = false;
  EXPECT_EQ(Decoded("\r\n  Zm9v\r\n  YmFy\n\t", ok), "foobar");
  EXPECT_TRUE(ok);
  EXPECT_EQ(Decoded("Zm9vYg", ok), "foob");
  EXPECT_TRUE(ok);
  EXPECT_EQ(Decoded("Zm9vYmE", ok), "fooba");
  EXPECT_TRUE(ok);
  EXPECT_EQ(Decoded("Zg = =", ok), "f");
  EXPECT_TRUE(ok);
}

TEST(XmlBase64, RefusesWhatIsNotBase64) {
  for (const char* bad : {"Zg=a", "Z", "Zg=", "=Zg=", "Zm9v!", "Zg===", "Zm9vY", "Zg==Zg==", "\xC3\xA4"}) {
    bool ok = true;
    Decoded(bad, ok);
    EXPECT_FALSE(ok) << bad;
  }
}

}  // namespace
