#pragma once

#include <QStringList>

class QCoreApplication;

namespace qt {

/// Puts the window in the first of `uiLanguages` (most wanted first, as
/// QLocale::uiLanguages() lists them) that it has a catalogue for: its own texts and the
/// toolkit's (the dialogs' OK, the entry's Cut, Copy and Paste) and what presentation/
/// gives the window alike. English, named
/// before any of those or when none is, keeps the texts as they are written. Gives the
/// language chosen, such as "pt_BR", or "en".
QString installTranslations(QCoreApplication& app, const QStringList& uiLanguages);

} // namespace qt
