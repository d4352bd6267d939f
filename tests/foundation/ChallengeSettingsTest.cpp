#include "foundation/ChallengeSettings.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/util/Challenge.h"
#include "foundation/Registry.h"
#include "support/TempDir.h"

namespace {

using namespace qel;

constexpr char16_t kSettings[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Settings";
// Y and Z swapped against the made-up alphabet, so one challenge is valid under both.
constexpr char kOwnAlphabet[] = "123456789ABCDEFGHJKLMNPQRTUVWXZY";
constexpr std::uint8_t kOwnBytes[] = {0x10, 0x20, 0x30, 0x40, 0x50};
constexpr std::uint32_t kOwnMultiplier = 0x2545F491u;

class ChallengeSettings : public ::testing::Test {
 protected:
  ~ChallengeSettings() override { SetParams(GofChallengeMadeUpDefaults()); }

  static void SetParams(const GofChallengeParams& p) { ASSERT_EQ(GofChallengeSetParams(&p), kGofOk); }

  static std::string Answer() {
    char challenge[] = "1yz3456789abc";
    char answer[14] = {};
    GofChallengeRequest req;
    req.challenge = challenge;
    req.number = 17;
    req.answer = answer;
    EXPECT_EQ(GofChallengeAnswer(&req), kGofOk);
    return answer;
  }

  static std::string AnswerUnder(const GofChallengeParams& p) {
    SetParams(p);
    std::string a = Answer();
    SetParams(GofChallengeMadeUpDefaults());
    return a;
  }

  static std::string LoadedAnswer() {
    SetParams(GofChallengeMadeUpDefaults());
    LoadChallengeSettings();
    return Answer();
  }

  void WriteBinary(const char16_t* name, std::vector<std::uint8_t> bytes) {
    CRegistryValue v;
    std::uint8_t* data = v.Allocate(static_cast<std::uint32_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    v.SetType(REG_BINARY);
    ASSERT_TRUE(reg_.WriteValue(kSettings, name, v));
  }

  qeltest::TempDir dir_;  // before any registry access
  CRegistry reg_{HKEY_CURRENT_USER};
};

TEST_F(ChallengeSettings, OwnValuesChangeTheAnswer) {
  const std::string madeUp = LoadedAnswer();
  EXPECT_EQ(madeUp, AnswerUnder(GofChallengeMadeUpDefaults()));

  GofChallengeParams own = GofChallengeMadeUpDefaults();
  ASSERT_TRUE(reg_.WriteString(kSettings, u"ChallengeAlphabet", u"123456789ABCDEFGHJKLMNPQRTUVWXZY"));
  std::memcpy(own.alphabet, kOwnAlphabet, 32);
  const std::string withAlphabet = LoadedAnswer();
  EXPECT_EQ(withAlphabet, AnswerUnder(own));
  EXPECT_NE(withAlphabet, madeUp);

  WriteBinary(u"ChallengeFixedBytes", {kOwnBytes, kOwnBytes + 5});
  std::memcpy(own.fixedBytes, kOwnBytes, 5);
  const std::string withBytes = LoadedAnswer();
  EXPECT_EQ(withBytes, AnswerUnder(own));
  EXPECT_NE(withBytes, withAlphabet);

  ASSERT_TRUE(reg_.WriteDword(kSettings, u"ChallengeMultiplier", kOwnMultiplier));
  own.multiplier = kOwnMultiplier;
  const std::string withAll = LoadedAnswer();
  EXPECT_EQ(withAll, AnswerUnder(own));
  EXPECT_NE(withAll, withBytes);

  // Gone again: back to the made-up settings.
  ASSERT_TRUE(reg_.Delete(kSettings));
  EXPECT_EQ(LoadedAnswer(), madeUp);
}

TEST_F(ChallengeSettings, MalformedValuesKeepTheirDefault) {
  const std::string madeUp = LoadedAnswer();
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"alphabet too short",
       [&] { reg_.WriteString(kSettings, u"ChallengeAlphabet", u"123456789ABCDEFGHJKLMNPQRTUVWXZ"); }},
      {"alphabet with a letter twice",
       [&] { reg_.WriteString(kSettings, u"ChallengeAlphabet", u"123456789ABCDEFGHJKLMNPQRTUVWXZZ"); }},
      {"alphabet not ASCII",
       [&] { reg_.WriteString(kSettings, u"ChallengeAlphabet", u"123456789ABCDEFGHJKLMNPQRTUVWXZ\u0100"); }},
      {"alphabet as a number", [&] { reg_.WriteDword(kSettings, u"ChallengeAlphabet", 7); }},
      {"four fixed bytes", [&] { WriteBinary(u"ChallengeFixedBytes", {1, 2, 3, 4}); }},
      {"six fixed bytes", [&] { WriteBinary(u"ChallengeFixedBytes", {1, 2, 3, 4, 5, 6}); }},
      {"fixed bytes as text", [&] { reg_.WriteString(kSettings, u"ChallengeFixedBytes", u"1020304050"); }},
      {"multiplier as text", [&] { reg_.WriteString(kSettings, u"ChallengeMultiplier", u"12345"); }},
      {"multiplier as bytes", [&] { WriteBinary(u"ChallengeMultiplier", {1, 2, 3, 4}); }},
  };
  for (const auto& [name, write] : cases) {
    SCOPED_TRACE(name);
    write();
    EXPECT_EQ(LoadedAnswer(), madeUp);
    ASSERT_TRUE(reg_.Delete(kSettings));
  }
}

TEST_F(ChallengeSettings, BadAlphabetKeepsTheOtherValues) {
  reg_.WriteString(kSettings, u"ChallengeAlphabet", u"0123456789ABCDEFGHJKLMNPQRTUVWXY");  // ten digits
  reg_.WriteDword(kSettings, u"ChallengeMultiplier", kOwnMultiplier);
  GofChallengeParams expected = GofChallengeMadeUpDefaults();
  expected.multiplier = kOwnMultiplier;
  EXPECT_EQ(LoadedAnswer(), AnswerUnder(expected));
}

}  // namespace
