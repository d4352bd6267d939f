#include "transfer/EdvLinkTab.h"

namespace {

DwuResult link_put(void*, const EdvBuf* b, uint32_t t) { return EdvPut(b, t, EDV_PRIO_LOW); }
DwuResult link_put_high(void*, const EdvBuf* b, uint32_t t) { return EdvPut(b, t, EDV_PRIO_HIGH); }
DwuResult link_get(void*, EdvBuf* b, uint32_t t) { return EdvCheckGet(EDV_PRIO_LOW, b, t); }
DwuResult link_get_high(void*, EdvBuf* b, uint32_t t) { return EdvCheckGet(EDV_PRIO_HIGH, b, t); }
DwuResult link_free(void*, const EdvBuf* b) { return EdvFreeBuf(b); }

}  // namespace

void edv_linktab(EdvLinkTab* tab, uint16_t pack) {
  tab->put_low = link_put;
  tab->get_low = link_get;
  tab->free_low = link_free;
  tab->put_high = link_put_high;
  tab->get_high = link_get_high;
  tab->free_high = link_free;
  tab->link = nullptr;
  tab->pack = pack;
}
