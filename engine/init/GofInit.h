#pragma once
// Start and stop of the engine on a resource folder. The combination restarts it whenever
// its folder is rebuilt: GofExit, GofSetResourcePath, GofInit.
#include <cstdint>

#include "engine/GofError.h"

// The folder to load from ("." unless a non-empty path is given), as UTF-8.
void GofSetResourcePath(const char* path);
const char* GofResourcePath();

// Starts the engine; a failing step is traced and the next step runs. Starting a running
// engine stops it first, so nothing of the earlier run is left behind.
void GofInit();
// Stops the engine and frees everything it allocated; 0.
GofError GofExit();
bool GofRunning();
// Counts the starts: each GofInit begins a new generation (0 before the first). Label and
// field handles carry the generation they were made in and are refused in any other.
std::uint32_t GofGeneration();

// The resource manager, the start-up table, the built-in resources, then the folder's
// "resource.inf". Gives the result of the last built-in registration.
GofError GofRscInit();

// The counting semaphores (count 1) that serialise the graphics and layout managers; 0
// while the engine is stopped.
std::uint16_t GofGrSemaphore();
std::uint16_t GofLaySemaphore();

// The print manager's four flag words (row margins of "LCD-GH", its resolution words, ...).
const std::uint16_t* PrMgrFlags();
