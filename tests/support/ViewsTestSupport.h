// Pixel checks on the paint boxes and real mouse presses for the views' tests.
#pragma once

#include "EditorFixture.h"

#include <Qt>
#include <functional>
#include <string>

class QWidget;

// The colour a paint box should show at its pixel (x, y).
using PixelRule = std::function<TColor(int x, int y)>;

// Compares every pixel of the box's backing image with the rule. On failure it names the
// first mismatches and saves the image as PNG beside the test program.
::testing::AssertionResult BoxShows(const TPaintBox& box, const PixelRule& expected);

// Palette index of a colour, or 9 for a colour outside the palette.
int IndexOfColor(TColor c);
// The palette indices at the centres of a box's 16 x 16 cells of `cell` pixels, from (x0, y0).
TTile SampleCells(const TPaintBox& box, int cell, int x0 = 0, int y0 = 0);

// A real press and release of `button` at (x, y) of the widget.
void ClickWidget(QWidget* widget, Qt::MouseButton button, int x, int y);

// A bank in which every pixel of every tile differs from its neighbours' in a way of its own.
TBank PatternBank();

// Mouse button names for parameterised cases.
std::string ButtonName(Qt::MouseButton button);
