#pragma once

class QLineEdit;

namespace qt {

class NetworkNames;

/// Opens, below `entry`, the list of this computer's networks, read afresh, or one line
/// saying there is none. A network the desktop has a name for shows it, from `names`,
/// which are read again as the list opens; names that arrive while it is open fill in.
/// Choosing a network puts its prefix into `entry` and does nothing else.
void showNetworkMenu(QLineEdit* entry, NetworkNames* names);

} // namespace qt
