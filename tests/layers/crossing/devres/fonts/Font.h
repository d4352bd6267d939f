#pragma once
#include "devfield/text/Codes.h"
#include "label/ui/View.h"
