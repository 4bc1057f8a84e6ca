#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

QString installTranslations(QCoreApplication& app, const QStringList& uiLanguages) {
    for (const auto& wanted : uiLanguages) {
        QLocale locale(wanted);
        if (locale.language() == QLocale::English)
            break;
        auto* own = new QTranslator(&app);
        // Tries the language with its country first, then without: de_AT finds de.
        if (locale == QLocale::c() ||
            !own->load(QStringLiteral("quendra-finder_") + locale.name(), QStringLiteral(":/i18n"))) {
            delete own;
            continue;
        }
        QCoreApplication::installTranslator(own);
        // "qt" is Qt's catalogue of catalogues: it pulls in qtbase and the other modules.
        // Without Qt's translations installed the toolkit's words stay English.
        auto* toolkit = new QTranslator(&app);
        if (toolkit->load(QStringLiteral("qt_") + own->language(),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(toolkit);
        else
            delete toolkit;
        return own->language();
    }
    return QStringLiteral("en");
}

} // namespace ui
