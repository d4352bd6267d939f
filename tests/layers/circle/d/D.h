#pragma once
#include "e/E.h"
