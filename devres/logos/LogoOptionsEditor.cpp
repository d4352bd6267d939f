#include "devres/logos/LogoOptionsEditor.h"

namespace {
CLogoOptionsEditor* g_editor = nullptr;
}

void SetLogoOptionsEditor(CLogoOptionsEditor* editor) { g_editor = editor; }
CLogoOptionsEditor* GetLogoOptionsEditor() { return g_editor; }
