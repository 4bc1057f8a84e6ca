#pragma once

class QCoreApplication;

namespace ui {

/// Loads Qt's own translations for the user's locale, so that the toolkit's words (the
/// dialogs' OK, the entry's Cut, Copy and Paste, a link's Copy Link Location) appear in
/// the user's language. The program's own texts are English. Without the translations
/// installed, nothing changes.
void installToolkitTranslations(QCoreApplication& app);

} // namespace ui
