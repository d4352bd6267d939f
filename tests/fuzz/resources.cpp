// The engine's resource folder: the input's parts are "resource.inf", the files zgr99,
// icn1, rgn1 and fnt1, a text and the text field's attribute word. The engine starts on
// that folder and draws a label with a text field on character size 1, the logo 1 and the
// region 1.
#include "fuzz/EngineFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parts = fuzz::Parts(data, size, 7);
  parts.resize(7);
  fuzz::ClearFolder();
  fuzz::WriteFile("resource.inf", parts[0]);
  const char* names[] = {"zgr99", "icn1", "rgn1", "fnt1"};
  for (int i = 0; i < 4; ++i) fuzz::WriteFile(names[i], parts[1 + i]);
  const std::string text(parts[5]);
  fuzz::Engine engine;
  if (!engine.Label(240, 120)) return 0;
  const std::uint32_t attr = fuzz::Le32(parts[6]);
  LayField* t = engine.Field(kLaySimpleText, GofRect{0, 0, 240, 60}, attr, 0xFFFF, 1);
  if (t && LayFieldSetData(t, text.c_str(), 0, nullptr, nullptr) == kGofOk) engine.Draw(t);
  LayField* body = engine.Field(kLayText, GofRect{0, 60, 120, 120}, attr, 0xFFFF, 1);
  if (body && LayFieldSetData(body, text.c_str(), 0, nullptr, nullptr) == kGofOk) engine.Draw(body);
  LayField* logo = engine.Field(kLayLogo, GofRect{120, 60, 180, 120}, 0, 0, 0);
  if (logo && LayFieldSetData(logo, nullptr, 1, nullptr, nullptr) == kGofOk) engine.Draw(logo);
  LayField* region = engine.Field(kLayRegion, GofRect{180, 60, 240, 120}, 0, 0, 0);
  if (region && LayFieldSetData(region, nullptr, 1, nullptr, nullptr) == kGofOk) engine.Draw(region);
  engine.DrawLabel();
  return 0;
}
