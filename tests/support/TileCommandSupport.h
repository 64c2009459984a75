// Helpers for tests of the whole-tile commands: picking a tile, patterned tiles, and the
// repaint that every change of the whole current tile must ask for.
#pragma once

#include "EditorFixture.h"

#include <vector>

// Makes tile n current without going through the sheet.
void PickTile(TMain& main, int n);
// A tile of irregular colours that no flip, turn or shift maps onto itself; differs by seed.
TTile PatternTile(unsigned seed);
// Gives every tile of the bank its own pattern.
void FillBankWithPatterns(TMain& main);

// The rectangles marked for the current tile as a whole: canvas, preview and its sheet square.
std::vector<Invalidation> WholeTileInvalidations(const TMain& main);
// Success when every rectangle of the whole current tile was marked.
::testing::AssertionResult MarksWholeTile(const std::vector<Invalidation>& seen, const TMain& main);
