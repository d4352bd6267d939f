#pragma once
// The records of the four Qo device tables as their text lines carry them: ETST (one label),
// FOST (one field of a label), LOST (one logo chunk) and REST. Fields keep the widths of the
// device tables: 16-bit unless marked, byte buffers zero-filled.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qel {

// How names and field texts travel: as device character codes in the short buffers, or as
// UTF-8 in the long ones.
enum class TableTextForm : int {
  kDeviceCode = 0,
  kUtf8 = 1,
};

// One label.
struct TYetst {
  virtual ~TYetst() = default;

  static constexpr std::size_t kNameDeviceSize = 21;
  static constexpr std::size_t kNameUtf8Size = 61;

  std::int16_t recordFlag = 0;
  std::int16_t labelNumber = 1;
  std::int16_t fieldLabelNumber = 1;  // the label number of this label's FOST records
  // Two constants (1, 4), then the label rectangle in dots x0, y0, x1, y1.
  std::array<std::uint16_t, 6> coords{1, 4, 0, 0, 0, 0};
  std::uint32_t attrWord = 0x1000000;  // the low bits carry the rotation
  std::int16_t gap = 7;                // between labels, in dots
  std::uint16_t labelFlags = 0;        // bit 0 reversion mode, bit 1 8000 dots per metre
  std::uint16_t labelWidth = 0;        // dots
  std::uint16_t formFeed = 0;          // dots
  std::array<std::uint8_t, kNameDeviceSize> nameDevice{};
  std::array<std::uint8_t, kNameUtf8Size> nameUtf8{};
};

// One field of a label.
struct TYfost {
  virtual ~TYfost() = default;

  static constexpr std::size_t kTextDeviceSize = 501;
  static constexpr std::size_t kTextUtf8Size = 1501;

  std::int16_t recordFlag = 0;
  std::int16_t labelNumber = 1;
  std::int16_t sequenceNumber = 1;  // 1 for the first field of a label
  std::uint32_t fieldKey = 0;       // LayFieldKind << 16 | VariableId
  std::array<std::uint16_t, 4> rect{};  // x0, y0, x1, y1 in dots
  std::uint16_t constant = 0;           // written as 4 by the label conversion
  std::uint16_t pattern = 0;
  std::int16_t size = -1;  // -1: not set
  std::uint16_t font = 1;
  std::uint32_t regionNumber = 0;
  std::uint32_t attrWord = 0;  // the field's LayFieldAttr
  std::array<std::uint8_t, kTextDeviceSize> textDevice{};
  std::array<std::uint8_t, kTextUtf8Size> textUtf8{};
};

// One logo chunk: chunk 0 holds the name, 1, 2, ... the logo file.
struct TYlost {
  virtual ~TYlost() = default;

  static constexpr std::size_t kDataSize = 501;

  std::int16_t recordFlag = 0;
  std::int16_t logoNumber = 1;
  std::int16_t chunkIndex = 0;
  std::array<std::uint8_t, kDataSize> data{};
  std::uint32_t dataLength = 0;     // valid bytes, 0 to 501
  std::uint32_t cellTextLength = 0;  // read: characters of the line after its head
};

struct TYrest {
  virtual ~TYrest() = default;

  static constexpr std::size_t kDataSize = 501;

  std::int16_t recordFlag = 0;
  std::int16_t second = 1;
  std::int16_t third = 0;
  std::array<std::uint8_t, kDataSize> data{};
  std::uint32_t dataLength = 0;
};

// Record lists own their records.
using EtstList = std::vector<std::unique_ptr<TYetst>>;
using FostList = std::vector<std::unique_ptr<TYfost>>;
using LostList = std::vector<std::unique_ptr<TYlost>>;
using RestList = std::vector<std::unique_ptr<TYrest>>;

}  // namespace qel
