/*
 * Turns a content type into Qt name filters and saves a byte array where the user chooses. filters
 * gives the type's own filter, then the catch-all. openFilters folds the first filter of several
 * types into one combined entry placed before each type's own. enregistrer asks
 * Presenter::chooseSaveFile for a path with filters(type), then writes through
 * files::writeAtomically.
 */
#include "platform/ui/DocumentSave.h"

#include "platform/files/Files.h"
#include "platform/ui/Presenter.h"

#include <QFileInfo>

namespace documentSave
{
QStringList filters(ContentType type)
{
    const QString tous = QStringLiteral("* (*)");
    switch (type) {
    case ContentType::json:
        return {QStringLiteral("JSON (*.json)"), tous};
    case ContentType::pdf:
        return {QStringLiteral("PDF (*.pdf)"), tous};
    case ContentType::data:
        break;
    }
    return {tous};
}

// For {json, pdf} the names are "JSON" and "PDF" and the patterns "*.json" and "*.pdf", so the
// list reads "JSON, PDF (*.json *.pdf)", "JSON (*.json)", "PDF (*.pdf)".
QStringList openFilters(const QList<ContentType>& types)
{
    QStringList noms;
    QStringList motifs;
    QStringList propres;
    for (const ContentType type : types) {
        const QString propre = filters(type).constFirst();
        const qsizetype ouvre = propre.lastIndexOf(u'(');
        noms.append(propre.left(ouvre).trimmed());
        motifs.append(propre.mid(ouvre + 1).chopped(1));
        propres.append(propre);
    }
    // Any data is every file: one filter of every name shows the others' files too.
    const QString tous = motifs.contains(QStringLiteral("*"))
                             ? QStringLiteral("* (*)")
                             : noms.join(u", ") + QStringLiteral(" (") + motifs.join(u' ') + QLatin1Char(')');
    QStringList liste{tous};
    for (const QString& propre : std::as_const(propres)) {
        // Skips repeats: with data among the types, its own "* (*)" equals the first entry and is
        // left out.
        if (!liste.contains(propre)) {
            liste.append(propre);
        }
    }
    return liste;
}

Result<std::optional<QString>>
enregistrer(QWidget* parent, const QByteArray& data, const QString& defaultName, ContentType type)
{
    const std::optional<QString> chemin = Presenter::chooseSaveFile(parent, QString(), defaultName, filters(type));
    if (!chemin) {
        // A cancel is a success holding no path, kept apart from a failed write.
        return std::optional<QString>();
    }
    const Result<void> ecrit = files::writeAtomically(*chemin, data);
    if (!ecrit) {
        return Error{QFileInfo(*chemin).fileName() + QStringLiteral(" : ") + ecrit.errorMessage()};
    }
    return chemin;
}
} // namespace documentSave
