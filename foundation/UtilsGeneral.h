#pragma once
// Helpers that the dialogs, the label model and the project side share: grid snapping,
// bounds tests, the label-number ranges of the device families, the project's resource
// file name, splitting texts and shortening a text to a given width.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DeviceType.h"
#include "foundation/Geometry.h"

namespace qel {

class CUtilsGeneral {
 public:
  // Bits of CheckRectInBounds.
  enum : int { kBoundsNegative = 1, kBoundsTooWide = 2, kBoundsTooHigh = 4 };
  // Modes of CompactText: "..." takes the place of the last four characters, of the four
  // before the last slash or backslash, or of the first four.
  enum : int { kCompactEnd = 0, kCompactPath = 1, kCompactStart = 2 };

  // Width of a text in pixels as the window's font draws it.
  using TextWidthFn = std::function<std::int32_t(std::u16string_view)>;

  virtual ~CUtilsGeneral() = default;

  // Rounds both coordinates to the nearest multiple of grid (halves up; negative values go
  // toward 0), then limits them: y to minY, x to maxX, x to minX, y to maxY, in this order.
  // A grid below 1 leaves the point alone.
  static void SnapToGrid(Point& point, std::int32_t grid, std::int32_t minX, std::int32_t minY,
                         std::int32_t maxX, std::int32_t maxY);
  static void SnapRectToGrid(Rect& rect, std::int32_t grid, std::int32_t minX, std::int32_t minY,
                             std::int32_t maxX, std::int32_t maxY);
  // 0 when the rectangle fits into 0..maxX, 0..maxY; else the kBounds bits.
  static int CheckRectInBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                               std::int32_t maxX, std::int32_t maxY);

  // The label numbers the device family accepts; either out pointer may be null.
  static void GetLabelNumberRange(DeviceType deviceType, std::int32_t* first, std::int32_t* last);
  // number − first + 1, or number itself when that index would be below 1.
  static std::int32_t LabelNumberToIndex(DeviceType deviceType, std::int32_t number);
  static std::int32_t LabelIndexToNumber(DeviceType deviceType, std::int32_t index);

  // rscPath is projectPath with its extension replaced by ".rsc"; true when that file exists.
  static bool GetRscFileName(const std::u16string& projectPath, std::u16string& rscPath);

  // Cuts text at every occurrence of separator (case-sensitive) into list, the rest after the
  // last occurrence included even when empty; returns the number of pieces, 0 without a list.
  static int SplitString(const std::u16string& text, const std::u16string& separator,
                         std::vector<std::u16string>* list);

  // Shortens text until measure gives at most clientWidth − 6 (see kCompact modes). Without a
  // measure (no window) or for an empty text the result is empty.
  static std::u16string CompactText(const TextWidthFn& measure, std::int32_t clientWidth,
                                    const std::u16string& text, int mode);
};

}  // namespace qel
