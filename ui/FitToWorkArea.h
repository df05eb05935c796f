#pragma once

#include <windows.h>

// The main dialog on a screen too small for it (1024 x 768 pixels at 144
// DPI), fitted once it is made, before it is shown.

// Wider than the work area, the dialog narrows its fields as far as they
// allow: right of "Initialize on each directory", then in the start number's
// field. What lies right of such a column moves left, what spans it
// narrows, so that the buttons at the right stay on the screen; still wider,
// it shows its left edge (CenterWindow).
void NarrowToWorkArea(HWND hDialog);

// Taller than the work area, the dialog shortens the list and what holds it
// (its group, which ends at the dialog's foot too), down to shortestUnits
// of the list. Returns the pixels it gave up.
int ShortenToWorkArea(HWND hDialog, int nListId, int shortestUnits);
