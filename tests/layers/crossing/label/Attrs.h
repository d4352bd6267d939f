#pragma once
#include "foundation/Reaches.h"
#include "devfield/text/Codes.h"
