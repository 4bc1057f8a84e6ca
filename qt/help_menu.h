#pragma once

class QMenu;
class QWidget;

namespace qt {

/// The "Help" menu with "Instructions" and "About", whose dialogs open over `window`.
QMenu* createHelpMenu(QWidget* window);

void showInstructions(QWidget* window);
void showAbout(QWidget* window);

} // namespace qt
