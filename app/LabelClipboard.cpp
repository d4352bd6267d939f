#include "app/LabelClipboard.h"

#include <concepts>

#include "foundation/Archive.h"
#include "label/Label.h"

namespace qel {

namespace {

// The label's own archive operation, where the label model has it.
template <class Label>
bool LabelArchiver(Label& label, CArchive& archive) {
  if constexpr (requires { { label.CopySelection(archive) } -> std::convertible_to<bool>; }) {
    return label.CopySelection(archive) && archive.IsOk();
  } else if constexpr (requires { label.CopySelection(archive); }) {
    label.CopySelection(archive);
    return archive.IsOk();
  } else {
    return false;
  }
}

template <class Label>
constexpr bool kLabelArchives = requires(Label& l, CArchive& a) { l.CopySelection(a); };

SelectionArchiver g_archiver = nullptr;

bool Archive(CLabel& label, CArchive& archive) {
  return g_archiver ? g_archiver(label, archive) : LabelArchiver<CLabel>(label, archive);
}

}  // namespace

void SetSelectionArchiver(SelectionArchiver archiver) { g_archiver = archiver; }

bool CanArchiveSelection() { return g_archiver || kLabelArchives<CLabel>; }

std::vector<std::uint8_t> CopySelectionBytes(CLabel& label) {
  if (!label.GetFirstSelectedField()) return {};
  CArchive archive;
  if (!Archive(label, archive)) return {};
  return archive.TakeBuffer();
}

bool PasteSelectionBytes(CLabel& label, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return false;
  CArchive archive(bytes);
  return Archive(label, archive);
}

}  // namespace qel
