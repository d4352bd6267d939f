#pragma once
// The low part of devres reaching into its high part.
#include "devres/fonts/Font.h"
