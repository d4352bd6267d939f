#pragma once
// Telegram widths of the transfer field list (_Q_Feld of g_tel).
#include <cstdint>

#include "transfer/DwuResult.h"

// Fills g_tel._Q_Width and *sum; 0, or 4 with _Q_Nummer 25099 for a type that a telegram
// cannot carry. With round set an odd text or variable length is rounded up.
uint16_t PCgetlen(uint32_t* sum, int round);
