#include "ui/main_window.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler defaultHandler = nullptr;

// Qt aborts when no platform plugin can open a display; say so plainly instead.
void reportMissingDisplay(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    if (type != QtFatalMsg)
        return defaultHandler(type, context, message);
    std::fputs("Quendra Finder cannot start: no graphical display could be opened.\n", stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

int main(int argc, char* argv[]) {
    defaultHandler = qInstallMessageHandler(reportMissingDisplay);
    QApplication app(argc, argv);
    qInstallMessageHandler(defaultHandler);

    ui::MainWindow window;
    window.show();
    return app.exec();
}
