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

// The rectangle whose every dot the kind's draw sets whatever lay there before, so that the
// draw sequence need not erase it first; false when there is none. The draw sets it when it
// succeeds and draws nothing when it fails. Only for a 1-bit context that fills with the
// built-in routines and does not suppress them (the draw sequence checks that).
bool LayLineCovers(const LayField* field, const LayFieldGeometry& g, GofRect* out);
bool LayRectCovers(const LayField* field, const LayFieldGeometry& g, GofRect* out);
bool LayIconCovers(const LayField* field, const LayFieldGeometry& g, GofRect* out);
