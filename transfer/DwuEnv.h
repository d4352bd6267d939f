#pragma once
// Settings: the process environment first, then the configuration file named by /conf.
#include <string>

// Value of a setting or nullptr. The pointer stays valid until the next lookup.
const char* dwu_getenv(const char* name);
const char* dwu_getconf(const char* name);
// Forgets the configuration file read so far.
void dwu_conf_reset();

// name in the DWU_INIT directory, or in the working directory without it.
std::string dwu_initpath(const char* name);
