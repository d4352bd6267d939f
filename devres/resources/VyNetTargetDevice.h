#pragma once
// What the VyNet writers of logos and fonts ask of the device they write for when it is a Vy
// price labeller or a label printer: its program version and how its transfers go. The Vy
// device resource implements this beside CHalvornResource; a device without it counts as
// program version 0 with transfers through the communication server.
#include <cstdint>

class CVyNetTargetDevice {
 public:
  virtual ~CVyNetTargetDevice() = default;
  // `ProgramVersion` (RVT): major × 100 + minor, 940 for 9.40.
  virtual int32_t GetProgramVersion() const = 0;
  // `TransferKind` (COMMTYPE): 1 communication server, 2 transfer file for the configuration
  // program, 3 transfer file for the record program.
  virtual int32_t GetTransferKind() const = 0;
};
