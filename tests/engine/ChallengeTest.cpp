#include "engine/util/Challenge.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

#include "engine/util/Crc8.h"

namespace {

using Block = std::array<std::uint8_t, 8>;

TEST(Crc8OneWire, PublishedCheckValue) {
  std::uint8_t crc = 0;
  ASSERT_EQ(UtilCrc8OneWire("123456789", 9, &crc), kGofOk);
  EXPECT_EQ(crc, 0xA1);
  crc = 0;
  const std::uint8_t romCode[] = {0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00};  // with CRC 0xA2
  UtilCrc8OneWire(romCode, sizeof romCode, &crc);
  EXPECT_EQ(crc, 0xA2);
}

// The engine's settings are process-wide: each test starts from and returns to the defaults.
class Challenge : public ::testing::Test {
 protected:
  Challenge() { GofChallengeSetParams(&params_); }
  ~Challenge() override {
    GofChallengeParams defaults = GofChallengeMadeUpDefaults();
    GofChallengeSetParams(&defaults);
  }

  GofError Answer(std::string& challenge, std::uint32_t number, std::string* answer) {
    char out[kGofChallengeLength + 1];
    std::memset(out, 'x', sizeof out);
    GofChallengeRequest req;
    req.challenge = challenge.data();
    req.number = number;
    req.answer = out;
    GofError err = GofChallengeAnswer(&req);
    *answer = std::string(out, sizeof out);
    return err;
  }

  // A challenge of the given value in the current alphabet.
  std::string Symbols(std::uint64_t value) const {
    std::string s(kGofChallengeLength, ' ');
    for (std::size_t i = kGofChallengeLength; i-- > 0; value >>= 5) s[i] = params_.alphabet[value & 31];
    return s;
  }

  std::uint64_t ValueOf(const std::string& symbols) const {
    std::uint64_t v = 0;
    for (char c : symbols) {
      const char* at = std::find(params_.alphabet, params_.alphabet + 32, c);
      EXPECT_NE(at, params_.alphabet + 32) << c;
      v = (v << 5) | static_cast<std::uint64_t>(at - params_.alphabet);
    }
    return v;
  }

