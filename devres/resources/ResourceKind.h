#pragma once
// Kinds and unique ids of the project resources a combination holds.
#include <cstdint>

using ResourceKind = uint16_t;
inline constexpr ResourceKind kResourceAny = 0xF000;  // a filter of the list operations, never a resource
inline constexpr ResourceKind kResourceDevice = 0xF002;
inline constexpr ResourceKind kResourceLabel = 0xF003;
inline constexpr ResourceKind kResourceLogo = 0xF004;
inline constexpr ResourceKind kResourceFont = 0xF005;
inline constexpr ResourceKind kResourceCode = 0xF006;

// (kind << 16) | low 16 bits of the number: logo 12 is 0xF004000C, a logo without a
// number yet (-1) is 0xF004FFFF.
using ResourceUid = uint32_t;
constexpr ResourceUid MakeResourceUid(ResourceKind kind, int32_t number) {
  return (ResourceUid(kind) << 16) | (static_cast<uint32_t>(number) & 0xFFFFu);
}
