#include "qt/main_window.h"
#include "qt/translations.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

QStringList startupMessages;

bool saysNoDisplay(const QString& message) {
    return message.contains(QLatin1String("could not connect to display")) ||
           message.contains(QLatin1String("wl_display"));
}

// When the toolkit cannot start it logs its plugin diagnostics and aborts. Hold back what
// it says while starting; on that failure say plainly what is wrong, and for anything but
// a missing display add the toolkit's own lines, which name what is missing.
void holdStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    startupMessages << qFormatLogMessage(type, context, message);
    if (type != QtFatalMsg)
        return;
    if (std::ranges::any_of(startupMessages, saysNoDisplay)) {
        std::fputs("Quendra Finder cannot start: no graphical display could be opened.\n", stderr);
    } else {
        std::fputs("Quendra Finder cannot start: the toolkit could not load its platform "
                   "plugin. It said:\n",
                   stderr);
        for (auto line : std::as_const(startupMessages))
            std::fprintf(stderr, "  %s\n", qPrintable(line.trimmed().replace('\n', "\n  ")));
    }
    std::_Exit(EXIT_FAILURE);
}

QIcon appIcon() {
    QIcon icon;
    for (QDirIterator png(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files,
                          QDirIterator::Subdirectories);
         png.hasNext();)
        icon.addFile(png.next());
    return icon;
}

} // namespace

int main(int argc, char* argv[]) {
    qInstallMessageHandler(holdStartupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    for (const auto& message : std::as_const(startupMessages))
        std::fprintf(stderr, "%s\n", qPrintable(message));

    // Lets the desktop match the window to the installed launcher and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.quendra.finder"));
    QApplication::setWindowIcon(appIcon());
    qt::installTranslations(app, QLocale::system().uiLanguages());

    qt::MainWindow window;
    window.show();
    return app.exec();
}
