#include "e/E.h"

#include "d/D.h"
