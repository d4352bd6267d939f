#pragma once
// Label fields on the clipboard: the selection as the label's clipboard archive, and the
// fields of such an archive added to a label. The bytes may come from another program, so
// they are read only through the bounded archive reader.
#include <cstdint>
#include <span>
#include <vector>

namespace qel {

class CArchive;
class CLabel;

// The clipboard format of label fields.
inline constexpr char kLabelFieldsFormat[] = "Qelstudio";

// The selected fields as archive bytes; empty when nothing is selected or writing failed.
std::vector<std::uint8_t> CopySelectionBytes(CLabel& label);
// Adds and selects the fields of the bytes; false for bytes the reader refuses.
bool PasteSelectionBytes(CLabel& label, std::span<const std::uint8_t> bytes);

}  // namespace qel
