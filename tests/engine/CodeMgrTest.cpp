#include <gtest/gtest.h>

#include "CodeFixture.h"
#include "engine/code/CodeModules.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/init/Rsc.h"

namespace {

using codetest::CodeTest;
using grtest::Canvas;

class CodeMgrTest : public CodeTest {};

int ListLength() {
  int n = 0;
  for (CodeModuleDesc* d = CodeModuleList(); d && n < 100; d = d->next) ++n;
  return n;
}

TEST_F(CodeMgrTest, EveryModuleRegistersOnceAcrossRestarts) {
  int builtin = 0;
  CodeBuiltinModules(&builtin);
  EXPECT_EQ(ListLength(), builtin);
  EXPECT_EQ(CodeMgrStart(), 0);
  EXPECT_EQ(CodeMgrStart(), 0);
  EXPECT_EQ(ListLength(), builtin);
  for (std::uint16_t t : {0, 1, 2, 3, 4, 5, 6, 7, 13, 14}) {
    CodeModuleDesc* d = MgrListFind(CodeModuleList(), t);
    ASSERT_NE(d, nullptr) << t;
    EXPECT_EQ(d->mark, 4701);
  }
  // Registering again without a restart does not link a desc to itself.
  CodeEan13(nullptr, kCodeRegister, nullptr);
  EXPECT_EQ(ListLength(), builtin);
}

CodeError Failing(CodeModuleDesc*, CodeCommand, CodeRequest*) { return kCodeBadData; }

TEST_F(CodeMgrTest, FailedRegistrationReports4704AndTheOthersStillRegister) {
  ASSERT_EQ(RscRegister(RscStartTable(), GofTag("CODE"), 150, 0, CodeEntryToData(Failing)), 0);
  EXPECT_EQ(CodeMgrStart(), kCodeRegisterFailed);
  EXPECT_NE(MgrListFind(CodeModuleList(), kCodeCode39), nullptr);
}

TEST_F(CodeMgrTest, UnknownTypeAndMissingEntry) {
  CodeRequest r = Request(99, "123", 2, 40);  // a type no module serves
  Canvas canvas(50, 50);
  r.gc = &canvas.gc;
  r.rect = grtest::R(0, 0, 50, 50);
  EXPECT_EQ(CodeMeasure(&r), kCodeNoModule);
  EXPECT_EQ(CodeCheck(&r), kCodeNoModule);
  EXPECT_EQ(CodeDraw(&r), kCodeNoModule);
  EXPECT_EQ(CodeDispatch(&r, kCodeCmdPriceCheck), kCodeNoModule);
  EXPECT_EQ(CodeCheckLength(&r), kCodeNoModule);
  static CodeModuleDesc noEntry{nullptr, 200, 0, 0, 1, 0, 0, 0, nullptr};
  CodeRegisterDesc(&noEntry);
  r.type = 200;
  EXPECT_EQ(CodeMeasure(&r), kCodeUnsupported);
  CodeMgrStart();
}

TEST_F(CodeMgrTest, LengthCheckCountsCharactersNotBytes) {
  std::string thirteen;
  for (int i = 0; i < 13; ++i) thirteen += "\xC3\xA4";  // U+00E4
  CodeRequest r = Request(kCodeEan13, thirteen, 1, 10);
  EXPECT_EQ(CodeCheckLength(&r), 0);
  r = Request(kCodeEan13, thirteen.substr(2), 1, 10);
  EXPECT_EQ(CodeCheckLength(&r), kCodeBadData);
}

TEST_F(CodeMgrTest, OrientationAboveThreeDrawsUprightAndIsReset) {
  CodeRequest a = Request(kCodeEan8, "96385074", 1, 20);
  Canvas upright(100, 60), five(100, 60);
  ASSERT_EQ(MeasureAndDraw(upright, a, 0, 2, 2), 0);
  CodeRequest b = Request(kCodeEan8, "96385074", 1, 20);
  b.gc = &five.gc;
  CodeMeasure(&b);
  b.rect = grtest::R(2, 2, 2 + b.width, 2 + b.height);
  b.orientation = 5;
  ASSERT_EQ(CodeDraw(&b), 0);
  EXPECT_EQ(b.orientation, 0);
  EXPECT_EQ(five.Ascii(), upright.Ascii());
}

TEST_F(CodeMgrTest, DrawKeepsTextStyleAndClipOfTheContext) {
  Canvas canvas(300, 200);
  GrSetFont(&canvas.gc, 0x2005);
  GrSetTextSize(&canvas.gc, 7);
  GrTextStyle before;
  GrGetTextStyle(&canvas.gc, &before);
  CodeRequest r = Request(kCodeEan13, "4006381333931", 2, 40, kCodeFlagText);
  ASSERT_EQ(MeasureAndDraw(canvas, r, 1), 0);
  GrTextStyle after;
  GrGetTextStyle(&canvas.gc, &after);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(canvas.gc.clip.x0, kGrNoClip.x0);
  EXPECT_EQ(canvas.gc.clip.x1, kGrNoClip.x1);
}

TEST_F(CodeMgrTest, BarsAreMappedByOrientation) {
  // A bar one module (2 dots) wide, 3 high, at u = 2, v = 1 of the rectangle (10,10)-(30,20).
  struct Case {
    int orientation;
    GofRect expected;
  };
  const Case cases[] = {{0, grtest::R(12, 11, 14, 14)},
                        {1, grtest::R(26, 12, 29, 14)},
                        {2, grtest::R(26, 16, 28, 19)},
                        {3, grtest::R(11, 16, 14, 18)}};
  for (const Case& c : cases) {
    Canvas canvas(40, 40);
    CodeRequest r = Request(kCodeEan13, "", 2, 3);
    r.gc = &canvas.gc;
    r.rect = grtest::R(10, 10, 30, 20);
    r.orientation = static_cast<std::int16_t>(c.orientation);
    EXPECT_EQ(CodeDrawBar(&r, 2, 1, 3, 1), 0);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool in = x >= c.expected.x0 && x < c.expected.x1 && y >= c.expected.y0 && y < c.expected.y1;
        ASSERT_EQ(canvas.View().dot(x, y), in) << "o=" << c.orientation << " x=" << x << " y=" << y;
      }
    // Height 0 draws nothing.
    Canvas empty(40, 40);
    r.gc = &empty.gc;
    EXPECT_EQ(CodeDrawBar(&r, 2, 1, 0, 1), 0);
    EXPECT_TRUE(codetest::Blank(empty.View()));
  }
}

TEST_F(CodeMgrTest, SizeCheckSwapsSidesForTurnedSymbols) {
  CodeRequest r = Request(kCodeEan13, "", 1, 1);
  const GofRect wide = grtest::R(0, 0, 100, 40);
  EXPECT_EQ(CodeCheckSize(&r, 100, 40, &wide), 0);
  EXPECT_EQ(CodeCheckSize(&r, 101, 40, &wide), kCodeTooSmall);
  r.orientation = 1;
  EXPECT_EQ(CodeCheckSize(&r, 100, 40, &wide), kCodeTooSmall);
  EXPECT_EQ(CodeCheckSize(&r, 40, 100, &wide), 0);
}

}  // namespace
