// Device font files: read as a Vy font image, through the glyph reader (header words and
// every glyph position) and for the name and number of their header; a font that loads is
// written as a device font file again.
#include <string>

#include "devres/fonts/DeviceFontGlyphReader.h"
#include "devres/fonts/VyFont.h"
#include "fuzz/QelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  fuzz::ClearFolder();
  const std::string path = fuzz::WriteFile("font.fnt", data, size);
  CVyFont font;
  std::u16string name;
  std::uint16_t number = 0;
  font.ReadFileHeader(fuzz::Path16(path), name, number);
  if (font.LoadFromBuffer(data, static_cast<std::uint32_t>(size))) {
    font.GetFileSize();
    font.WriteBinary(fuzz::Path16(fuzz::PathOf("again.fnt")));
  }
  glyphreader::FontReaderState state;
  if (glyphreader::FontRead(state, path.c_str()) == 0) {
    for (std::uint32_t code = state.firstCode; code <= state.lastCode + 1u && code < state.firstCode + 300u; ++code) {
      glyphreader::FontGlyphLocation where;
      glyphreader::FontChrGet(state, static_cast<std::uint16_t>(code), where);
    }
    glyphreader::FontChrCopy(state, state.firstCode, 0x41);
    glyphreader::FontGlyphTableClear(0x41);
  }
  return 0;
}
