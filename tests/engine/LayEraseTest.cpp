// The draw sequence erases a field only where its drawing will not set the dots anyway.
// Judged against erasing the whole field rectangle first and drawing without the erase:
// random fields of every simple kind, frames, fills, insets, rotations, clipping and raster
// modes, with drawing that succeeds and drawing that fails, over random dots.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <vector>

#include "LayFixture.h"
#include "engine/font/FontRegistry.h"
#include "engine/gr/GrFill.h"
#include "engine/lay/LayCodeData.h"
#include "engine/lay/LayField.h"
#include "engine/lay/LayLabel.h"
#include "support/FixtureFonts.h"

namespace {

using laytest::R;

constexpr int kW = 120, kH = 90;

int Uniform(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Attribute bits the draw reads: rotation, inset, adjustment, frames, fills, text clipping,
// the per-kind style bits and CLIP.
std::uint32_t RandomAttr(std::mt19937& rng) {
  std::uint32_t a = static_cast<std::uint32_t>(rng()) & (kLayAttrRotation | kLayAttrInset0 | kLayAttrInset1 |
                                                        kLayAttrAdjustH | kLayAttrAdjustV | kLayAttrTClip |
                                                        (0x3Fu << 24));
  const int frame = Uniform(rng, 0, 7);
  if (frame & 1) a |= kLayAttrFrame0;
  if (frame & 2) a |= kLayAttrFrame1;
  if (frame & 4) a |= kLayAttrFrame2;
  if (Uniform(rng, 0, 2) == 0) {
    const int fill = Uniform(rng, 0, 7);
    if (fill & 1) a |= kLayAttrFill0;
    if (fill & 2) a |= kLayAttrFill1;
    if (fill & 4) a |= kLayAttrFill2;
  }
  if (Uniform(rng, 0, 3) == 0) a |= kLayAttrClip;
  return a;
}

// An ICON of w x h random dots, or one cut short of its rows (drawing it fails).
std::vector<std::uint8_t> RandomLogo(std::mt19937& rng, int w, int h, bool damaged) {
  const int row = (w + 15) / 16 * 2;
  std::vector<std::uint8_t> d(4 + static_cast<std::size_t>(row) * h);
  d[0] = static_cast<std::uint8_t>(w >> 8), d[1] = static_cast<std::uint8_t>(w);
  d[2] = static_cast<std::uint8_t>(h >> 8), d[3] = static_cast<std::uint8_t>(h);
  for (std::size_t i = 4; i < d.size(); ++i) d[i] = static_cast<std::uint8_t>(rng());
  if (damaged) d.pop_back();
  return d;
}

class LayErase : public laytest::LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    font_ = qeltest::BuildPixelFont(qeltest::DigitLetterSpec());
    ASSERT_EQ(FontRegister(0, 1, nullptr, font_.data(), font_.size()), kGofOk);
    Label(kW, kH);
  }

  std::uint8_t* Bits() { return label_->gc.device->bits; }
  std::size_t Bytes() const { return label_->gc.device->bitsSize; }

  // A random field with its content; logo keeps the logo's bytes alive.
  LayField* RandomField(std::mt19937& rng, std::vector<std::uint8_t>& logo, std::ostringstream& what) {
    static const int kKinds[] = {kLayLine, kLayRect, kLayLogo, kLaySimpleText, kLayText, kLayCode};
    const int kind = kKinds[Uniform(rng, 0, 5)];
    const int x0 = Uniform(rng, -6, kW - 10), y0 = Uniform(rng, -6, kH - 10);
    GofRect r = R(x0, y0, x0 + Uniform(rng, 1, 70), y0 + Uniform(rng, 1, 50));
    const std::uint32_t attr = RandomAttr(rng);
    const int size = kind == kLayLine || kind == kLayRect ? Uniform(rng, 0, 6) : 5;
    const int font = kind == kLayLine || kind == kLayRect ? Uniform(rng, 0, 7) : 0x2005;
    if (kind == kLayLogo && Uniform(rng, 0, 1)) {
      // A field of the logo's own size, so that the logo is placed upright unscaled.
      const int w = Uniform(rng, 1, 40), h = Uniform(rng, 1, 30);
      logo = RandomLogo(rng, w, h, Uniform(rng, 0, 5) == 0);
      r = R(x0, y0, x0 + w, y0 + h);
    } else if (kind == kLayLogo) {
      logo = RandomLogo(rng, Uniform(rng, 1, 40), Uniform(rng, 1, 30), Uniform(rng, 0, 5) == 0);
    }
    LayFieldRequest fr{label_, static_cast<std::uint16_t>(kind), static_cast<std::uint16_t>(size),
                       static_cast<std::uint16_t>(font), r, attr, static_cast<std::uint16_t>(Uniform(rng, 0, 8))};
    LayField* f = nullptr;
    EXPECT_EQ(LayFieldCreate(&fr, &f), kGofOk);
    if (kind == kLayLogo) LayFieldSetContent(f, RscRefAddress(logo.data()), logo.size());
    if (kind == kLaySimpleText || kind == kLayText) LayFieldSetData(f, Uniform(rng, 0, 1) ? "AB018" : "AB\n01 8A BB 18 0A", 0, nullptr, nullptr);
    if (kind == kLayCode) {
      static char data[] = "4006381333931";
      LayCodeData cd{};
      cd.data = data;
      cd.type = 0;  // EAN-13
      cd.moduleWidth = 1;
      cd.barHeight = static_cast<std::uint16_t>(Uniform(rng, 10, 40));
      cd.flags = static_cast<std::uint32_t>(Uniform(rng, 0, 1)) * 0x2000 | 0x200;
      LayFieldSetData(f, nullptr, 0, &cd, nullptr);
    }
    what << "kind " << kind << " rect (" << r.x0 << "," << r.y0 << "," << r.x1 << "," << r.y1 << ") attr 0x" << std::hex
         << attr << std::dec << " size " << size << " font " << font;
    return f;
  }

