#pragma once

#include <QString>

namespace qt {

/// A text chosen by someone else (a network's name, a device's) as it is shown: plainly,
/// as written. What would break the line or turn the text around shows as U+FFFD: control
/// characters, line and paragraph breaks, and direction overrides, embeddings, isolates and
/// marks.
/// A text with right-to-left letters is then isolated, so that it keeps its place in the
/// line; others need not be, and are laid out faster without.
QString plainText(const QString& text);

/// `text` cut to at most `longest` characters by taking its middle out, which an ellipsis
/// stands for; whole when it fits.
QString shortenedInTheMiddle(const QString& text, qsizetype longest);

} // namespace qt
