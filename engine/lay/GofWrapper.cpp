#include "engine/lay/GofWrapper.h"

CGofWrapper theGofWrapper;
