// The built-in tables against each other and against qel's string table.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "foundation/StringTable.h"
#include "codes/structures/AiInformation.h"
#include "codes/structures/AiTable.h"
#include "codes/structures/CodeElementTable.h"
#include "codes/structures/ElementFormatTable.h"
#include "codes/structures/SymbologyTable.h"

namespace {

std::string Utf8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST(CodeTablesConsistency, IdsAreUniqueAndCountsAsBuiltIn) {
  std::set<std::int32_t> formats, elements, ais;
  for (const ElementFormatRow& r : ElementFormatRows()) EXPECT_TRUE(formats.insert(r.id).second) << r.id;
  for (const CodeElementRow& r : CodeElementRows()) EXPECT_TRUE(elements.insert(r.id).second) << r.id;
  for (const AiRow& r : AiRows()) EXPECT_TRUE(ais.insert(r.ai).second) << r.ai;
  EXPECT_EQ(formats.size(), 89u);
  EXPECT_EQ(elements.size(), 215u);
  EXPECT_EQ(ais.size(), static_cast<std::size_t>(CAiInformation::kRowCount));
  for (std::int32_t missing : {67, 68, 76}) EXPECT_EQ(FindElementFormatRow(missing), nullptr);
}

// Every class letter an element names either selects formats or is one of the letters
// that select none on purpose (constants, check digits, special characters, texts).
TEST(CodeTablesConsistency, ElementClassesNameFormatClasses) {
  std::set<char16_t> formatClasses;
  for (const ElementFormatRow& r : ElementFormatRows()) {
    const std::u16string letter = r.classLetter;
    EXPECT_LE(letter.size(), 1u) << r.id;
    if (!letter.empty()) formatClasses.insert(letter[0]);
  }
  for (char16_t none : {u'K', u'P', u'S', u'T'}) EXPECT_FALSE(formatClasses.count(none));
  for (const CodeElementRow& r : CodeElementRows()) {
    for (char16_t c : std::u16string(r.formatClasses))
      EXPECT_TRUE(formatClasses.count(c) || c == u'K' || c == u'P' || c == u'S' || c == u'T')
          << r.id;
    for (char16_t c : std::u16string(r.secondClasses)) EXPECT_TRUE(formatClasses.count(c)) << r.id;
    EXPECT_EQ(r.mask & ~kAllSymbologies, 0u) << r.id;
  }
}

// The AI elements name AIs that the AI table knows, and are listed only for GS1
// symbologies.
TEST(CodeTablesConsistency, AiElementsNameKnownAis) {
  SymbologyMask gs1 = 0;
  for (const SymbologyRow& s : SymbologyRows())
    if (s.gs1) gs1 |= s.mask;
  int count = 0;
  for (const CodeElementRow& r : CodeElementRows()) {
    const std::u16string name = r.name;
    if (name.rfind(u"AI", 0) != 0) continue;
    ++count;
    SCOPED_TRACE(Utf8(name));
    const std::int32_t ai = std::stoi(Utf8(name.substr(2)));
    CAiInformation::TYAiInfo info;
    EXPECT_TRUE(g_aiInformation.FindAi(ai, &info));
    // The written AI is the one the code string gets.
    std::u16string text;
    EXPECT_TRUE(g_aiInformation.FormatAiNumber(ai, 0, text));
    if (ai >= 1000 || info.aiDigits != 4) {
      EXPECT_EQ(text, name.substr(2));
    }
    EXPECT_NE(r.mask, 0u);
    EXPECT_EQ(r.mask & ~gs1, 0u);
    EXPECT_EQ(r.variableId, kNoVariable);
    EXPECT_EQ(r.stringId, 0u);
  }
  EXPECT_EQ(count, 82);
}

// The German resources hold every name under its string id, equal to the built-in one
// except for the few names they word differently.
TEST(CodeTablesConsistency, StringTableHoldsTheNames) {
  const std::map<std::int32_t, std::u16string> worded = {
      {13, u"PLU-Nummer"}, {812, u"Waagennummer (Bonbeginn)"}, {821, u"IndentNr. Scanning"}};
  for (const CodeElementRow& r : CodeElementRows()) {
    if (!r.stringId) continue;
    SCOPED_TRACE(r.id);
    ASSERT_TRUE(qel::HasQelString(r.stringId));
    const auto w = worded.find(r.id);
    EXPECT_EQ(qel::LoadQelString(r.stringId), w != worded.end() ? w->second : r.name);
  }
  for (const ElementFormatRow& r : ElementFormatRows()) {
    SCOPED_TRACE(r.id);
    ASSERT_TRUE(qel::HasQelString(r.stringId));
    // The constants' decimals 901 to 904 show the names of formats 1 to 4.
    const ElementFormatRow* named = r.id >= 901 ? FindElementFormatRow(r.id - 900) : &r;
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(qel::LoadQelString(r.stringId), named->name);
  }
  for (const AiRow& r : AiRows()) {
    SCOPED_TRACE(r.ai);
    ASSERT_TRUE(qel::HasQelString(r.stringId));
    EXPECT_EQ(qel::LoadQelString(r.stringId), r.description);
  }
  EXPECT_EQ(qel::CountDuplicateQelStrings(), 0u);
}

// String ids follow their rules: elements with a variable 20000 + variable, others
// 21000 + id (with the listed exceptions); formats 22000 + id, 22125 + id from 77;
// AIs 23000 + AI, 30000 + (AI - 7000), 31000 + (AI - 8000).
TEST(CodeTablesConsistency, StringIdsFollowTheirRules) {
  for (const CodeElementRow& r : CodeElementRows()) {
    const std::u16string name = r.name;
    std::uint32_t expected = r.variableId != kNoVariable ? 20000 + r.variableId : 21000 + r.id;
    if (name.rfind(u"AI", 0) == 0 || r.id == 282) expected = 0;
    if (r.id >= 800 && r.id < 900) expected = 21300 + (r.id - 800);
    if (r.id == 12) expected = 21011;
    if (r.id == 307) expected = 21324;
    if (r.id == 309) expected = 21325;
    if (r.id == 310) expected = 21326;
    if (r.id == 311) expected = 21138;
    EXPECT_EQ(r.stringId, expected) << r.id;
  }
  for (const ElementFormatRow& r : ElementFormatRows()) {
    const std::uint32_t expected = r.id >= 901 ? 22000 + (r.id - 900)
                                   : r.id >= 77 ? 22125 + r.id
                                                : 22000 + r.id;
    EXPECT_EQ(r.stringId, expected) << r.id;
  }
  for (const AiRow& r : AiRows()) {
    const std::uint32_t expected = r.ai < 1000   ? 23000 + r.ai
                                   : r.ai < 8000 ? 30000 + (r.ai - 7000)
                                                 : 31000 + (r.ai - 8000);
    EXPECT_EQ(r.stringId, expected) << r.ai;
  }
}

TEST(CodeTablesConsistency, AiRowsAreSound) {
  for (const AiRow& r : AiRows()) {
    SCOPED_TRACE(r.ai);
    EXPECT_LE(r.minLength, r.maxLength);
    EXPECT_GT(r.maxLength, 0);
    const int digits = r.ai < 100 ? 2 : r.ai < 1000 ? 3 : 4;
    // Three-digit AIs of the measures and amounts carry a fourth digit in the code, and
    // AI 23 a third one (its length digit).
    EXPECT_TRUE(r.aiDigits == digits || (digits == 3 && r.aiDigits == 4) ||
                (r.ai == 23 && r.aiDigits == 3))
        << r.aiDigits;
    // The format text names the AI's digit count.
    const std::u16string format = r.format;
    EXPECT_NE(format.find(std::u16string(1, static_cast<char16_t>(u'0' + r.aiDigits)) + u"+"),
              std::u16string::npos);
    EXPECT_EQ(r.alphanumeric, format.find(u"an") != std::u16string::npos);
    // The pieces of a split AI add up to the whole.
    TYAiParts parts;
    g_aiInformation.AddAiParts(r.ai, &parts);
    if (parts.empty()) continue;
    std::int32_t sum = 0;
    for (const TYAiPart& p : parts) sum += p.maxLength;
    EXPECT_EQ(sum, r.maxLength);
    EXPECT_EQ(parts.front().minLength, r.minLength);
  }
  const auto predefined = AiPredefinedLengths();
  EXPECT_EQ(predefined.size(), 22u);
}

}  // namespace
