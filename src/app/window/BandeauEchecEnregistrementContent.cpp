/*
 * Pure functions that turn the save state and the language into the banner's texts, each picked
 * among four languages. They also cut long text to a given number of lines. Nothing is kept
 * between calls; the banner rebuilds its content on every refresh.
 */
#include "app/window/BandeauEchecEnregistrementContent.h"

#include <QRegularExpression>

BandeauEchecEnregistrementContent bandeauEchecEnregistrementContent(const std::optional<QString>& derniereErreur,
                                                                    const std::optional<QString>& origine,
                                                                    bool details,
                                                                    Language language)
{
    BandeauEchecEnregistrementContent content;
    // No recorded error gives the default content: invisible, every string empty, no technical
    // line. origine is then ignored.
    if (!derniereErreur) {
        return content;
    }
    content.visible = true;
    content.symbol = QStringLiteral("exclamationmark.octagon.fill");
    content.title = pick(language,
                         QStringLiteral("Enregistrement impossible"),
                         QStringLiteral("Could not save"),
                         QStringLiteral("No se pudo guardar"),
                         QStringLiteral("Speichern fehlgeschlagen"));
    content.message = pick(
        language,
        QStringLiteral("Vos dernières modifications ne sont pas écrites dans la base. Elles seront perdues à la "
                       "fermeture tant que ce bandeau reste affiché."),
        QStringLiteral("Your latest changes are not written to the database. They will be lost on quit while this "
                       "banner is shown."),
        QStringLiteral("Tus últimos cambios no se han escrito en la base. Se perderán al cerrar mientras este aviso "
                       "siga visible."),
        QStringLiteral("Deine letzten Änderungen sind nicht in der Datenbank gespeichert. Solange dieser Hinweis "
                       "sichtbar ist, gehen sie beim Beenden verloren."));
    content.retry = pick(language,
                         QStringLiteral("Réessayer"),
                         QStringLiteral("Retry"),
                         QStringLiteral("Reintentar"),
                         QStringLiteral("Erneut versuchen"));
    // The label names the action the click will do, so it reads "Hide" while the details are open.
    content.detailsButton = details ? pick(language,
                                           QStringLiteral("Masquer"),
                                           QStringLiteral("Hide"),
                                           QStringLiteral("Ocultar"),
                                           QStringLiteral("Ausblenden"))
                                    : pick(language,
                                           QStringLiteral("Détails"),
                                           QStringLiteral("Details"),
                                           QStringLiteral("Detalles"),
                                           QStringLiteral("Details"));
    if (details) {
        // A missing origin shows as "?". For example, origine absent and error "disk full" give "?
        // — disk full".
        content.technicalLine = origine.value_or(QStringLiteral("?")) + QStringLiteral(" — ") + *derniereErreur;
    }
    return content;
}

QString premieresLignes(const QString& text, int count)
{
    // CRLF is listed first, so it counts as one break. Lone CR, LF, vertical tab, form feed, NEL
    // and the Unicode line and paragraph separators count too.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\n\r\u000B\u000C\u0085\u2028\u2029]"));
    const QStringList lines = text.split(lineBreak);
    // Text that fits comes back unchanged, with its own breaks. Empty text splits into one element
    // and also returns as is.
    if (lines.size() <= count) {
        return text;
    }
    // Breaks are rewritten as "\n" only when cutting. For example, 8 lines with count 6 give the
    // first 6 joined plus "…", and count 0 gives just "…".
    return lines.mid(0, count).join(QLatin1Char('\n')) + QStringLiteral("…");
}
