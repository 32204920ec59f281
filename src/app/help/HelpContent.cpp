/*
 * Builds the help page's data from the static chapters. chapitresFiltres narrows the chapters to a
 * search in one language, and helpContent wraps the result with the page's fixed strings and each
 * card's open state. Both depend only on their arguments, so the view can call helpContent again
 * after every keystroke or toggle and get a fresh, complete page.
 */
#include "app/help/HelpContent.h"

#include "platform/text/Text.h"

namespace
{
// The caller must pass a query that is already lower-cased, as chapitresFiltres does; only the
// text side is lower-cased here, so a query with capitals would never match.
bool contient(const LString& texte, const QString& requete, Language language)
{
    return text::lowercased(texte.in(language)).contains(requete);
}
} // namespace

QList<ChapitreAide> chapitresFiltres(const QString& recherche, Language language)
{
    // Trims before lower-casing, so "  Vault " becomes "vault"; a query of only spaces ends up
    // empty and shows everything.
    const QString requete = text::lowercased(text::trimmingWhiteSpace(recherche));
    if (requete.isEmpty()) {
        return Aide::chapitres();
    }
    QList<ChapitreAide> gardes;
    for (const ChapitreAide& chapitre : Aide::chapitres()) {
        // A title match keeps the whole chapter, including points that do not contain the query.
        if (contient(chapitre.titre, requete, language)) {
            gardes.append(chapitre);
            continue;
        }
        // Works on a copy, because Aide::chapitres() hands out the shared static list by const
        // reference.
        ChapitreAide reduit = chapitre;
        reduit.points.clear();
        for (const PointAide& point : chapitre.points) {
            if (contient(point.titre, requete, language) || contient(point.texte, requete, language)) {
                reduit.points.append(point);
            }
        }
        // A chapter with neither a matching title nor a matching point is left out; if every
        // chapter goes, the page shows aucunResultat.
        if (!reduit.points.isEmpty()) {
            gardes.append(reduit);
        }
    }
    return gardes;
}

HelpContent helpContent(const QString& recherche, const QSet<QString>& ouverts, Language language)
{
    HelpContent content;
    content.titre = pick(language,
                         QStringLiteral("Aide"),
                         QStringLiteral("Help"),
                         QStringLiteral("Ayuda"),
                         QStringLiteral("Hilfe"));
    content.invite = pick(language,
                          QStringLiteral("Rechercher dans l'aide"),
                          QStringLiteral("Search the help"),
                          QStringLiteral("Buscar en la ayuda"),
                          QStringLiteral("Hilfe durchsuchen"));
    const QList<ChapitreAide> chapitres = chapitresFiltres(recherche, language);
    for (const ChapitreAide& chapitre : chapitres) {
        // Tests the raw text rather than the trimmed query: a search of only spaces keeps all
        // chapters and opens every card.
        content.cartes.append(HelpCard{chapitre, !recherche.isEmpty() || ouverts.contains(chapitre.id)});
    }
    content.aucunResultat = pick(language,
                                 QStringLiteral("Aucun chapitre ne correspond à cette recherche."),
                                 QStringLiteral("No chapter matches this search."),
                                 QStringLiteral("Ningún capítulo coincide con esta búsqueda."),
                                 QStringLiteral("Kein Kapitel passt zu dieser Suche."));
    content.piedQuestion = pick(language,
                                QStringLiteral("Une question qui n'est pas ici ?"),
                                QStringLiteral("A question not covered here?"),
                                QStringLiteral("¿Una pregunta que no está aquí?"),
                                QStringLiteral("Eine Frage, die hier fehlt?"));
    content.lienTexte = QStringLiteral("varnetholm.app");
    content.lienAdresse = QStringLiteral("https://varnetholm.app");
    return content;
}
