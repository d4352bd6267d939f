// CodeDrawModules, the one transfer of a matrix symbol's modules, against a solid fill of
// each dark module on its own: random grids, module widths, orientations, places, clips and
// drawing states.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "GrFixture.h"
#include "engine/code/CodeMgr.h"
#include "engine/gr/GrFill.h"
#include "engine/gr/GrTextStyle.h"

namespace {

using grtest::Canvas;
using grtest::R;

int Uniform(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

struct Grid {
  int columns, rows, stride;
  std::vector<std::uint8_t> bits;
  bool Dark(int row, int col) const { return (bits[row * stride + col / 8] >> (7 - col % 8)) & 1; }
};

Grid RandomGrid(std::mt19937& rng) {
  Grid g{Uniform(rng, 1, 30), Uniform(rng, 1, 30), 0, {}};
  g.stride = (g.columns + 7) / 8 + Uniform(rng, 0, 2);
  g.bits.resize(static_cast<std::size_t>(g.stride) * g.rows);
  for (auto& b : g.bits) b = static_cast<std::uint8_t>(rng());
  return g;
}

TEST(CodeDrawModules, GivesTheDotsOfAFillPerDarkModule) {
  std::mt19937 rng(1508);
  for (int i = 0; i < 2000; ++i) {
    const Grid g = RandomGrid(rng);
    CodeRequest r{};
    r.moduleWidth = static_cast<std::uint16_t>(Uniform(rng, 1, 4));
    r.orientation = static_cast<std::int16_t>(Uniform(rng, 0, 3));
    const int u = Uniform(rng, 0, 6), v = Uniform(rng, 0, 6);
    const int along = u + g.columns * r.moduleWidth + Uniform(rng, 0, 6), across = v + g.rows * r.moduleWidth + Uniform(rng, 0, 6);
    const int x0 = Uniform(rng, -20, 60), y0 = Uniform(rng, -20, 60);
    r.rect = r.orientation & 1 ? R(x0, y0, x0 + across, y0 + along) : R(x0, y0, x0 + along, y0 + across);
    const GofRect clip = R(Uniform(rng, -5, 60), Uniform(rng, -5, 60), Uniform(rng, 40, 140), Uniform(rng, 40, 140));
    const auto mode = static_cast<std::int16_t>(Uniform(rng, 0, 7));
    const auto direction = static_cast<std::int16_t>(Uniform(rng, 0, 3));
    Canvas drawn(121, 97), filled(121, 97);
    for (std::size_t k = 0; k < drawn.device()->bitsSize; ++k) drawn.device()->bits[k] = static_cast<std::uint8_t>(rng());
    std::memcpy(filled.device()->bits, drawn.device()->bits, drawn.device()->bitsSize);
    for (Canvas* c : {&drawn, &filled}) {
      GrSetClip(&c->gc, &clip);
      GrSetRasterMode(&c->gc, mode);
      GrSetTextDirection(&c->gc, direction);
    }
    r.gc = &drawn.gc;
    ASSERT_EQ(CodeDrawModules(&r, g.bits.data(), g.stride, g.columns, g.rows, u, v), kGofOk);
    // The drawing state is as it was.
    EXPECT_EQ(drawn.gc.draw.rasterMode, mode);
    EXPECT_EQ(drawn.gc.textStyle.direction, direction);
    r.gc = &filled.gc;
    const int m = r.moduleWidth;
    for (int row = 0; row < g.rows; ++row)
      for (int col = 0; col < g.columns; ++col) {
        if (!g.Dark(row, col)) continue;
        const GofRect dst = CodeMapRect(&r, u + col * m, v + row * m, u + (col + 1) * m, v + (row + 1) * m);
        GrFillPattern(&filled.gc, &dst, RscRefNumber(kGrPatternBlack));
      }
    ASSERT_EQ(std::memcmp(drawn.device()->bits, filled.device()->bits, drawn.device()->bitsSize), 0)
        << "grid " << g.columns << "x" << g.rows << " m " << m << " orientation " << r.orientation << "\n"
        << drawn.Ascii() << "\n" << filled.Ascii();
  }
}

// With fills suppressed the modules draw nothing, as the fills would.
TEST(CodeDrawModules, SuppressedDrawingDrawsNothing) {
  Canvas canvas(40, 40);
  GrDrawState state{};
  GrGetDrawState(&canvas.gc, &state);
  state.suppressed = -1;
  GrSetDrawState(&canvas.gc, &state);
  const std::uint8_t bits[2] = {0xFF, 0xFF};
  CodeRequest r{};
  r.moduleWidth = 2;
  r.rect = R(0, 0, 40, 40);
  r.gc = &canvas.gc;
  ASSERT_EQ(CodeDrawModules(&r, bits, 1, 8, 2, 0, 0), kGofOk);
  EXPECT_EQ(canvas.Ascii().find('#'), std::string::npos);
}

}  // namespace
