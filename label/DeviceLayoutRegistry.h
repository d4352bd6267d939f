#pragma once
// Every label that holds an engine label, whoever owns it (a label resource, an open
// document, a preview, a dialog), so that the engine's owner can drop all their engine sides
// before the engine stops and build them again after it starts: an engine label does not
// outlive the engine that made it.
#include <cstddef>

namespace qel {

class CLabelEnvironment;

// What the registry asks of a label: the label implements it, so that the registry needs no
// more of the label than this.
class CDeviceLayoutHolder {
 public:
  virtual bool CreateDeviceLayout() = 0;
  virtual void DestroyDeviceLayout() = 0;

 protected:
  ~CDeviceLayoutHolder() = default;
};

class CDeviceLayoutRegistry {
 public:
  // The label's side: its engine label was built, dropped, or the label goes.
  static void Built(CDeviceLayoutHolder* label, const CLabelEnvironment* environment);
  static void Dropped(CDeviceLayoutHolder* label);
  static void Gone(CDeviceLayoutHolder* label);

  // Every label with an engine label drops it and waits to be rebuilt.
  static void DropAll();
  // Every label that DropAll dropped and that has been neither rebuilt nor destroyed since
  // builds its engine side again.
  static void RebuildDropped();
  // The environment goes: its labels drop their engine sides (which use its tables) and are
  // not rebuilt.
  static void ForgetEnvironment(const CLabelEnvironment* environment);

  // Labels holding an engine label now, and labels waiting to be rebuilt.
  static std::size_t LiveCount();
  static std::size_t WaitingCount();
};

}  // namespace qel
