/*
 * Holds the texts of the backup and restore sheets in four languages, chosen by pick from the
 * Language passed in, and the two input rules of the backup sheet. exportPossible only gates the
 * button on non-empty fields, while erreurSaisie gives the message shown on press, so the button
 * may be enabled for input that is then refused. rapport fills its counts into the localized
 * pattern through withCounts.
 */
#include "vault/backup/FeuillesCoffreContent.h"

#include "platform/text/Characters.h"
#include "platform/text/Text.h"

namespace feuillesCoffre
{
namespace
{
// The error texts below spell out 8 themselves, so changing this minimum means changing them too.
constexpr qsizetype feuilleMotDePasseMinimum = 8;

// Replaces the first "%d" with the first number, then the next remaining "%d" with the second; a
// number is dropped when no placeholder is left. Example: "created: %d · updated: %d" with 3 and 5
// gives "created: 3 · updated: 5". The inserted digits never contain "%d", so the second search
// cannot land inside the first number.
QString withCounts(QString format, qint64 first, qint64 second)
{
    for (const qint64 n : {first, second}) {
        const qsizetype at = format.indexOf(QLatin1String("%d"));
        if (at >= 0) {
            format.replace(at, 2, QString::number(n));
        }
    }
    return format;
}
} // namespace

QString erreurSaisie(const QString& mdp, const QString& confirme, Language language)
{
    // Length comes first: a short password that also differs from its confirmation reports only
    // the length.
    if (characters::count(mdp) < feuilleMotDePasseMinimum) {
        return pick(language,
                    QStringLiteral("Au moins 8 caractères."),
                    QStringLiteral("At least 8 characters."),
                    QStringLiteral("Al menos 8 caracteres."),
                    QStringLiteral("Mindestens 8 Zeichen."));
    }
    if (!text::equal(confirme, mdp)) {
        return pick(language,
                    QStringLiteral("Les deux saisies diffèrent."),
                    QStringLiteral("The two entries differ."),
                    QStringLiteral("Las dos entradas difieren."),
                    QStringLiteral("Die beiden Eingaben unterscheiden sich."));
    }
    // An empty string is the signal to go ahead; the backup sheet tests isEmpty on it.
    return {};
}

bool exportPossible(const QString& mdp, const QString& confirme)
{
    // Only emptiness is tested: "a" and "b" enable the button, and pressing it then reports the
    // length rule.
    return !mdp.isEmpty() && !confirme.isEmpty();
}

QString rapport(qint64 creees, qint64 maj, Language language)
{
    // Each pattern has two placeholders in the same order, created first, so the arguments map the
    // same way in every language.
    return withCounts(pick(language,
                           QStringLiteral("Fiches créées : %d · mises à jour : %d"),
                           QStringLiteral("Entries created: %d · updated: %d"),
                           QStringLiteral("Fichas creadas: %d · actualizadas: %d"),
                           QStringLiteral("Einträge angelegt: %d · aktualisiert: %d")),
                      creees,
                      maj);
}

// Wrong password and damaged file share this text, since the restore sheet shows it for any
// decryption failure.
QString echecDechiffrement(Language language)
{
    return pick(language,
                QStringLiteral("Déchiffrement impossible — mot de passe erroné ou fichier abîmé."),
                QStringLiteral("Cannot decrypt — wrong password or damaged file."),
                QStringLiteral("No se puede descifrar — contraseña errónea o archivo dañado."),
                QStringLiteral("Entschlüsselung nicht möglich — falsches Passwort oder beschädigte Datei."));
}

QString titreSauvegarde(Language language)
{
    return pick(language,
                QStringLiteral("Sauvegarde chiffrée…"),
                QStringLiteral("Encrypted backup…"),
                QStringLiteral("Copia cifrada…"),
                QStringLiteral("Verschlüsselte Sicherung…"));
}

// Each text on one line, as it is shown.
// clang-format off
QString explicationSauvegarde(Language language)
{
    return pick(language,
                QStringLiteral("Toutes les fiches et leurs secrets partent dans un fichier chiffré. Sans ce mot de passe, le fichier est illisible — ne le perdez pas."),
                QStringLiteral("Every entry and its secrets go into an encrypted file. Without this password the file is unreadable — do not lose it."),
                QStringLiteral("Todas las fichas y sus secretos van a un archivo cifrado. Sin esta contraseña el archivo es ilegible — no la pierda."),
                QStringLiteral("Alle Einträge und ihre Geheimnisse wandern in eine verschlüsselte Datei. Ohne dieses Passwort ist die Datei unlesbar — nicht verlieren."));
}
// clang-format on

QString invitationMotDePasse(Language language)
{
    return pick(language,
                QStringLiteral("Mot de passe de la sauvegarde"),
                QStringLiteral("Backup password"),
                QStringLiteral("Contraseña de la copia"),
                QStringLiteral("Sicherungspasswort"));
}

QString invitationConfirmation(Language language)
{
    return pick(language,
                QStringLiteral("Confirmation"),
                QStringLiteral("Confirmation"),
                QStringLiteral("Confirmación"),
                QStringLiteral("Bestätigung"));
}

QString boutonExporter(Language language)
{
    return pick(language,
                QStringLiteral("Chiffrer et exporter"),
                QStringLiteral("Encrypt and export"),
                QStringLiteral("Cifrar y exportar"),
                QStringLiteral("Verschlüsseln und exportieren"));
}

QString titreRestauration(Language language)
{
    return pick(language,
                QStringLiteral("Restaurer une sauvegarde…"),
                QStringLiteral("Restore a backup…"),
                QStringLiteral("Restaurar una copia…"),
                QStringLiteral("Sicherung wiederherstellen…"));
}

// Each text on one line, as it is shown.
// clang-format off
QString explicationRestauration(Language language)
{
    return pick(
        language,
        QStringLiteral(
            "La restauration fusionne : les fiches connues sont mises à jour, les autres créées, rien n'est supprimé."),
        QStringLiteral("Restoring merges: known entries are updated, others created, nothing is deleted."),
        QStringLiteral(
            "La restauración fusiona: las fichas conocidas se actualizan, las demás se crean, nada se borra."),
        QStringLiteral("Die Wiederherstellung führt zusammen: bekannte Einträge werden aktualisiert, andere angelegt, nichts wird gelöscht."));
}
// clang-format on

QString boutonRestaurer(Language language)
{
    return pick(language,
                QStringLiteral("Restaurer"),
                QStringLiteral("Restore"),
                QStringLiteral("Restaurar"),
                QStringLiteral("Wiederherstellen"));
}

QString boutonAnnuler(Language language)
{
    // Cancel reuses the shared word rather than a text of its own.
    return motsCommuns::annuler(language);
}

QString boutonFermer(Language language)
{
    return pick(language,
                QStringLiteral("Fermer"),
                QStringLiteral("Close"),
                QStringLiteral("Cerrar"),
                QStringLiteral("Schließen"));
}
} // namespace feuillesCoffre