  GofError DrawBothWays(LayField* f, const std::vector<std::uint8_t>& dots, const std::string& what);

  qeltest::Bytes font_;
};

// Draws f over dots twice: as the draw sequence does, and after erasing the whole field
// rectangle (unless the field has no inner area and draws nothing at all) with the erase
// of the sequence turned off. Gives the draw's result; both drawings must agree.
GofError LayErase::DrawBothWays(LayField* f, const std::vector<std::uint8_t>& dots, const std::string& what) {
  GrSavedState before{};
  GrSaveState(&label_->gc, &before);
  std::memcpy(Bits(), dots.data(), dots.size());
  const GofError drawn = Draw(f);
  const std::vector<std::uint8_t> planned(Bits(), Bits() + Bytes());

  GrRestoreState(&label_->gc, &before);
  std::memcpy(Bits(), dots.data(), dots.size());
  LayFieldGeometry g{};
  LayFieldGetGeometry(f, &g);
  if (g.inner.x1 > g.inner.x0 && g.inner.y1 > g.inner.y0) GrClearRect(&label_->gc, &f->rect);
  const std::uint32_t attr = f->attr;
  LayFieldSetAttrBits(f, kLayAttrClear | kLayAttrFClear, kLayAttrClear);
  EXPECT_EQ(Draw(f), drawn) << what;
  EXPECT_EQ(std::memcmp(planned.data(), Bits(), Bytes()), 0) << what << " drawn " << drawn;
  LayFieldSetAttrBits(f, ~0u, attr);
  GrRestoreState(&label_->gc, &before);
  return drawn;
}

std::vector<std::uint8_t> RandomDots(std::mt19937& rng, std::size_t n) {
  std::vector<std::uint8_t> dots(n);
  for (auto& b : dots) b = static_cast<std::uint8_t>(rng());
  return dots;
}

TEST_F(LayErase, GivesTheDotsOfErasingTheWholeField) {
  std::mt19937 rng(5005);
  int failed = 0;
  for (int i = 0; i < 6000 && !HasFailure(); ++i) {
    std::vector<std::uint8_t> logo;
    std::ostringstream what;
    LayField* f = RandomField(rng, logo, what);
    // The drawing state the field finds: sometimes with fills suppressed, sometimes in XOR.
    GrDrawState state{};
    GrGetDrawState(&label_->gc, &state);
    state.rasterMode = static_cast<std::int16_t>(Uniform(rng, 0, 7));
    state.suppressed = static_cast<std::int16_t>(Uniform(rng, 0, 4) == 0 ? -1 : 0);
    GrSetDrawState(&label_->gc, &state);
    if (Uniform(rng, 0, 3) == 0) LayFieldSetAttrBits(f, kLayAttrFClear, kLayAttrFClear);
    failed += DrawBothWays(f, RandomDots(rng, Bytes()), what.str()) != kGofOk;
    LayFieldDelete(f);
  }
  EXPECT_GT(failed, 100);  // failing draws are among the cases
}

// An unclipped paragraph that runs past its right edge into the frame and then stops at the
// bottom (4201): the frame is not drawn, and what the text drew over the frame's place stays.
TEST_F(LayErase, FailingTextKeepsWhatItDrewWhereTheFrameWouldBe) {
  std::mt19937 rng(7);
  const std::uint32_t attr = kLayAttrFrame1 | kLayAttrInset0 | kLayAttrClip | kLayAttrTClip;
  LayField* f = Field(kLayText, R(10, 10, 40, 26), attr, 5, 0x2005);
  LayFieldSetData(f, "AB018AB018AB018\nAB\nAB\nAB", 0, nullptr, nullptr);
  EXPECT_EQ(DrawBothWays(f, RandomDots(rng, Bytes()), "paragraph"), kGofTextTooWide);
  std::vector<std::uint8_t> clear(Bytes(), 0);
  EXPECT_EQ(DrawBothWays(f, clear, "paragraph on paper"), kGofTextTooWide);
  // It did reach the frame's right band (x 39): drawn dots lie there.
  bool inBand = false;
  for (int y = 10; y < 26; ++y) inBand |= View().dot(39, y);
  EXPECT_TRUE(inBand) << Ascii();
}

}  // namespace
