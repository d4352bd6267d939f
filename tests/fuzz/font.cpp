// A device font file (pixel strike or Unicode font): the input's parts are the font file, a
// text and a style word. The font is registered as number 77, then the text is drawn in
// it in a simple text field and a text field, upright and turned.
#include <vector>

#include "engine/font/FontRegistry.h"
#include "fuzz/EngineFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parts = fuzz::Parts(data, size, 3);
  parts.resize(3);
  // Unicode font data are read in place: they must outlive the registration.
  const std::vector<std::uint8_t> file(parts[0].begin(), parts[0].end());
  const std::string text(parts[1]);
  const std::uint32_t style = fuzz::Le32(parts[2]);
  fuzz::ClearFolder();
  fuzz::Engine engine;
  if (FontRegister(77, 1, nullptr, file.data(), file.size()) != kGofOk) return 0;
  if (!engine.Label(200, 100)) return 0;
  const auto height = static_cast<std::uint16_t>(1 + (style >> 16) % 40);
  LayField* simple = engine.Field(kLaySimpleText, GofRect{0, 0, 200, 50}, style & 0xFFFF, height, 77);
  if (simple && LayFieldSetData(simple, text.c_str(), 0, nullptr, nullptr) == kGofOk) engine.Draw(simple);
  LayField* body = engine.Field(kLayText, GofRect{0, 50, 200, 100}, (style & 0xFFFC) | 1, height, 77);
  if (body && LayFieldSetData(body, text.c_str(), 0, nullptr, nullptr) == kGofOk) engine.Draw(body);
  return 0;
}
