#pragma once
// Decodes what our barcode modules drew with a real reader (zxing-cpp), so that the
// symbols are judged by a reader and not by our own idea of them. Link ZXing::ZXing.
#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8
#endif
#include <ZXing/ReadBarcode.h>

#include <string>

#include "support/Bitmap1.h"

namespace qeltest {

struct Decoded {
  bool ok = false;
  std::string format;  // reader's name of the symbology, e.g. "EAN-13"
  std::string text;   // content as the reader presents it (GS1 data with "(01)" style AIs etc.)
  std::string bytes;  // raw content bytes
  std::string symbology;  // the symbology identifier, "]C1" for GS1-128
};

inline Decoded DecodeBitmap(const Bitmap1View& bm, ZXing::BarcodeFormats formats = {},
                            int scale = 2, int margin = 12) {
  int w = 0, h = 0;
  auto grey = ToGrey(bm, scale, margin, w, h);
  ZXing::DecodeHints hints;
  hints.setFormats(formats);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  hints.setIsPure(false);
  auto result = ZXing::ReadBarcode({grey.data(), w, h, ZXing::ImageFormat::Lum}, hints);
  Decoded d;
  d.ok = result.isValid();
  d.format = ZXing::ToString(result.format());
  d.text = result.text();
  const auto& raw = result.bytes();
  d.bytes.assign(raw.begin(), raw.end());
  d.symbology = result.symbologyIdentifier();
  return d;
}

}  // namespace qeltest
