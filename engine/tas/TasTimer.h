#pragma once
// The timer manager (2400): a list of timers that the timer task (task 13, priority 30)
// serves every 25 ticks. Each round calls the callback of every timer that is not paused,
// then resets the elapsed count of a periodic timer that has reached its period and adds 25
// to it; the callback reads the count and decides for itself. Timers are named by a slot
// number below the length of the manager's slot buffer.
#include <cstdint>

#include "engine/GofError.h"

inline constexpr std::uint16_t kGofTmrManager = 2400;
inline constexpr std::uint16_t kGofTmrTask = 13;
inline constexpr std::uint16_t kGofTmrTaskPriority = 30;
inline constexpr std::uint32_t kGofTmrRoundTicks = 25;
inline constexpr std::uint32_t kGofTmrReportTicks = 75;  // a longer round is reported

inline constexpr std::uint16_t kGofTmrPeriodic = 0x10;
inline constexpr std::uint16_t kGofTmrPaused = 0x40;

struct GofTimer;
// Called on the timer task with the timer's record.
using GofTimerCallback = void (*)(GofTimer* timer);

struct GofTimer {
  GofTimer* next;
  bool deleted;            // marked for the timer task, which frees it
  std::uint16_t flags;     // kGofTmrPeriodic, kGofTmrPaused
  std::uint16_t slot;
  std::uint32_t period;    // ticks
  std::uint32_t elapsed;   // ticks, counted 25 a round
  GofTimerCallback callback;
  void* context;           // the creator's, for the callback
};

// Clears the timer list, takes a slot buffer of the length and starts the timer task; 2404
// when the buffer or the task cannot be had, or the manager runs already.
GofError TmrMgrInit(std::uint16_t bufferLength);
// Stops the timer task, waits for it and frees every timer and the buffer; 0 when the
// manager is not running, 18 when called from a timer's callback.
GofError TmrMgrExit();

// Calls while the manager is not running give 150. 18 for a slot outside the buffer, no
// callback or other flags; 48 when the slot is held (also by a timer marked for deletion
// until the next round frees it); 3 without memory.
GofError TmrCreate(std::uint16_t slot, std::uint32_t period, std::uint16_t flags,
                   GofTimerCallback callback, void* context);
// Marks the slot's timer for deletion; 18 when the slot holds none.
GofError TmrDelete(std::uint16_t slot);
GofError TmrPause(std::uint16_t slot);
GofError TmrResume(std::uint16_t slot);
// The longest round seen since the start, in ticks.
GofError TmrLongestRound(std::uint32_t* ticks);
