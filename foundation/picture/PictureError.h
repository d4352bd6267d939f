#pragma once
// Why the picture kit refused a file or an operation. The texts are the kit's own: the
// dialog shows them as they are.
#include <string>

namespace qel {

enum class PictureError {
  kNone = 0,
  kCannotRead,         // the file cannot be opened or read
  kFileTooLarge,       // the file is larger than the kit reads at all
  kUnknownFormat,      // none of the formats the kit knows
  kWmfNotSupported,    // a Windows metafile: recognised, not drawn
  kTruncated,          // the data end before the picture does
  kDamaged,            // a header or a value that cannot be right
  kUnsupportedVariant, // a valid file in a form of its format the kit does not decode
  kTooWide,            // more than 65535 pixels (or the limit set) across
  kTooHigh,            // more than 65535 pixels (or the limit set) down
  kNoPixels,           // a width or height of 0
  kTooLargeForMemory,  // the decoded picture would pass the memory limit
  kNoPicture,          // an operation on a picture that holds none
  kBadSize,            // a target size of 0 or less, or above the limits
  kBadDitherMethod,    // a dither method outside 0 to 7
};

// German text of the error, without the format's name.
std::u16string PictureErrorText(PictureError error);

}  // namespace qel
