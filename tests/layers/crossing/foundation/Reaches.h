#pragma once
// A foundation header that reaches up into the label model.
#include "label/Attrs.h"
