/*
 * Copy and paste both go through the label's CopySelection; the archive decides the direction. One
 * made empty collects bytes, one made over given bytes supplies them to the label.
 */
#include "app/LabelClipboard.h"

#include "foundation/Archive.h"
#include "label/Label.h"

namespace qel {

namespace {

bool Archive(CLabel& label, CArchive& archive) { return label.CopySelection(archive) && archive.IsOk(); }

}  // namespace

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
