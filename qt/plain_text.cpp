#include "qt/plain_text.h"

namespace qt {

QString plainText(const QString& text) {
    QString shown;
    bool rightToLeft = false;
    for (auto c : text) {
        auto direction = c.direction();
        rightToLeft = rightToLeft || direction == QChar::DirR || direction == QChar::DirAL;
        bool breaksLine = c.category() == QChar::Other_Control ||
                          c.category() == QChar::Separator_Line ||
                          c.category() == QChar::Separator_Paragraph;
        // By code point: QChar::Direction's range of embeddings holds DirAL, every Arabic
        // letter, between them.
        auto u = c.unicode();
        bool turnsText = (u >= 0x202a && u <= 0x202e) || // embeddings, overrides, pop
                         (u >= 0x2066 && u <= 0x2069) || // isolates
                         u == 0x200e || u == 0x200f || u == 0x061c; // direction marks
        shown += breaksLine || turnsText ? QChar(QChar::ReplacementCharacter) : c;
    }
    if (!rightToLeft)
        return shown;
    return QChar(0x2068) + shown + QChar(0x2069); // first strong isolate ... pop isolate
}

QString shortenedInTheMiddle(const QString& text, qsizetype longest) {
    if (text.size() <= longest)
        return text;
    // One unit is kept for the ellipsis: a limit of 40 gives halves of 19, 39 units in all.
    // Cutting needs a limit of at least 3, or head - 1 is negative.
    auto half = (longest - 1) / 2;
    auto head = half, tail = text.size() - half;
    // Never half of a character written with two UTF-16 units.
    if (text.at(head - 1).isHighSurrogate())
        --head;
    if (text.at(tail).isLowSurrogate())
        ++tail;
    return text.left(head) + QChar(0x2026) + text.mid(tail);
}

} // namespace qt
