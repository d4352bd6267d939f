#include "label/CodeFieldExchange.h"

namespace qel {

namespace {
CCodeFieldExchange* g_exchange = nullptr;
}  // namespace

void SetCodeFieldExchange(CCodeFieldExchange* exchange) { g_exchange = exchange; }
CCodeFieldExchange* GetCodeFieldExchange() { return g_exchange; }

}  // namespace qel
