#include "qt/translations.h"

#include "presentation/words.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qt {
namespace {

// Installs the catalogue `name` from `folder`, trying it with its country first, then
// without (quendra-finder_de_AT finds quendra-finder_de); null when there is none.
QTranslator* installCatalogue(QCoreApplication& app, const QString& name, const QString& folder) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(name, folder)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace

QString installTranslations(QCoreApplication& app, const QStringList& uiLanguages) {
    // What both windows present, in the language of the catalogues installed here.
    presentation::useTranslator([](const char* context, const char* source, int count) {
        return QCoreApplication::translate(context, source, nullptr, count).toStdString();
    });
    for (const auto& wanted : uiLanguages) {
        QLocale locale(wanted);
        if (locale.language() == QLocale::English)
            break;
        if (locale == QLocale::c())
            continue;
        auto* own = installCatalogue(app, QStringLiteral("quendra-finder_") + locale.name(),
                                     QStringLiteral(":/i18n"));
        if (!own)
            continue;
        // "qt" is Qt's catalogue of catalogues: it pulls in qtbase and the other modules.
        // Without Qt's translations installed the toolkit's words stay English.
        installCatalogue(app, QStringLiteral("qt_") + own->language(),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        return own->language();
    }
    return QStringLiteral("en");
}

} // namespace qt
