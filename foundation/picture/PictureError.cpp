#include "foundation/picture/PictureError.h"

#include <iterator>

#include "foundation/Translation.h"

namespace qel {

namespace {

struct ErrorText {
  PictureError error;
  const char16_t* text;
};

constexpr ErrorText kTexts[] = {
    {PictureError::kNone, u""},
    {PictureError::kCannotRead, QEL_N_(u"Die Bilddatei kann nicht gelesen werden.")},
    {PictureError::kFileTooLarge, QEL_N_(u"Die Bilddatei ist zu groß.")},
    {PictureError::kUnknownFormat, QEL_N_(u"Unbekanntes Bildformat.")},
    {PictureError::kWmfNotSupported, QEL_N_(u"WMF-Bilder werden nicht unterstützt.")},
    {PictureError::kTruncated, QEL_N_(u"Die Bilddatei ist abgeschnitten.")},
    {PictureError::kDamaged, QEL_N_(u"Die Bilddatei ist beschädigt.")},
    {PictureError::kUnsupportedVariant, QEL_N_(u"Diese Form des Bildformats wird nicht unterstützt.")},
    {PictureError::kTooWide, QEL_N_(u"Das Bild ist zu breit.")},
    {PictureError::kTooHigh, QEL_N_(u"Das Bild ist zu hoch.")},
    {PictureError::kNoPixels, QEL_N_(u"Das Bild hat keine Pixel.")},
    {PictureError::kTooLargeForMemory, QEL_N_(u"Das Bild ist zu groß für den Arbeitsspeicher.")},
    {PictureError::kNoPicture, QEL_N_(u"Kein Bild geladen.")},
    {PictureError::kBadSize, QEL_N_(u"Ungültige Bildgröße.")},
    {PictureError::kBadDitherMethod, QEL_N_(u"Unbekanntes Dither-Verfahren.")},
};

}  // namespace

std::u16string PictureErrorText(PictureError error) {
  for (const ErrorText& e : kTexts)
    if (e.error == error) return QelTr(e.text);
  return u"?";
}

}  // namespace qel
