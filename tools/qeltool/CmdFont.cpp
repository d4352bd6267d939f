// qeltool font: converts an installed TrueType family into a device font file, a Vy font
// through the Vy correlation table or, with --tza, a Tza font of an edition.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/TzaFont.h"
#include "devres/fonts/VyFont.h"
#include "foundation/Message.h"
#include "foundation/TextConv.h"
#include "tools/qeltool/QelTool.h"

namespace qeltool {
namespace {

constexpr const char* kUsage =
    "font FAMILY SIZE DPM OUT [--tza thai|korea|china] [--pages BITS] [--number N] [--source OUT.c]";

// A whole number in decimal or, after "0x", in hex; false for anything else.
bool ParseNumber(const char* text, long& value) {
  if (!text || !*text) return false;
  char* end = nullptr;
  value = std::strtol(text, &end, 0);
  return end && *end == '\0';
}

// Points, with at most one decimal ("10.5"), as tenths of a point.
bool ParsePoints(const char* text, int& tenths) {
  char* end = nullptr;
  const double points = std::strtod(text, &end);
  if (!end || *end != '\0' || points <= 0 || points > 1000) return false;
  tenths = static_cast<int>(points * 10 + 0.5);
  return tenths > 0;
}

std::unique_ptr<CTzaCorrelationTable> EditionTable(const std::string& edition) {
  if (edition == "thai") return std::make_unique<CThaiCorrelationTable>();
  if (edition == "korea") return std::make_unique<CHangulCorrelationTable>();
  if (edition == "china") return std::make_unique<CGB2312CorrelationTable>();
  return nullptr;
}

// The conversion's messages go to standard error; a character the face lacks is reported
// once, then the others stay empty without a word.
void ReportMessages() {
  qel::SetMessageHandler([](const qel::Message& m) {
    std::fprintf(stderr, "qeltool: %s\n", qel::Utf16ToUtf8(m.text).c_str());
    return (m.flags & qel::MB_TYPEMASK) == qel::MB_YESNO ? qel::IDNO : qel::IDOK;
  });
}

}  // namespace

int RunFont(int argc, char** argv) {
  if (argc < 4) return Usage(kUsage);
  const std::u16string family = qel::Utf8ToUtf16(argv[0]);
  int size = 0;
  long dotsPerMetre = 0;
  if (!ParsePoints(argv[1], size) || !ParseNumber(argv[2], dotsPerMetre) || dotsPerMetre < 1000 ||
      dotsPerMetre > 100000)
    return Usage(kUsage);
  const std::u16string out = qel::Utf8ToUtf16(argv[3]);
  std::string edition, source;
  long pages = 0, number = -1;
  for (int i = 4; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--tza") && hasValue) edition = argv[++i];
    else if (!std::strcmp(argv[i], "--pages") && hasValue && ParseNumber(argv[i + 1], pages) && pages >= 0 && pages <= 0x1F) ++i;
    else if (!std::strcmp(argv[i], "--number") && hasValue && ParseNumber(argv[i + 1], number) && number >= 0) ++i;
    else if (!std::strcmp(argv[i], "--source") && hasValue) source = argv[++i];
    else return Usage(kUsage);
  }
  LogicalFont face;
  face.faceName = family;
  face.weight = 400;
  ReportMessages();

  if (!edition.empty()) {
    std::unique_ptr<CTzaCorrelationTable> table = EditionTable(edition);
    if (!table || pages) return Usage(kUsage);
    CTzaFont font;
    if (!font.CreateGdiFont(face, size, static_cast<int>(dotsPerMetre)))
      return Fail("font \"" + std::string(argv[0]) + "\" is not installed");
    font.SetName(family);
    table->Fill();
    try {
      if (!font.BuildFromCharacters(table.get(), nullptr)) return Fail("the font cannot be built");
    } catch (const std::exception& e) {
      return Fail(e.what());
    }
    font.SetNameAndId(family, number < 0 ? 1 : static_cast<int>(number), false);
    if (!font.WriteBinary(out)) return Fail("cannot write " + std::string(argv[3]));
    if (!source.empty() && !font.WriteSource(qel::Utf8ToUtf16(source))) return Fail("cannot write " + source);
    std::printf("%s: Tza font %s, %zu glyphs, %u bytes, font number 0x%04x\n", argv[3], edition.c_str(),
                font.GetGlyphTable()->GetRecords().size(), font.GetFileSize(), font.GetHeader()->GetNumberWord());
    return kExitOk;
  }

  if (number < 0) number = 60;
  if (number < 60 || number > 78) return Usage(kUsage);
  CVyFont font;
  if (!font.CreateGdiFont(face, size, static_cast<int>(dotsPerMetre)))
    return Fail("font \"" + std::string(argv[0]) + "\" is not installed");
  font.SetName(family);
  font.SetFontNumber(static_cast<int>(number));
  CHalvornCorrelationTable table(1);
  table.Fill();
  const std::uint32_t result = font.ConvertFromTrueType(&table, false, 0, 0xFFFF, static_cast<std::uint32_t>(pages), nullptr);
  if (result != 0) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", result);
    return Fail(std::string("the conversion failed (") + code + ")");
  }
  if (!font.WriteBinary(out)) return Fail("cannot write " + std::string(argv[3]));
  if (!source.empty() && !font.WriteSource(qel::Utf8ToUtf16(source))) return Fail("cannot write " + source);
  std::printf("%s: Vy font, positions %d to %d, %u bytes, font number 0x%04x\n", argv[3], font.GetFirstCode(),
              font.GetHeader()->Word(kVyLastCode), font.GetFileSize(), static_cast<unsigned>(font.GetFontNumber()) & 0xFFFF);
  return kExitOk;
}

}  // namespace qeltool
