#pragma once
#include "foundation/Reaches.h"
#include "devres/text/Codes.h"
