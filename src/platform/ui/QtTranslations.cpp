#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace
{
// Every dialog the app shows comes from Qt Widgets, whose texts are in the "qtbase" catalogue.
const QString qtCatalogue = QStringLiteral("qtbase_");

struct QtTranslationState
{
    QPointer<QTranslator> translator;
    QString language;
};

QtTranslationState& qtTranslationState()
{
    static QtTranslationState s;
    return s;
}
} // namespace

namespace qttranslations
{
bool use(const QString& languageCode)
{
    QtTranslationState& s = qtTranslationState();
    const QString wanted = languageCode == QStringLiteral("en") ? QString() : languageCode;
    if (wanted == s.language) {
        return !wanted.isEmpty();
    }
    if (s.translator) {
        QCoreApplication::removeTranslator(s.translator);
        delete s.translator.data();
    }
    s.language.clear();
    if (wanted.isEmpty()) {
        return false;
    }
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(qtCatalogue + wanted, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator; // no catalogue for it on this system: Qt's English stays
        return false;
    }
    s.translator = translator;
    s.language = wanted;
    return true;
}

QString inUse()
{
    return qtTranslationState().language;
}
} // namespace qttranslations
