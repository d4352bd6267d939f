#pragma once
// The label file "*.lay": the magic "KAXI", the version of the program that wrote it, the
// label attributes in the form of that version, the decorative-label file (from version 200)
// and the visible fields from the top layer down, each as its variable, its rectangle, its
// 24 attributes and its kind's content. CLabel reads and writes it (Serialize, SaveFile,
// LoadFile in label/Label.h); these are the pieces others need without a label.
#include <cstdint>
#include <span>
#include <string>

#include "foundation/ProgramVersion.h"
#include "label/LayoutAttrs.h"

namespace qel {

class CArchive;
class CLabel;

inline constexpr char16_t kLabelArchiveMagic[] = u"KAXI";
// What this program writes: major x 100 + minor.
inline constexpr std::int32_t kLabelArchiveVersion = kVersionMajor * 100 + kVersionMinor;
// Newer files are not read.
inline constexpr std::int32_t kLabelArchiveMaxVersion = 1000;
// From here on the decorative-label file follows the attributes.
inline constexpr std::int32_t kLabelArchiveDecorativeVersion = 200;
// The fewest bytes a field record takes: variable, rectangle and attributes.
inline constexpr std::size_t kLabelArchiveMinFieldBytes = 4 + 4 * 4 + 24 * 4;

enum class LabelArchiveRead {
  kRead,
  kNotALabel,  // another first string
  kTooNew,     // a version beyond kLabelArchiveMaxVersion
  kDamaged,    // the bytes end inside the record or hold what no writer produces
};

struct LabelArchiveHeader {
  std::int32_t version = 0;
  CLayoutAttrs attrs;
  std::u16string decorativeFile;
};

// The items before the field count; header is filled only when the result is kRead.
LabelArchiveRead ReadLabelArchiveHeader(CArchive& archive, LabelArchiveHeader& header);
// Whether the bytes start as a label file does: the magic in either string form.
bool IsLabelArchive(std::span<const std::uint8_t> bytes);

// CLabel::LoadFile for a file taken into a project: one that holds no label (empty, another
// first string, a later program's) is reported as a damaged file and refused, where LoadFile
// leaves the label as it was and says nothing.
bool ImportLabelFile(CLabel& label, const std::u16string& path);

}  // namespace qel
