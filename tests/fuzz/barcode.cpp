// Barcode data through the code manager: 28 bytes of code data words (type, linear type,
// module width, bar height, ratio, flags, columns, correction, supplement, rows, dots per
// 10 mm, print-linear, rotation, field size), then parts: the data, the composite
// component, the plain text. The symbol is drawn in a label field.
#include "engine/lay/LayCodeData.h"
#include "fuzz/EngineFuzz.h"
#include "platform/ByteOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHead = 28;
  if (size < kHead) return 0;
  auto word = [data](int i) { return static_cast<std::int16_t>(plat::GetLe16(data + 2 * i)); };
  auto parts = fuzz::Parts(data + kHead, size - kHead, 3);
  parts.resize(3);
  const std::string content(parts[0]), composite(parts[1]), plain(parts[2]);
  LayCodeData code{};
  code.data = content.c_str();
  code.type = static_cast<std::int16_t>(word(0) % 20);
  code.linearType = static_cast<std::int16_t>(word(1) % 20);
  code.moduleWidth = static_cast<std::int16_t>(word(2) % 16);
  code.barHeight = static_cast<std::int16_t>(word(3) % 400);
  code.ratio = word(4);
  code.flags = plat::GetLe32(data + 10);
  code.columns = word(7);
  code.correction = word(8);
  code.upcSupplement = word(9);
  code.rows = word(10);
  code.dotsPer10mm = word(11);
  code.printLinear = data[24];
  code.plain = plain.empty() ? nullptr : plain.c_str();
  code.composite = composite.empty() ? nullptr : composite.c_str();
  code.dataLength = static_cast<std::uint16_t>(content.size());
  code.compositeLength = static_cast<std::uint16_t>(composite.size());
  const int rotation = data[25] & 3;
  const int w = 64 + data[26] * 2, h = 64 + data[27] * 2;

  fuzz::ClearFolder();
  fuzz::Engine engine;
  if (!engine.Label(w, h)) return 0;
  LayField* f = engine.Field(kLayCode, GofRect{0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)},
                             static_cast<std::uint32_t>(rotation), 0, 0);
  if (f && LayFieldSetData(f, nullptr, 0, &code, nullptr) == kGofOk) engine.Draw(f);
  return 0;
}
