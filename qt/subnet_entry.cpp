#include "qt/subnet_entry.h"

#include "discovery/subnet.h"

#include <QAction>
#include <QKeyEvent>
#include <QStyle>
#include <QValidator>

namespace qt {
namespace {

// Marks text instead of blocking it: an invalid prefix is Intermediate, never Invalid,
// so the user can always type through an invalid state.
class SubnetValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return discovery::validateSubnet(input.toStdString()) ? Intermediate : Acceptable;
    }
};

constexpr auto errorBorder = "qt--SubnetEntry[invalid=\"true\"] { border: 2px solid #c62828; "
                             "border-radius: 3px; padding: 1px 2px; }";

} // namespace

SubnetEntry::SubnetEntry(const QString& text, QWidget* parent)
    : QLineEdit(text, parent), validityMark(new QAction(this)) {
    setValidator(new SubnetValidator(this));
    setStyleSheet(errorBorder);
    addAction(validityMark, TrailingPosition);
    connect(this, &QLineEdit::textChanged, this, &SubnetEntry::showValidity);
    showValidity();
}

std::optional<QString> SubnetEntry::validate() {
    showValidity();
    if (hasAcceptableInput())
        return std::nullopt;
    return invalidText();
}

QString SubnetEntry::invalidText() {
    return tr("Invalid format. Use 3 octets (e.g., 192.168.1)");
}

void SubnetEntry::keyPressEvent(QKeyEvent* event) {
    auto modifiers = event->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier);
    if (event->key() == Qt::Key_Down && modifiers == Qt::NoModifier) {
        emit networksRequested();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SubnetEntry::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    showValidity();
}

void SubnetEntry::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    showValidity();
}

void SubnetEntry::showValidity() {
    bool valid = hasAcceptableInput();
    bool showError = !valid && !hasFocus();
    validityMark->setVisible(valid || showError);
    // Not shown, but a screen reader tells what is wrong with the text.
    setAccessibleDescription(valid ? QString() : invalidText());
    validityMark->setIcon(style()->standardIcon(valid ? QStyle::SP_DialogApplyButton
                                                      : QStyle::SP_MessageBoxCritical));
    if (property("invalid").toBool() != showError) {
        setProperty("invalid", showError);
        // Style sheets read dynamic properties only when re-polished.
        style()->unpolish(this);
        style()->polish(this);
    }
}

} // namespace qt
