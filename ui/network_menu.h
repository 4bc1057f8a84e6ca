#pragma once

class QLineEdit;

namespace ui {

/// Opens, below `entry`, the list of this computer's networks, read afresh, or one line
/// saying there is none. Choosing one puts its prefix into `entry` and does nothing else.
void showNetworkMenu(QLineEdit* entry);

} // namespace ui