  GofChallengeParams params_ = GofChallengeMadeUpDefaults();
};

std::uint32_t InverseMod32(std::uint32_t odd) {
  std::uint32_t x = odd;  // Newton's step doubles the correct low bits each time
  for (int i = 0; i < 5; ++i) x *= 2 - odd * x;
  return x;
}

// Undoes the sixteen rounds: the last has no rotation, each earlier one is undone by rotating
// right, then dividing the first word by number x multiplier.
Block Unscramble(std::uint64_t answer, std::uint32_t number, std::uint32_t multiplier) {
  Block b;
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(answer >> (56 - 8 * i));
  std::uint32_t inverse = InverseMod32(number * multiplier);
  for (int round = 16; round >= 1; --round) {
    if (round < 16) std::rotate(b.begin(), b.end() - 1, b.end());
    std::uint32_t w = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                      (std::uint32_t{b[2]} << 8) | b[3];
    w *= inverse;
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
  }
  return b;
}

void ExpectBlockOf(const Block& b, std::uint64_t challenge, const GofChallengeParams& p) {
  auto c = [&](int i) { return static_cast<std::uint8_t>(challenge >> (56 - 8 * i)); };
  EXPECT_EQ(b[1], c(0) ^ c(1) ^ c(2) ^ c(3));
  EXPECT_EQ(b[2], c(4) ^ c(5) ^ c(6) ^ c(7));
  EXPECT_TRUE(std::equal(b.begin() + 3, b.end(), p.fixedBytes));
  std::uint8_t backwards[7] = {b[7], b[6], b[5], b[4], b[3], b[2], b[1]};
  std::uint8_t crc = 0;
  UtilCrc8OneWire(backwards, 7, &crc);
  EXPECT_EQ(b[0], crc);
}

TEST_F(Challenge, AnswerDecodesBackToTheBlock) {
  std::mt19937_64 rng(7);
  for (int settings = 0; settings < 2; ++settings) {
    if (settings == 1) {
      std::memcpy(params_.alphabet, "ZYXWVUTRQPNMLKJHGFEDCBA987654321", 32);
      std::memcpy(params_.fixedBytes, "\x01\x80\x00\xFF\x7E", 5);
      params_.multiplier = 0x01000193u;
      ASSERT_EQ(GofChallengeSetParams(&params_), kGofOk);
    }
    for (std::uint32_t number : {1u, 3u, 37u, 99u}) {
      for (int k = 0; k < 8; ++k) {
        std::uint64_t value = rng();
        std::string challenge = Symbols(value);
        std::string answer;
        ASSERT_EQ(Answer(challenge, number, &answer), kGofOk) << challenge;
        ASSERT_EQ(answer.back(), '\0');
        answer.pop_back();
        ExpectBlockOf(Unscramble(ValueOf(answer), number, params_.multiplier), value, params_);
      }
    }
  }
}

TEST_F(Challenge, LowerCaseIsUpperCasedInPlaceAndAnswersTheSame) {
  std::string upper = Symbols(0x0123456789ABCDEFull);
  std::string lower = upper;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  ASSERT_NE(lower, upper);
  std::string a, b;
  ASSERT_EQ(Answer(upper, 5, &a), kGofOk);
  ASSERT_EQ(Answer(lower, 5, &b), kGofOk);
  EXPECT_EQ(a, b);
  EXPECT_EQ(lower, upper);
}

TEST_F(Challenge, BadChallengesWriteNoAnswer) {
  std::string top16 = Symbols(0);
  top16[0] = params_.alphabet[16];  // the first symbol carries 4 bits only
  std::string notASymbol = Symbols(0);
  notASymbol[7] = '0';  // not in the made-up alphabet
  for (std::string challenge : {top16, notASymbol, std::string("ab1-1111111111")}) {
    std::string before = challenge;
    std::string answer;
    EXPECT_EQ(Answer(challenge, 1, &answer), kGofChallengeInvalid) << before;
    EXPECT_EQ(answer, std::string(14, 'x'));
    // Upper-cased all the same.
    std::transform(before.begin(), before.end(), before.begin(), ::toupper);
    EXPECT_EQ(challenge, before);
  }
}

TEST_F(Challenge, ShortChallengeIsNotReadPastItsEnd) {
  // An exact heap block: reading or upper-casing past the zero is caught by the sanitizer.
  auto text = std::make_unique<char[]>(5);
  std::memcpy(text.get(), "ab12", 5);
  char out[14];
  std::memset(out, 'x', sizeof out);
  GofChallengeRequest req;
  req.challenge = text.get();
  req.number = 1;
  req.answer = out;
  EXPECT_EQ(GofChallengeAnswer(&req), kGofChallengeInvalid);
  EXPECT_STREQ(text.get(), "AB12");
  EXPECT_EQ(out[0], 'x');
}

TEST_F(Challenge, NumberOutsideOneToNinetyNine) {
  std::string answer;
  for (std::uint32_t number : {0u, 100u, 0xFFFFFFFFu}) {
    std::string challenge = Symbols(42);
    std::transform(challenge.begin(), challenge.end(), challenge.begin(), ::tolower);
    EXPECT_EQ(Answer(challenge, number, &answer), kGofChallengeBadNumber);
    EXPECT_EQ(answer, std::string(14, 'x'));
    EXPECT_EQ(challenge, Symbols(42));  // upper-cased even so
  }
  std::string bad = Symbols(0);
  bad[0] = params_.alphabet[31];
  EXPECT_EQ(Answer(bad, 0, &answer), kGofChallengeInvalid);  // the challenge is checked first
  for (std::uint32_t number : {1u, 99u}) {
    std::string challenge = Symbols(42);
    EXPECT_EQ(Answer(challenge, number, &answer), kGofOk);
  }
}

TEST_F(Challenge, AllZeroAnswerIsWrittenAndRefused) {
  params_.multiplier = 0;
  ASSERT_EQ(GofChallengeSetParams(&params_), kGofOk);
  std::string challenge = Symbols(0x1122334455667788ull);
  std::string answer;
  EXPECT_EQ(Answer(challenge, 7, &answer), kGofChallengeInvalid);
  EXPECT_EQ(answer, Symbols(0) + '\0');
}

TEST_F(Challenge, SettingsChangeTheAnswerAndBadAlphabetsAreRefused) {
  std::string challenge = Symbols(0x0FEDCBA987654321ull);
  std::string base, changed;
  ASSERT_EQ(Answer(challenge, 11, &base), kGofOk);

  GofChallengeParams p = params_;
  p.fixedBytes[4] ^= 1;
  ASSERT_EQ(GofChallengeSetParams(&p), kGofOk);
  ASSERT_EQ(Answer(challenge, 11, &changed), kGofOk);
  EXPECT_NE(changed, base);

  const char* bad[] = {
      "0123456789ABCDEFGHJKLMNPQRTUVWXY",  // ten digits
      "113456789ABCDEFGHJKLMNPQRTUVWXYZ",  // a digit twice
      "123456789ABCDEFGHJKLMNPQRTUVWXYz",  // lower case
      "123456789ABCDEFGHJKLMNPQRTUVWXY-",
      "12345678ABCDEFGHJKLMNPQRSTUVWXYZ",  // eight digits, 24 letters
  };
  for (const char* alphabet : bad) {
    GofChallengeParams q = params_;
    std::memcpy(q.alphabet, alphabet, 32);
    EXPECT_EQ(GofChallengeSetParams(&q), kGofBadArgument) << alphabet;
  }
  EXPECT_EQ(GofChallengeSetParams(nullptr), kGofBadArgument);
  ASSERT_EQ(Answer(challenge, 11, &base), kGofOk);
  EXPECT_EQ(base, changed);  // still the last good settings
}

}  // namespace
