#pragma once
// How a Vy font travels as VyNet commands. The VyNet resource writer and reader belong to the
// exchange layer (`CParserVyResourcen`), above the device resources; a Vy font
// reaches them only through this interface, which the exchange layer implements around its
// command list (`CVyNetCommands`). Until it does, nothing implements it here.
#include <cstdint>

#include "foundation/DeviceType.h"
#include "foundation/ProgressControl.h"

class CVyFont;

// The mode of a VyNet resource writer (`VyNetWriterMode`).
enum class VyNetWriterMode : std::int32_t {
  kRead = 0,          // reads the font out of reply records
  kWrite = 1,         // records that start "!"
  kWriteDevice = 2,   // records that start "A!" (Vy devices)
};

// A VyNet command list as a Vy font sees it.
class CVyFontCommandList {
 public:
  virtual ~CVyFontCommandList() = default;
  // Appends the font's resource records: its image (`CVyFont::Serialize`), its
  // character-generator record (`CVyFont::MakeZgrRecord`), `CVyFont::GetFontIndex` and
  // `CVyFont::GetAscent`. True on success.
  virtual bool WriteFont(VyNetWriterMode mode, const CVyFont& font, qel::CProgressControl* progress) = 0;
  // Collects the font image out of the list's reply records and loads it
  // (`CVyFont::LoadFromBuffer`); its result.
  virtual bool ReadFont(CVyFont& font, qel::CProgressControl* progress) = 0;
};

// What the font needs to know of the device it is sent to.
struct VyNetTarget {
  DeviceType deviceType = 0;
  std::int32_t transferKind = 0;  // `TransferKind`; 3 sends Vy devices plain "!" records
};
