#pragma once
// Message queues of the kernel, ids 1-599, holding 32-bit elements (usually addresses).
// Every queue takes its room from one element pool: capacity + 1 elements, a front slot for
// urgent elements and capacity ring slots. Time-outs are in ticks; 0 waits without limit.
#include <cstdint>

#include "engine/GofError.h"

inline constexpr std::uint16_t kGofQueueCount = 600;       // records; id 0 is never used
inline constexpr std::uint32_t kGofQueuePoolElements = 13568;  // 54272 bytes

// 18 for id 0 or above 599, 12 when the id is taken, 3 when the pool lacks capacity + 1
// elements. The room of a deleted queue is taken again by later queues.
GofError QueueCreate(std::uint16_t id, std::uint16_t capacity);
// Mode 0 or 1 (18); 12 when unknown. A receiver waiting on it ends with 12.
GofError QueueDelete(std::uint16_t id, std::uint16_t mode);
// Appends; 13 when the ring is full.
GofError QueueSend(std::uint16_t id, std::uint32_t element);
// Into the front slot, to be received first; an element already there moves to the head
// of the ring (13 when the ring is full then).
GofError QueueSendUrgent(std::uint16_t id, std::uint32_t element);
// The front slot's element, else the oldest of the ring; 10 on time-out, 4 for a task that
// is deleted meanwhile.
GofError QueueReceive(std::uint16_t id, std::uint32_t timeoutTicks, std::uint32_t* element);
// The same without waiting; 11 when nothing is there.
GofError QueueTryReceive(std::uint16_t id, std::uint32_t* element);
// The number of elements (front slot included) and the next one, without taking it; an
// empty queue gives 0 and 0.
GofError QueuePeek(std::uint16_t id, std::uint16_t* count, std::uint32_t* element);
// Ids outside 1-599 or not in use give 12 everywhere but QueueCreate.

// Kernel start and stop: every queue is closed and the pool is empty again.
void QueueTableInit();
void QueueTableExit();
