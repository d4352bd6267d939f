// GoogleTest and the standard headers most tests include, precompiled per test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
