// The symbology table against the engine's barcode modules: every symbology has a module,
// and the lengths the table allows are lengths its module takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codes/structures/SymbologyTable.h"
#include "engine/EngineFixture.h"
#include "engine/GofError.h"
#include "engine/code/CodeMgr.h"
#include "support/TempDir.h"

namespace {

class EngineAgreement : public ::testing::Test {
 protected:
  CodeRequest Request(std::int32_t codeType, const std::string& data, std::uint32_t flags = 0) {
    buffer_.assign(data.begin(), data.end());
    buffer_.resize(data.size() + 8, '\0');
    CodeRequest r{};
    r.data = buffer_.data();
    r.type = static_cast<std::uint16_t>(codeType);
    r.moduleWidth = 2;
    r.barHeight = 40;
    r.flags = flags;
    return r;
  }

  qeltest::TempDir dir_;
  enginetest::RunningEngine engine_{dir_.str()};
  std::vector<char> buffer_;
};

TEST_F(EngineAgreement, EverySymbologyHasAModuleThatTakesItsLength) {
  for (const SymbologyRow& s : SymbologyRows()) {
    SCOPED_TRACE(s.symbology);
    const CodeModuleDesc* module =
        MgrListFind(CodeModuleList(), static_cast<std::uint16_t>(s.codeType));
    ASSERT_NE(module, nullptr);
    if (s.maxLength == kNoMaxLength) continue;
    EXPECT_LE(s.maxLength, module->dataLength);
    // A fixed length is the module's length.
    if (s.minLength == s.maxLength) {
      EXPECT_EQ(s.maxLength, module->dataLength);
    }
  }
}

TEST_F(EngineAgreement, FixedLengthsPassTheModulesCheck) {
  for (Symbology sym : {300, 301, 306, 315}) {
    const SymbologyRow* s = FindSymbologyRow(sym);
    ASSERT_NE(s, nullptr);
    const std::string digits(static_cast<std::size_t>(s->maxLength), '1');
    CodeRequest r = Request(s->codeType, digits, kCodeFlagCheckDigit);
    EXPECT_EQ(CodeCheck(&r), kGofOk) << sym;
    r = Request(s->codeType, digits + "1", kCodeFlagCheckDigit);
    EXPECT_EQ(CodeCheck(&r), kCodeBadData) << sym;
  }
}

TEST_F(EngineAgreement, LongestDataMatrixAndMaxicodeContents) {
  const SymbologyRow* dm = FindSymbologyRow(321);
  ASSERT_NE(dm, nullptr);
  CodeRequest r = Request(dm->codeType, std::string(static_cast<std::size_t>(dm->maxLength), '7'));
  EXPECT_EQ(CodeMeasure(&r), kGofOk);
  r = Request(dm->codeType, std::string(static_cast<std::size_t>(dm->maxLength) + 1, '7'));
  EXPECT_EQ(CodeMeasure(&r), kCodeBadLength);

  const SymbologyRow* maxi = FindSymbologyRow(322);
  ASSERT_NE(maxi, nullptr);
  const std::string digits(static_cast<std::size_t>(maxi->maxLength), '7');
  r = Request(maxi->codeType, digits);
  r.dotsPer10mm = 80;
  r.dataLength = static_cast<std::uint16_t>(digits.size());
  EXPECT_EQ(CodeMeasure(&r), kGofOk);
}

}  // namespace
