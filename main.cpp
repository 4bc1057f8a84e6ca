#include "ui/main_window.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

namespace {

QStringList startupMessages;

// Without a display Qt logs its plugin diagnostics and aborts. Hold back what it says
// while starting, and on that failure say plainly what is wrong instead.
void holdStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs("Quendra Finder cannot start: no graphical display could be opened.\n", stderr);
        std::_Exit(EXIT_FAILURE);
    }
    startupMessages << qFormatLogMessage(type, context, message);
}

} // namespace

int main(int argc, char* argv[]) {
    qInstallMessageHandler(holdStartupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    // Lets the desktop match the window to the installed launcher and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quendra-finder"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quendra-finder.png")));
    for (const auto& message : std::as_const(startupMessages))
        std::fprintf(stderr, "%s\n", qPrintable(message));

    ui::MainWindow window;
    window.show();
    return app.exec();
}
