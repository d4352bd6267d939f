#pragma once
// The picture of the pre-printed label stock that the view shows behind the fields. Its path
// comes from label files and label XML of unknown origin, so it is read with care: only a
// regular file (no device, pipe or folder) and only up to a size a label picture can have.
#include <cstdint>
#include <string>

namespace qel {

inline constexpr std::uint64_t kMaxDecorativeLabelBytes = 32u << 20;

enum class DecorativeLabelRead { kOk, kNoPath, kNotFound, kNotRegularFile, kTooLarge, kUnreadable };

// The file's bytes; bytes is left empty unless the result is kOk.
DecorativeLabelRead ReadDecorativeLabelFile(const std::u16string& path, std::string& bytes);

}  // namespace qel
