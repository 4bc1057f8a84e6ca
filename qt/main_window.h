#pragma once

#include "discovery/engine.h"
#include "discovery/host_name.h"

#include <QMainWindow>

#include <functional>

class QPushButton;
class QToolButton;
class QScrollArea;

namespace qt {

class NetworkNames;
class SubnetEntry;

/// Where a sweep asks its devices' names, read at each tap; the program's are this
/// computer's (discovery::systemNameSources).
using NameSourcesReader = std::function<discovery::NameSources()>;

/// The program's one window: the subnet entry and "Scan Subnet" above the results list.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(NameSourcesReader nameSources = discovery::systemNameSources,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    /// The action of "Scan Subnet" and of Enter in the entry.
    void onScanTapped();

private:
    SubnetEntry* subnetEntry;
    QToolButton* networksBtn;
    NetworkNames* networkNames;
    QWidget* resultsBox;
    QScrollArea* scrollArea;
    QPushButton* scanBtn;
    NameSourcesReader nameSources;
    // Must be last: destroyed first, its destructor stops and joins the engine thread
    // before any widget the results pump refers to is deleted.
    discovery::Engine engine;
};

} // namespace qt
