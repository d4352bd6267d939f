#include "foundation/AppMode.h"

namespace qel {

namespace {
const CAppMode* g_mode = nullptr;
}

void SetAppMode(const CAppMode* mode) { g_mode = mode; }

bool IsPreviewRun() { return g_mode && g_mode->IsPreviewMode(); }

}  // namespace qel
