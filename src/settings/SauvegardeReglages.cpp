/*
 * Supplies what the backup section shows, without any widget: its labels as four-language texts,
 * the expected-frequency choices, the value and colour of the last-backup row, the form in which
 * the age private key is stored, and the folder a run offers to reveal. Each label function builds
 * a fresh value on every call. ligneDerniere() and cheminEcrit() work only from the values passed
 * to them, so they can be called with any stored setting.
 */
#include "settings/SauvegardeReglages.h"

#include "backup/SauvegardeGit.h"
#include "platform/text/Text.h"
#include "platform/ui/theme/Theme.h"

namespace reglagesSauvegarde
{
// The texts stay whole, one literal each.
// clang-format off
LString dossierDestination()
{
    // Like every LString here, the four texts run French, English, Spanish, German.
    return {QStringLiteral("Dossier de destination"), QStringLiteral("Destination folder"), QStringLiteral("Carpeta de destino"), QStringLiteral("Zielordner")};
}

LString clePublique()
{
    return {QStringLiteral("Clé publique age (chiffrement)"), QStringLiteral("age public key (encryption)"), QStringLiteral("Clave pública age (cifrado)"), QStringLiteral("Öffentlicher age-Schlüssel (Verschlüsselung)")};
}

LString clePrivee()
{
    return {QStringLiteral("Clé privée age (au trousseau, pour restaurer)"), QStringLiteral("age private key (in keychain, for restore)"), QStringLiteral("Clave privada age (en el llavero, para restaurar)"), QStringLiteral("Privater age-Schlüssel (im Schlüsselbund, zum Wiederherstellen)")};
}

LString copier()
{
    return {QStringLiteral("Copier"), QStringLiteral("Copy"), QStringLiteral("Copiar"), QStringLiteral("Kopieren")};
}

LString frequence()
{
    return {QStringLiteral("Fréquence attendue"), QStringLiteral("Expected frequency"), QStringLiteral("Frecuencia esperada"), QStringLiteral("Erwartete Häufigkeit")};
}

QList<ChoixReglage> choixFrequence(Language language)
{
    // Each stored value is a day count held as qint64, with 0 meaning manual and no alert; pick()
    // takes the labels in the same language order as the LString literals.
    return {
        {QVariant(qint64(0)), pick(language, QStringLiteral("Manuelle (sans alerte)"), QStringLiteral("Manual (no alert)"), QStringLiteral("Manual (sin alerta)"), QStringLiteral("Manuell (ohne Warnung)"))},
        {QVariant(qint64(1)), pick(language, QStringLiteral("Quotidienne"), QStringLiteral("Daily"), QStringLiteral("Diaria"), QStringLiteral("Täglich"))},
        {QVariant(qint64(7)), pick(language, QStringLiteral("Hebdomadaire"), QStringLiteral("Weekly"), QStringLiteral("Semanal"), QStringLiteral("Wöchentlich"))},
        {QVariant(qint64(30)), pick(language, QStringLiteral("Mensuelle"), QStringLiteral("Monthly"), QStringLiteral("Mensual"), QStringLiteral("Monatlich"))},
    };
}

LString derniereSauvegarde()
{
    return {QStringLiteral("Dernière sauvegarde"), QStringLiteral("Last backup"), QStringLiteral("Última copia"), QStringLiteral("Letztes Backup")};
}

LString jamais()
{
    return {QStringLiteral("jamais"), QStringLiteral("never"), QStringLiteral("nunca"), QStringLiteral("nie")};
}

LString sauvegarderMaintenant()
{
    return {QStringLiteral("Sauvegarder maintenant"), QStringLiteral("Back up now"), QStringLiteral("Guardar ahora"), QStringLiteral("Jetzt sichern")};
}

LString restaurer()
{
    return {QStringLiteral("Restaurer une sauvegarde…"), QStringLiteral("Restore a backup…"), QStringLiteral("Restaurar una copia…"), QStringLiteral("Backup wiederherstellen…")};
}

LString enCours()
{
    return {QStringLiteral("Sauvegarde en cours…"), QStringLiteral("Backing up…"), QStringLiteral("Copia en curso…"), QStringLiteral("Sicherung läuft…")};
}

LString copie()
{
    return {QStringLiteral("Copié."), QStringLiteral("Copied."), QStringLiteral("Copiado."), QStringLiteral("Kopiert.")};
}

LString refusee()
{
    return {QStringLiteral("Authentification refusée."), QStringLiteral("Authentication failed."), QStringLiteral("Autenticación rechazada."), QStringLiteral("Authentifizierung fehlgeschlagen.")};
}

LString pied()
{
    // The footer names both subfolders, Coffre/ and Xcode/<date>/. Coffre/ is the one
    // cheminEcrit() builds for this app's own backup.
    return {QStringLiteral("Deux sauvegardes partagent ce dossier. « Coffre/ » : les données de CETTE app (liste des sites et coffre avec ses secrets, en JSON et PDF), versionnées en dépôt git — un commit par sauvegarde, c'est le bouton ci-dessus. « Xcode/<date>/ » : les dépôts git de vos projets Xcode (bundles chiffrés), bouton dans la rubrique Apps Xcode. Avec la clé age tout part chiffré (.age) ; sans clé, les données de l'app partiraient EN CLAIR : réservez alors ce dossier à cet ordinateur."),
            QStringLiteral("Two backups share this folder. “Coffre/”: THIS app's data (site list and vault with its secrets, as JSON and PDF), versioned as a git repository — one commit per backup, via the button above. “Xcode/<date>/”: the git repositories of your Xcode projects (encrypted bundles), via the button in the Xcode Apps section. With the age key everything is encrypted (.age); without it the app data would be written IN CLEAR TEXT: keep the folder on this computer in that case."),
            QStringLiteral("Dos copias comparten esta carpeta. «Coffre/»: los datos de ESTA app (lista de sitios y cofre con sus secretos, en JSON y PDF), versionados en un repositorio git — un commit por copia, con el botón de arriba. «Xcode/<date>/»: los repositorios git de sus proyectos Xcode (bundles cifrados), con el botón de la sección Apps de Xcode. Con la clave age todo se cifra (.age); sin clave, los datos de la app se guardarían EN CLARO: reserve entonces esta carpeta a este ordenador."),
            QStringLiteral("Zwei Backups teilen sich diesen Ordner. „Coffre/“: die Daten DIESER App (Website-Liste und Tresor mit seinen Geheimnissen, als JSON und PDF), versioniert als Git-Repository — ein Commit pro Backup, über die Taste oben. „Xcode/<date>/“: die Git-Repositorys Ihrer Xcode-Projekte (verschlüsselte Bundles), über die Taste im Bereich Xcode-Apps. Mit dem age-Schlüssel wird alles verschlüsselt (.age); ohne Schlüssel würden die Daten der App IM KLARTEXT geschrieben: Behalten Sie den Ordner dann auf diesem Computer.")};
}
// clang-format on

LigneDerniere ligneDerniere(double lastBackupAt, bool enRetard, Language language)
{
    // A zero or negative timestamp counts as no backup yet and shows the never word in the down
    // colour, whatever enRetard says.
    if (lastBackupAt <= 0) {
        return {jamais().in(language), Theme::down()};
    }
    // Seconds become milliseconds before the conversion, read as UTC: 1.5 gives 1500 ms, and
    // anything below a millisecond is dropped by the cast.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(qint64(lastBackupAt * 1000), Qt::UTC);
    // Only a real date can be late: it is amber when enRetard is set and in the secondary text
    // colour otherwise.
    return {vrnFormatted(date, language), enRetard ? Theme::amber() : Theme::secondaryText()};
}

QString cleAgeGardee(const QString& saisie)
{
    // Only the two ends are trimmed, and line breaks inside the key stay. An entry made only of
    // spaces or line breaks becomes empty.
    return text::trimmingWhiteSpaceAndLineBreaks(saisie);
}

QString cheminEcrit(const QString& backupDir)
{
    // The tilde is expanded before "/Coffre" is appended, so a folder set as "~/Backups" becomes
    // the home-based path followed by /Coffre.
    const QString coffre = SauvegardeGit::developperTilde(backupDir) + QStringLiteral("/Coffre");
    // When dernierDossier() finds no dated folder, the Coffre folder itself is offered.
    return SauvegardeGit::dernierDossier(coffre).value_or(coffre);
}
} // namespace reglagesSauvegarde
