#include "qt/network_menu.h"

#include "discovery/local_subnets.h"
#include "presentation/lines.h"
#include "qt/network_names.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QTimer>

namespace qt {
namespace {

struct NetworkMenu {
    Q_DECLARE_TR_FUNCTIONS(NetworkMenu)
};

// Draws each line at most a sensible width wide, cut in the middle, so that a long name
// cannot stretch the list; the line's text, and so what a screen reader says, stays whole.
// Wi-Fi names, at most 32 bytes, fit.
class ElidingMenuStyle : public QProxyStyle {
public:
    ElidingMenuStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        auto fitted = size;
        if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            item && type == CT_MenuItem) {
            auto width = [&](const QString& text) {
                return item->fontMetrics
                    .boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, text)
                    .width();
            };
            fitted.setWidth(size.width() - width(item->text) + width(elided(*item)));
        }
        return QProxyStyle::sizeFromContents(type, option, fitted, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            item && element == CE_MenuItem) {
            auto shortened = *item;
            shortened.text = elided(*item);
            QProxyStyle::drawControl(element, &shortened, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    static QString elided(const QStyleOptionMenuItem& item) {
        constexpr int widestLine = 64; // average characters
        return item.fontMetrics.elidedText(item.text, Qt::ElideMiddle,
                                           item.fontMetrics.averageCharWidth() * widestLine,
                                           Qt::TextShowMnemonic);
    }
};

} // namespace

void showNetworkMenu(QLineEdit* entry, NetworkNames* names) {
    // A menu, not a completer: it takes the arrows, Enter and Escape for itself while it is
    // open, so Enter chooses a network without also starting a sweep, and it never opens
    // while the user types.
    auto* menu = new QMenu(entry);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto* style = new ElidingMenuStyle;
    style->setParent(menu);
    menu->setStyle(style);
    menu->setToolTipsVisible(true);
    auto subnets = discovery::localSubnets();
    if (subnets.empty())
        menu->addAction(NetworkMenu::tr("No network found"))->setEnabled(false);
    QList<std::pair<QAction*, discovery::LocalSubnet>> lines;
    for (const auto& subnet : subnets) {
        auto prefix = QString::fromStdString(subnet.Prefix);
        auto* choice = menu->addAction(QString());
        QObject::connect(choice, &QAction::triggered, entry,
                         [entry, prefix] { entry->setText(prefix); });
        lines.append({choice, subnet});
    }
    auto nameLines = [names, lines] {
        for (const auto& [choice, subnet] : lines) {
            auto name = names->nameOf(QString::fromStdString(subnet.Interface));
            auto text =
                QString::fromStdString(presentation::networkLine(subnet, name.toStdString()));
            choice->setText(QString(text).replace('&', QStringLiteral("&&")));
            // Rich text, so that the name in it is shown as written.
            choice->setToolTip(name.isEmpty() ? QString()
                                              : QStringLiteral("<p style=\"white-space:pre\">") +
                                                    text.toHtmlEscaped() + QStringLiteral("</p>"));
        }
    };
    nameLines();
    QObject::connect(names, &NetworkNames::changed, menu, nameLines);
    menu->setMinimumWidth(entry->width());
    menu->popup(entry->mapToGlobal(QPoint(0, entry->height())));
    // Once the list is drawn, so that reading the answer cannot delay it.
    QTimer::singleShot(0, names, &NetworkNames::refresh);
}

} // namespace qt
