#pragma once
#include "label/Attrs.h"
