/*
 * Builds the Help menu and the two dialogs it opens. Both menu actions call the public show
 * functions, which fill in a translated text and hand it to one shared helper that makes the
 * message box.
 */
#include "qt/help_menu.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>

namespace qt {
namespace {

// Gives the free functions here a tr() whose translation context is "HelpMenu"; renaming the
// struct would detach the existing translations.
struct HelpMenu {
    Q_DECLARE_TR_FUNCTIONS(HelpMenu)
};

const QString makerWebsite = QStringLiteral(MAKER_WEBSITE);

// Window-modal and returns at once: the window takes no input while the dialog is open,
// and results keep arriving behind it.
void showInformation(QWidget* window, const QString& title, const QString& text) {
    // On the heap, since open() returns while the dialog is still showing; it deletes itself on
    // closing, or goes with its parent window.
    auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, window);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // The label is looked up by the object name Qt gives it; if none is found, the text merely
    // keeps its default alignment.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    box->open();
}

} // namespace

QMenu* createHelpMenu(QWidget* window) {
    auto* helpMenu = new QMenu(HelpMenu::tr("&Help"), window);
    // With the window as context object, the connection ends when the window is destroyed, so the
    // captured pointer is not used after that.
    auto* instructions = helpMenu->addAction(HelpMenu::tr("&Instructions"), window,
                                             [window] { showInstructions(window); });
    instructions->setShortcut(QKeySequence::HelpContents); // F1
    instructions->setShortcutContext(Qt::WindowShortcut);
    helpMenu->addAction(HelpMenu::tr("&About"), window, [window] { showAbout(window); });
    return helpMenu;
}

void showInstructions(QWidget* window) {
    showInformation(window, HelpMenu::tr("How to use"),
                    HelpMenu::tr("This application is designed to find %1 devices connected to "
                                 "your LAN.\n\n"
                                 "IMPORTANT: The computer running this app must be in the same "
                                 "network segment (subnet) as the Quendras. If they are on "
                                 "different VLANs or subnets, the scanner will not be able to "
                                 "reach them.")
                        .arg(makerWebsite));
}

void showAbout(QWidget* window) {
    // Both values go into one arg() call, so a "%2" inside the version would not be replaced by
    // the website.
    showInformation(window, HelpMenu::tr("About"),
                    HelpMenu::tr("Quendra Finder\nVersion: %1\n\nFinds devices from %2")
                        .arg(QStringLiteral(APP_VERSION), makerWebsite));
}

} // namespace qt
