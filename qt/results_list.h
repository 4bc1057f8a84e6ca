#pragma once

#include "discovery/scan_result.h"

#include <asio/awaitable.hpp>

class QScrollArea;
class QString;
class QWidget;

namespace qt {

/// Runs on the engine thread for the life of the program: takes each result and queues
/// appendResultLine on the UI thread, in order, without waiting for it. Never touches a
/// widget itself.
asio::awaitable<void> pumpResults(discovery::ResultsChannel& resultsChan, QWidget* resultsBox,
                                  QScrollArea* scrollArea);

/// UI thread: appends a link line for a device result, or a plain line for a status
/// result, to resultsBox, then scrolls scrollArea to the bottom, and tells screen readers
/// of the line through scrollArea's Announcer. A name result fills in
/// the name on the newest line of its device, in place, if the list still shows one.
void appendResultLine(QWidget* resultsBox, QScrollArea* scrollArea,
                      const discovery::ScanResult& res);

/// Keeps scrollArea scrolled to the bottom whenever its content grows or shrinks.
void followBottom(QScrollArea* scrollArea);

/// Adds a plain text line to resultsBox.
void appendPlainLine(QWidget* resultsBox, const QString& text);

/// Removes every line from resultsBox.
void clearResults(QWidget* resultsBox);

} // namespace qt
