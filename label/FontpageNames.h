#pragma once
// CFontpageNames: the display names of the font-page choices a label offers. Ry terminals
// have a list of their own; every other device type shares the general one. The position in
// the list is the choice stored in CLayoutAttrs::FONTPAGE.
#include <string>
#include <vector>

#include "foundation/DeviceType.h"

namespace qel {

class CFontpageNames {
 public:
  CFontpageNames();
  virtual ~CFontpageNames() = default;

  virtual int GetCount(DeviceType deviceType) const;
  // An index at or past the end gives the last name, a negative one an empty text.
  virtual std::u16string GetName(int index, DeviceType deviceType) const;

 private:
  const std::vector<std::u16string>& ListFor(DeviceType deviceType) const;

  std::vector<std::u16string> general_;
  std::vector<std::u16string> ry_;
};

}  // namespace qel
