#pragma once

#include <cstdint>

// The process-wide mouse cursor that wins over every control's own cursor. While the override is
// not the default cursor (0), every control shows it; setting it back to 0 hands the cursor back
// to the controls. Codes: 0 default, -14 horizontal split, -6 diagonal resize north-east/south-west,
// -8 diagonal resize north-west/south-east, -21 pointing hand, -22 move in all directions; any
// other code shows the arrow.
void SetGlobalCursor(std::int16_t ACursor);

// The override in force, 0 when the controls choose their own cursors.
std::int16_t GlobalCursor();
