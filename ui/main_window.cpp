/*
 * Builds the window for entering a subnet and starts the sweeps. The constructor spawns one
 * long-lived reader with the engine's results channel and the list's widgets; every accepted scan
 * spawns a sweep that is handed the same channel. The button and Return in the entry share one
 * handler.
 */
#include "ui/main_window.h"

#include "discovery/subnet.h"
#include "discovery/sweep.h"
#include "ui/help_menu.h"
#include "ui/results_list.h"
#include "ui/subnet_entry.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ui {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(tr("Quendra Finder"));
    menuBar()->addMenu(createHelpMenu(this));

    subnetEntry = new SubnetEntry(QString::fromStdString(discovery::getDefaultSubnet()));

    resultsBox = new QWidget;
    auto* resultsLayout = new QVBoxLayout(resultsBox);
    // Keeps a few results together at the top instead of spreading them over the full height.
    resultsLayout->setAlignment(Qt::AlignTop);
    scrollArea = new QScrollArea;
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidget(resultsBox);
    followBottom(scrollArea);

    // Spawned once here, not per scan, and only after the widgets it is handed exist.
    asio::co_spawn(engine.executor(), pumpResults(engine.resultsChan(), resultsBox, scrollArea),
                   asio::detached);

    scanBtn = new QPushButton(tr("Scan Subnet"));
    connect(scanBtn, &QPushButton::clicked, this, &MainWindow::onScanTapped);
    connect(subnetEntry, &QLineEdit::returnPressed, this, &MainWindow::onScanTapped);
    auto* prompt = new QLabel(tr("Enter Subnet (e.g., 192.168.1):"));
    // AlignLeading follows the layout direction, so the prompt moves to the right in right-to-left
    // languages.
    prompt->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    prompt->setBuddy(subnetEntry);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* topBlock = new QVBoxLayout;
    topBlock->addWidget(prompt);
    topBlock->addWidget(subnetEntry);
    topBlock->addWidget(scanBtn);
    layout->addLayout(topBlock);
    // Stretch 1 gives the list the spare height when the window grows.
    layout->addWidget(scrollArea, 1);
    setCentralWidget(content);

    resize(500, 450);
}

MainWindow::~MainWindow() = default;

void MainWindow::onScanTapped() {
    // A true result means refusal: returning before the clearing keeps the earlier results on
    // screen.
    if (subnetEntry->validate())
        return;
    clearResults(resultsBox);
    appendPlainLine(resultsBox, tr("Scanning..."));
    asio::co_spawn(engine.executor(),
                   discovery::scanNetwork(subnetEntry->text().toStdString(), engine.resultsChan()),
                   asio::detached);
}

} // namespace ui
