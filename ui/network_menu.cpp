#include "ui/network_menu.h"

#include "discovery/local_subnets.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>

namespace ui {
namespace {

struct NetworkMenu {
    Q_DECLARE_TR_FUNCTIONS(NetworkMenu)
};

QString kindName(discovery::LinkKind kind) {
    switch (kind) {
    case discovery::LinkKind::Ethernet:
        //: A kind of network connection: a wired one.
        return NetworkMenu::tr("Ethernet");
    case discovery::LinkKind::WiFi:
        //: A kind of network connection: a wireless one.
        return NetworkMenu::tr("Wi-Fi");
    case discovery::LinkKind::VPN:
        //: A kind of network connection: a virtual private network.
        return NetworkMenu::tr("VPN");
    case discovery::LinkKind::Bridge:
        //: A kind of network connection: a network bridge (virtual machines, containers).
        return NetworkMenu::tr("Bridge");
    case discovery::LinkKind::Virtual:
        //: A kind of network connection: a virtual network interface.
        return NetworkMenu::tr("Virtual");
    case discovery::LinkKind::Other:
        break;
    }
    //: A kind of network connection: any other.
    return NetworkMenu::tr("Other");
}

} // namespace

void showNetworkMenu(QLineEdit* entry) {
    // A menu, not a completer: it takes the arrows, Enter and Escape for itself while it is
    // open, so Enter chooses a network without also starting a sweep, and it never opens
    // while the user types.
    auto* menu = new QMenu(entry);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto subnets = discovery::localSubnets();
    if (subnets.empty())
        menu->addAction(NetworkMenu::tr("No network found"))->setEnabled(false);
    for (const auto& subnet : subnets) {
        auto prefix = QString::fromStdString(subnet.Prefix);
        //: One network in the list: its prefix, its kind and its interface, as in
        //: "192.168.1   Wi-Fi (wlp2s0)".
        auto text =
            NetworkMenu::tr("%1   %2 (%3)")
                .arg(prefix, kindName(subnet.Kind), QString::fromStdString(subnet.Interface));
        auto* choice = menu->addAction(text.replace('&', QStringLiteral("&&")));
        QObject::connect(choice, &QAction::triggered, entry,
                         [entry, prefix] { entry->setText(prefix); });
    }
    menu->setMinimumWidth(entry->width());
    menu->popup(entry->mapToGlobal(QPoint(0, entry->height())));
}

} // namespace ui
