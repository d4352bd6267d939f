#pragma once
// Start and stop of the kernel's tables: events, semaphores, event flags, mailboxes,
// queues, tasks and the global lock. The kernel start enters the caller's thread as task 7;
// the engine itself starts no thread.
#include "engine/GofError.h"
#include "engine/tas/TasTask.h"

// 15 when a table could not be set up (after every step has run).
GofError KernelInit();
// Stops the timer manager, ends every task but the caller's and waits for them, then closes
// every table; gives the first error.
GofError KernelExit();
