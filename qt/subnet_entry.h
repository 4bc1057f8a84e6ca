#pragma once

#include <QLineEdit>

#include <optional>

class QAction;

namespace qt {

/// The subnet prefix entry. It never refuses a keystroke: it marks its text instead, with
/// a confirmation mark while the text is a valid prefix and, while it is not and the entry
/// lacks focus, an error mark and a border in the error colour. Down asks for the list of
/// this computer's networks.
class SubnetEntry : public QLineEdit {
    Q_OBJECT
public:
    explicit SubnetEntry(const QString& text, QWidget* parent = nullptr);

    /// Validates the current text, shows the outcome, and gives the error, if any, in the
    /// user's language.
    std::optional<QString> validate();

signals:
    /// Down or Alt+Down: the user asks for the list of this computer's networks.
    void networksRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValidity();
    static QString invalidText();

    QAction* validityMark;
};

} // namespace qt
