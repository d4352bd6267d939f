#include "foundation/picture/PictureError.h"

#include <iterator>

namespace qel {

namespace {

struct ErrorText {
  PictureError error;
  const char16_t* text;
};

constexpr ErrorText kTexts[] = {
    {PictureError::kNone, u""},
    {PictureError::kCannotRead, u"Die Bilddatei kann nicht gelesen werden."},
    {PictureError::kFileTooLarge, u"Die Bilddatei ist zu groß."},
    {PictureError::kUnknownFormat, u"Unbekanntes Bildformat."},
    {PictureError::kWmfNotSupported, u"WMF-Bilder werden nicht unterstützt."},
    {PictureError::kTruncated, u"Die Bilddatei ist abgeschnitten."},
    {PictureError::kDamaged, u"Die Bilddatei ist beschädigt."},
    {PictureError::kUnsupportedVariant, u"Diese Form des Bildformats wird nicht unterstützt."},
    {PictureError::kTooWide, u"Das Bild ist zu breit."},
    {PictureError::kTooHigh, u"Das Bild ist zu hoch."},
    {PictureError::kNoPixels, u"Das Bild hat keine Pixel."},
    {PictureError::kTooLargeForMemory, u"Das Bild ist zu groß für den Arbeitsspeicher."},
    {PictureError::kNoPicture, u"Kein Bild geladen."},
    {PictureError::kBadSize, u"Ungültige Bildgröße."},
    {PictureError::kBadDitherMethod, u"Unbekanntes Dither-Verfahren."},
};

}  // namespace

std::u16string PictureErrorText(PictureError error) {
  for (const ErrorText& e : kTexts)
    if (e.error == error) return e.text;
  return u"?";
}

}  // namespace qel
