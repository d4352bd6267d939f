#pragma once
// The message interface of qelcore shown as wx message boxes while a top window exists.
// A message that arrives while a window paints is never shown from inside the paint: it
// takes its default answer and is shown once the paint is over.
namespace qel {

void InstallWxMessageHandler();

// Marks a paint handler for as long as it lives.
class CPaintScope {
 public:
  CPaintScope();
  ~CPaintScope();
  CPaintScope(const CPaintScope&) = delete;
  CPaintScope& operator=(const CPaintScope&) = delete;
  static bool Painting();
};

}  // namespace qel
