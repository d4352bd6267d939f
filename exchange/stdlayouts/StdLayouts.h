#pragma once
// The catalogue of ready-made label layouts: 18 for the scale families (Qo, Fe2 and the
// three Tza editions, which differ in the fonts of their fields) and 14 in seven sizes for
// Vy labellers and label printers. A new label can start from one of them, and the whole
// catalogue can be written out as VyNet layout files for the devices' standard label sets.
// It lives above the label model because writing the files needs the VyNet writer.
#include <cstdint>
#include <memory>
#include <string>

#include "label/LayoutAttrs.h"

namespace qel {

class CLabel;

struct TYStdLayoutInfo {
  std::u16string name;
  std::int32_t number = 0;
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // dots
  DotsPerMetre resolution = 7500;
  int foreignCurrency = 0;  // 1: prints a second currency
};

class CStdLayouts {
 public:
  virtual ~CStdLayouts() = default;
  // 18 for the scale families, 14 for labellers and label printers, -1 for other types.
  virtual int GetCount(DeviceType type) const;
  // None for other types or an index out of range. Scale families ignore resolution and
  // variant; labellers take 8000 or else 7500 and the size variant 0 to 6.
  virtual std::unique_ptr<TYStdLayoutInfo> GetLayoutInfo(int index, DotsPerMetre resolution, int variant,
                                                         DeviceType type) const;
  // The table follows the label's DEVICE_TYPE; false without label or for another type.
  virtual bool ApplyLayout(CLabel* label, int index, DotsPerMetre resolution, int variant) const;
  // Labellers and label printers write "vy\steti%03d.txt" (98 files), every other type the
  // scale set in "qo", "tzachinese", "tzakorean" and "tzathai" (72 files). The number of
  // files written.
  virtual int WriteLayoutFiles(DeviceType type, const std::u16string& folder) const;
};

// The two built-in table sets; they add no operation.
class CStdLayoutsZq : public CStdLayouts {};
class CStdLayoutsAs : public CStdLayouts {};

// CLabel::ApplyStdLayout through a catalogue made for the call (installed with the VyNet
// exchange).
bool ApplyStdLayoutToLabel(CLabel& label, DotsPerMetre resolution, int index, int variant);

// The extra length in dots of a labeller size: the key's row of the size table and the
// variant's column; -1 for a variant outside 0 to 6, 0 for a key without row.
std::int32_t StdLayoutSizeLength(int key, int variant);

}  // namespace qel
