// The character-generator table (28-byte character-size records, as the designer writes it
// into the resource folder and the engine reads it): kept and reloaded by the table, then
// every record drawn with by a text field of a label on the table, in a fixture font that
// the records may name (0x2005).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "devres/folder/GofZgr.h"
#include "engine/font/FontRegistry.h"
#include "fuzz/EngineFuzz.h"
#include "fuzz/QelFuzz.h"
#include "support/FixtureFonts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  const auto count = static_cast<std::int16_t>(size / qel::kZgrRecordBytes > 16 ? 16 : size / qel::kZgrRecordBytes);
  if (count == 0) return 0;
  {
    std::vector<qel::TYZgrRecord> defaults(static_cast<std::size_t>(count));
    qel::CGofZgr table(defaults.data(), count, fuzz::Path16(fuzz::Folder()));
    for (int i = 0; i < count; ++i) table.SetRecord(i + 1, data + i * qel::kZgrRecordBytes);
    if (table.Reload() && std::memcmp(table.GetRecords(), data, count * qel::kZgrRecordBytes) != 0) std::abort();
  }
  static const qeltest::Bytes font = qeltest::BuildPixelFont(qeltest::DigitLetterSpec());
  fuzz::Engine engine;
  FontRegister(0, 1, nullptr, font.data(), font.size());
  LayLabel* label = nullptr;
  LayCreateRequest req{};
  req.rect = GofRect{0, 0, 160, 80};
  req.zgr = data;
  req.zgrCount = static_cast<std::uint16_t>(count);
  if (LayCreate(&req, &label) != kGofOk) return 0;
  for (int n = 1; n <= count; ++n) {
    LayFieldRequest fr{label, kLaySimpleText, 0xFFFF, static_cast<std::uint16_t>(n), GofRect{0, 0, 160, 80},
                       static_cast<std::uint32_t>(n & 3), 0};
    LayField* f = nullptr;
    if (LayFieldCreate(&fr, &f) != kGofOk) continue;
    if (LayFieldSetData(f, n % 2 ? "AB01" : "801BA", 0, nullptr, nullptr) == kGofOk) {
      LayFieldInvalidate(f);
      LayFieldDraw(f);
    }
  }
  LayDelete(label);
  return 0;
}
