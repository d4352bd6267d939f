#pragma once
// What a device logo asks of the device exchange, which lies above it: writing and reading
// its VyNet resource records, writing its Qo logo table, and saving a VyNet file the user
// chooses. The exchange installs its implementation at start; without one every call fails.
#include <cstdint>

#include "foundation/DeviceType.h"

namespace qel {
class CProgressControl;
class CTableTextFile;
class CVyNetCommands;
}  // namespace qel

class CGofLogo;

class CLogoExchange {
 public:
  virtual ~CLogoExchange() = default;

  // The VyNet resource writer in writerMode (1: records beginning "!", 2: records beginning
  // "A!") appends the logo's records to the list for the target device type and program
  // version. It compresses the logo in its current compression (CGofLogo::Compress), reads
  // CGofLogo::GetInfo, and refuses data above 65535 bytes for program versions below 960.
  virtual bool WriteVyNet(qel::CVyNetCommands& commands, int32_t writerMode, const CGofLogo& logo,
                          DeviceType target, int32_t programVersion, qel::CProgressControl* progress) = 0;
  // The VyNet resource reader collects the logo file bytes from the list's records and hands
  // them to CGofLogo::SetData.
  virtual bool ReadVyNet(qel::CVyNetCommands& commands, CGofLogo& logo, qel::CProgressControl* progress) = 0;
  // The Qo table converter writes the LOST records of the logo: its name in UTF-8, then the
  // logo file image (CGofLogo::GetFileData) in records of at most 501 bytes.
  virtual bool WriteQoTable(qel::CTableTextFile& file, const CGofLogo& logo, qel::CProgressControl* progress) = 0;
  // A new command list, the logo written in writer mode 2 for a Vy device of program version
  // 2000, then saved as a VyNet file the user chooses.
  virtual bool SaveVyNetFile(const CGofLogo& logo) = 0;
};

// The exchange's implementation (borrowed; null removes it), and the one installed.
void SetLogoExchange(CLogoExchange* exchange);
CLogoExchange* GetLogoExchange();
