#include "qt/main_window.h"

#include "discovery/subnet.h"
#include "discovery/sweep.h"
#include "qt/help_menu.h"
#include "qt/network_menu.h"
#include "qt/network_names.h"
#include "qt/results_list.h"
#include "qt/subnet_entry.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qt {

MainWindow::MainWindow(NameSourcesReader nameSources, QWidget* parent)
    : QMainWindow(parent), nameSources(std::move(nameSources)) {
    setWindowTitle(QStringLiteral("Quendra Finder"));
    menuBar()->addMenu(createHelpMenu(this));

    subnetEntry = new SubnetEntry(QString::fromStdString(discovery::getDefaultSubnet()));
    // The proposal is the default route's network; the computer may sit on others (a VPN,
    // a second card, a virtual bridge), and the devices may be on one of those.
    // Read now, in the background, so that the names are there when the list first opens.
    networkNames = new NetworkNames(this);
    networksBtn = new QToolButton;
    networksBtn->setArrowType(Qt::DownArrow);
    networksBtn->setAccessibleName(tr("Networks of this computer"));
    networksBtn->setToolTip(tr("Choose one of this computer's networks (Down in the entry)"));
    connect(networksBtn, &QToolButton::clicked, subnetEntry, [this] {
        subnetEntry->setFocus();
        showNetworkMenu(subnetEntry, networkNames);
    });
    connect(subnetEntry, &SubnetEntry::networksRequested, subnetEntry,
            [this] { showNetworkMenu(subnetEntry, networkNames); });

    resultsBox = new QWidget;
    auto* resultsLayout = new QVBoxLayout(resultsBox);
    resultsLayout->setAlignment(Qt::AlignTop);
    scrollArea = new QScrollArea;
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidget(resultsBox);
    //: What a screen reader calls the list of results.
    scrollArea->setAccessibleName(tr("Scan results"));
    followBottom(scrollArea);

    asio::co_spawn(engine.executor(), pumpResults(engine.resultsChan(), resultsBox, scrollArea),
                   asio::detached);

    //: The button that starts a sweep of the 254 addresses of the network in the entry.
    scanBtn = new QPushButton(tr("Scan Subnet"));
    connect(scanBtn, &QPushButton::clicked, this, &MainWindow::onScanTapped);
    connect(subnetEntry, &QLineEdit::returnPressed, this, &MainWindow::onScanTapped);
    //: The label of the entry for the first three numbers of a network address.
    auto* prompt = new QLabel(tr("Enter Subnet (e.g., 192.168.1):"));
    prompt->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    prompt->setBuddy(subnetEntry);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* topBlock = new QVBoxLayout;
    topBlock->addWidget(prompt);
    auto* entryRow = new QHBoxLayout;
    entryRow->addWidget(subnetEntry, 1);
    entryRow->addWidget(networksBtn);
    topBlock->addLayout(entryRow);
    topBlock->addWidget(scanBtn);
    layout->addLayout(topBlock);
    layout->addWidget(scrollArea, 1);
    setCentralWidget(content);

    resize(500, 450);
}

MainWindow::~MainWindow() = default;

void MainWindow::onScanTapped() {
    if (subnetEntry->validate())
        return;
    clearResults(resultsBox);
    appendPlainLine(resultsBox, tr("Scanning..."));
    asio::co_spawn(engine.executor(),
                   discovery::scanNetwork(subnetEntry->text().toStdString(), engine.resultsChan(),
                                          discovery::httpPort, nameSources()),
                   asio::detached);
}

} // namespace qt
