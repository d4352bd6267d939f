/*
 * Keeps one process-wide print function in a local static, created empty on first use.
 */
#include "app/DirectPrint.h"

namespace qel {

namespace {
DirectPrintFunction& Slot() {
  static DirectPrintFunction print;
  return print;
}
}  // namespace

void SetDirectPrint(DirectPrintFunction print) { Slot() = std::move(print); }
const DirectPrintFunction& GetDirectPrint() { return Slot(); }

}  // namespace qel
