#pragma once

#include <windows.h>

#include <optional>

namespace windows {

/// Whether the user has High Contrast on: then every colour comes from the system's.
bool highContrast();

/// Tests: answer `on` from highContrast() instead of asking Windows (nullopt: ask again).
void pretendHighContrast(std::optional<bool> on);

/// `ownColour` normally; in High Contrast, the system's colour `systemColour` (COLOR_...).
COLORREF colourFor(COLORREF ownColour, int systemColour);

} // namespace windows
