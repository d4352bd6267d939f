#pragma once
#include "devres/text/Codes.h"
#include "label/ui/View.h"
