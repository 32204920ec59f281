/*
 * Builds the store-error screen's texts for a language. It gives the shared title, the explanation
 * and the three button labels, the store path with native separators, and the error cut to at most
 * ten lines with the banner's premieresLignes. It keeps no state; the view calls it again whenever
 * the settings change.
 */
#include "app/window/ErreurOuvertureBaseContent.h"

#include "app/window/BandeauEchecEnregistrementContent.h"

#include <QDir>

namespace
{
// Lines past the tenth are dropped and the cut marked with "…".
constexpr int errorLines = 10;
}

QString baseIllisibleTitre(Language language)
{
    // Also used on its own, so the title stays the same wherever the store error is named.
    return pick(language,
                QStringLiteral("La base d'Varnetholm ne s'ouvre pas"),
                QStringLiteral("Varnetholm's database cannot be opened"),
                QStringLiteral("No se puede abrir la base de Varnetholm"),
                QStringLiteral("Die Varnetholm-Datenbank lässt sich nicht öffnen"));
}

ErreurOuvertureBaseContent erreurOuvertureBaseContent(const QString& chemin, const QString& erreur, Language language)
{
    ErreurOuvertureBaseContent content;
    content.symbol = QStringLiteral("externaldrive.badge.xmark");
    content.title = baseIllisibleTitre(language);
    content.explanation = pick(
        language,
        QStringLiteral("Varnetholm n'utilise qu'une base, et ne travaille jamais sans elle : rien ne sera écrit ni "
                       "effacé. Le fichier ci-dessous est intact ; restaurez-le depuis une sauvegarde ou transmettez "
                       "le message d'erreur."),
        QStringLiteral("Varnetholm uses a single database and never works without it: nothing will be written or "
                       "erased. The file below is untouched; restore it from a backup or pass on the error message."),
        QStringLiteral("Varnetholm usa una sola base y nunca trabaja sin ella: no se escribirá ni borrará nada. El "
                       "archivo de abajo está intacto; restáuralo desde una copia o comunica el mensaje de error."),
        QStringLiteral("Varnetholm nutzt eine einzige Datenbank und arbeitet nie ohne sie: Nichts wird geschrieben "
                       "oder gelöscht. Die Datei unten ist unverändert; stelle sie aus einer Sicherung wieder her "
                       "oder gib die Fehlermeldung weiter."));
    // On Windows forward slashes become backslashes; elsewhere the path is unchanged.
    content.path = QDir::toNativeSeparators(chemin);
    // For example, a fourteen-line error shows its first ten lines followed by "…".
    content.error = premieresLignes(erreur, errorLines);
    content.reveal = pick(language,
                          QStringLiteral("Afficher dans le gestionnaire de fichiers"),
                          QStringLiteral("Show in the file manager"),
                          QStringLiteral("Mostrar en el gestor de archivos"),
                          QStringLiteral("Im Dateimanager zeigen"));
    content.restore = pick(language,
                           QStringLiteral("Restaurer une sauvegarde…"),
                           QStringLiteral("Restore a backup…"),
                           QStringLiteral("Restaurar una copia…"),
                           QStringLiteral("Backup wiederherstellen…"));
    content.quit = pick(language,
                        QStringLiteral("Quitter"),
                        QStringLiteral("Quit"),
                        QStringLiteral("Salir"),
                        QStringLiteral("Beenden"));
    return content;
}
