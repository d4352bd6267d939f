#pragma once
// The kind handlers of the built-in field kinds: (field, command, argument).
#include "engine/GofError.h"
#include "engine/lay/LayField.h"

GofError LayFeldLine(LayField* field, int command, void* argument);
GofError LayFeldRect(LayField* field, int command, void* argument);
GofError LayFeldRgn(LayField* field, int command, void* argument);
GofError LayFeldIcon(LayField* field, int command, void* argument);
// Paragraph text of kinds 4 and 5; draws on every command.
GofError LayFeldText(LayField* field, int command, void* argument);
GofError LayFeldSimpleText(LayField* field, int command, void* argument);
GofError LaySta(LayField* field, int command, void* argument);
GofError LayFeldUhr(LayField* field, int command, void* argument);
