#include "devres/logos/LogoExchange.h"

namespace {
CLogoExchange* g_exchange = nullptr;
}

void SetLogoExchange(CLogoExchange* exchange) { g_exchange = exchange; }
CLogoExchange* GetLogoExchange() { return g_exchange; }
