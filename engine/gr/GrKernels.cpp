#include "engine/gr/GrKernels.h"

namespace {
bool g_generic = false;
}  // namespace

namespace grkernels {

void UseGeneric(bool on) { g_generic = on; }
bool Generic() { return g_generic; }

}  // namespace grkernels
