#pragma once
// The current combination, as the code-structure lists ask for it. The application object
// sits far above this layer; it announces itself here, and until it does there is no
// current combination. The announcement also tells the code structures the current device
// type (codes/structures/CurrentDeviceType.h).
#include "devres/resources/ResourceOwner.h"

class CCurrentCombination {
 public:
  virtual ~CCurrentCombination() = default;
  // None when no project is open.
  virtual CResourceOwner* GetCurrentCombination() const = 0;

 protected:
  CCurrentCombination() = default;
};

// Borrowed; null takes the announcement back.
void SetCurrentCombinationSource(const CCurrentCombination* source);
// The announced application's current combination; none without one.
CResourceOwner* CurrentCombination();
