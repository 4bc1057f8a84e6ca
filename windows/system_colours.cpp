/*
 * Picks between the program's own colours and the system's: colourFor asks highContrast at each
 * call, which gives the pretended answer if one is set and otherwise queries Windows.
 */
#include "windows/system_colours.h"

namespace windows {
namespace {

std::optional<bool> pretended;

} // namespace

bool highContrast() {
    if (pretended)
        return *pretended;
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    // A failed query counts as High Contrast off.
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

void pretendHighContrast(std::optional<bool> on) {
    pretended = on;
}

COLORREF colourFor(COLORREF ownColour, int systemColour) {
    return highContrast() ? GetSysColor(systemColour) : ownColour;
}

} // namespace windows
