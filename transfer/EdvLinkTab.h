#pragma once
// The link as the packet layer and the segmentation see it: put, get and free at low and high
// priority, the link handle and the packet size. Every call returns a DwuResult.
#include <cstdint>

#include "transfer/EdvLink.h"

struct EdvLinkTab {
  DwuResult (*put_low)(void* link, const EdvBuf* buf, uint32_t tmo);
  DwuResult (*get_low)(void* link, EdvBuf* buf, uint32_t tmo);
  DwuResult (*free_low)(void* link, const EdvBuf* buf);
  DwuResult (*put_high)(void* link, const EdvBuf* buf, uint32_t tmo);
  DwuResult (*get_high)(void* link, EdvBuf* buf, uint32_t tmo);
  DwuResult (*free_high)(void* link, const EdvBuf* buf);
  void* link;     // handed back to every call; the HDLC/A link ignores it
  uint16_t pack;  // packet size PACK
};

// Fills the table with the plain HDLC/A calls (EdvPut, EdvCheckGet, EdvFreeBuf). The packet
// layer puts its own byte-order wrappers over these.
void edv_linktab(EdvLinkTab* tab, uint16_t pack);
