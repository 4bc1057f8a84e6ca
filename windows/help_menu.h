#pragma once

#include <windows.h>

namespace windows {

/// The commands of the Help menu.
enum HelpCommand : UINT { instructionsCommand = 101, aboutCommand = 102 };

/// The window's menu bar: "Help" with "Instructions" and "About".
HMENU createMenuBar();

/// Each shows its text in an information dialog over `window`, modal, until OK.
void showInstructions(HWND window);
void showAbout(HWND window);

} // namespace windows
