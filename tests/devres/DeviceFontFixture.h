#pragma once
// Helpers for the device font tests: converted DejaVu faces, FreeType's own rendering placed
// as the engine places glyphs, and the system compiler run on generated C text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FreeTypeGlyphs.h"
#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/VyFont.h"
#include "foundation/ProgressControl.h"
#include "platform/Process.h"

namespace fonttest {

using Dots = std::set<std::pair<int, int>>;

// Big-endian numbers of a file image, range-checked.
inline std::uint16_t Be16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) << 8 | b.at(at + 1));
}
inline std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(Be16(b, at)) << 16 | Be16(b, at + 2);
}

inline LogicalFont Face(const char16_t* name) {
  LogicalFont lf;
  lf.faceName = name;
  lf.weight = 400;
  return lf;
}

struct Progress : qel::CRangeProgressControl {
  int lower = -1, upper = -1, pos = -1, step = -1, moved = 0, calls = 0;
  void SetRange(int l, int u) override { lower = l, upper = u; }
  void SetPos(int p) override { pos = p; }
  void SetStep(int s) override { step = s; }
  void StepIt() override {
    ++calls;
    moved += step;
  }
};

struct ConvertOptions {
  const char16_t* face = u"DejaVu Sans";
  int size = 100;  // tenths of a point
  int dotsPerMetre = 8000;
  std::uint32_t pageBits = 0;
  int number = 60;
  bool longVectors = false;
  bool wordTables = false;
  int vectorMode = 0;
  int vectorThreshold = 0;
  bool compatibility = false;
  std::uint16_t first = 0, last = 0xFFFF;
};

// A Vy font converted from an installed face through the Vy correlation table.
inline std::unique_ptr<CVyFont> Convert(const ConvertOptions& o, std::uint32_t* result = nullptr,
                                        qel::CRangeProgressControl* progress = nullptr) {
  auto font = std::make_unique<CVyFont>();
  EXPECT_TRUE(font->CreateGdiFont(Face(o.face), o.size, o.dotsPerMetre));
  font->SetName(u"DejaVu");
  font->SetFontNumber(o.number);
  font->SetTableOptions(o.longVectors, o.wordTables);
  font->SetVectorMode(o.vectorMode, o.vectorThreshold);
  CHalvornCorrelationTable table(1);
  table.Fill();
  const std::uint32_t r = font->ConvertFromTrueType(&table, o.compatibility, o.first, o.last, o.pageBits, progress);
  if (result) *result = r;
  else EXPECT_EQ(r, 0u);
  return font;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// Compiles a C program with the system compiler (a child process, no shell) and runs it with
// one argument; true when both succeed.
inline bool CompileAndRun(const std::string& source, const std::string& program, const std::string& argument) {
  const pid_t cc = plat::StartProcess("gcc", {"-std=c99", "-Wall", "-Werror", "-o", program, source});
  if (cc < 0 || plat::WaitProcess(cc) != 0) return false;
  const pid_t run = plat::StartProcess(program, {argument});
  return run >= 0 && plat::WaitProcess(run) == 0;
}

// A program that writes the bytes of the array `name` to the file named by its argument.
inline std::string ArrayWriter(const std::string& before, const std::string& name, const std::string& after) {
  std::ostringstream s;
  s << "#include <stdio.h>\n" << before << "\nint main(int argc, char** argv) {\n"
    << "  FILE* f;\n  if (argc != 2) return 2;\n  f = fopen(argv[1], \"wb\");\n"
    << "  if (!f) return 3;\n  if (fwrite(" << name << ", 1, sizeof " << name << ", f) != sizeof " << name
    << ") return 4;\n  return fclose(f) == 0 ? 0 : 5;\n}\n" << after;
  return s.str();
}

// FreeType's glyph as dots with its top left at (x, y).
inline void PlaceReference(const devrestest::ReferenceGlyph& g, int x, int y, Dots& dots) {
  for (std::size_t r = 0; r < g.rows.size(); ++r)
    for (std::size_t c = 0; c < g.rows[r].size(); ++c)
      if (g.rows[r][c] == '#') dots.insert({x + static_cast<int>(c), y + static_cast<int>(r)});
}

}  // namespace fonttest
