/*
 * Turns a provider's cPanel fields and the card's own state into what the backup card shows, and
 * holds the card's texts in four UI languages. carteSauvegardeCpanelContent depends only on its
 * four arguments, so the card can call it again after any change and redraw from the result. The
 * time used for the age warning comes in as `now` and is not read here. Each function in
 * carteCpanel picks one of four fixed literals by language and keeps no state.
 */
#include "hosting/cpanel/CarteSauvegardeCpanelContent.h"

#include "hosting/providers/Fournisseur.h"
#include "model/TextesTrousseau.h"
#include "platform/text/Text.h"

namespace
{
// 30 × 86,400 s. The test uses secsTo and a strict ">", so a request exactly 2,592,000 s old gives
// no warning and one second later it does.
constexpr qint64 cpanelTrenteJours = 2'592'000; // seconds
} // namespace

CarteSauvegardeCpanelContent carteSauvegardeCpanelContent(const Fournisseur& fournisseur,
                                                          const EtatCarteCpanel& etat,
                                                          Language language,
                                                          const QDateTime& now)
{
    // Host and account are trimmed of white space before the empty test, so a field holding only
    // spaces leaves the card not ready.
    CarteSauvegardeCpanelContent content;
    // The token counts as typed: spaces around it are part of it.
    content.pret = !text::trimmingWhiteSpace(fournisseur.hoteCpanel).isEmpty()
                   && !text::trimmingWhiteSpace(fournisseur.utilisateurCpanel).isEmpty() && !etat.jeton.isEmpty();
    // The button stays off during a request as well as while not ready, so it cannot start a
    // second request while enCours holds.
    content.boutonActif = content.pret && !etat.enCours;
    // The colour follows enEchec alone, even while message is empty; an empty message simply shows
    // nothing.
    content.couleurMessage = etat.enEchec ? Theme::down() : Theme::ok();
    // Without a recorded date derniereDemande stays empty. With one, the translated label, " : "
    // and the date formatted by vrnFormatted in the same language are joined.
    if (fournisseur.derniereSauvegarde) {
        content.derniereDemande = pick(language,
                                       QStringLiteral("Dernière demande"),
                                       QStringLiteral("Last request"),
                                       QStringLiteral("Última solicitud"),
                                       QStringLiteral("Letzte Anforderung"))
                                  + QStringLiteral(" : ") + vrnFormatted(*fournisseur.derniereSauvegarde, language);
    }
    // The hint and the warning never show together, because the hint needs the card not ready and
    // the warning needs it ready.
    content.indice = !content.pret;
    // With no recorded date there is no warning, whatever the setup. Example: with the last
    // request 31 days before now, secsTo gives 2,678,400, which is above the threshold, so the
    // warning shows.
    content.alerte = content.pret && fournisseur.derniereSauvegarde
                     && fournisseur.derniereSauvegarde->secsTo(now) > cpanelTrenteJours;
    content.symboleOeil = etat.montrerJeton ? QStringLiteral("eye.slash") : QStringLiteral("eye");
    // refusJeton stays empty unless the keychain refused the last token typed. Its text is built
    // from the token field's own label, so it reads in the same language as the field.
    if (etat.jetonRefuse) {
        content.refusJeton = textesTrousseau::ecritureRefusee(carteCpanel::jetonIndication(language), language);
    }
    return content;
}

namespace carteCpanel
{
// Every function below returns one of four literals chosen by pick. None of them reads the
// settings, so the caller decides the language.
QString titre(Language language)
{
    return pick(language,
                QStringLiteral("Sauvegarde globale"),
                QStringLiteral("Full backup"),
                QStringLiteral("Copia de seguridad completa"),
                QStringLiteral("Komplettsicherung"));
}

QString description(Language language)
{
    return pick(language,
                QStringLiteral("Demande à cPanel une sauvegarde complète du compte (fichiers, bases, mails). "
                               "L'archive se construit ensuite dans le dossier personnel du serveur."),
                QStringLiteral("Asks cPanel for a full account backup (files, databases, mail). The archive is "
                               "then built in the server's home directory."),
                QStringLiteral("Pide a cPanel una copia completa de la cuenta (archivos, bases, correo). El "
                               "archivo se genera luego en la carpeta personal del servidor."),
                QStringLiteral("Fordert bei cPanel eine Komplettsicherung des Kontos an (Dateien, Datenbanken, "
                               "Mail). Das Archiv entsteht anschließend im Home-Verzeichnis des Servers."));
}

QString hoteIndication(Language language)
{
    return pick(language,
                QStringLiteral("Hôte cPanel (ex. serveur.hebergeur.fr)"),
                QStringLiteral("cPanel host (e.g. server.host.com)"),
                QStringLiteral("Host cPanel (ej. servidor.hosting.es)"),
                QStringLiteral("cPanel-Host (z. B. server.hoster.de)"));
}

QString compteIndication(Language language)
{
    return pick(language,
                QStringLiteral("Compte"),
                QStringLiteral("Account"),
                QStringLiteral("Cuenta"),
                QStringLiteral("Konto"));
}

QString jetonIndication(Language language)
{
    return pick(language,
                QStringLiteral("Jeton d'API cPanel"),
                QStringLiteral("cPanel API token"),
                QStringLiteral("Token de API de cPanel"),
                QStringLiteral("cPanel-API-Token"));
}

QString bouton(Language language)
{
    return pick(language,
                QStringLiteral("Forcer la sauvegarde globale"),
                QStringLiteral("Force a full backup"),
                QStringLiteral("Forzar la copia completa"),
                QStringLiteral("Komplettsicherung erzwingen"));
}

QString succes(Language language)
{
    return pick(language,
                QStringLiteral("Sauvegarde lancée — cPanel construit l'archive dans le dossier personnel."),
                QStringLiteral("Backup started — cPanel is building the archive in the home directory."),
                QStringLiteral("Copia iniciada — cPanel genera el archivo en la carpeta personal."),
                QStringLiteral("Sicherung gestartet — cPanel erstellt das Archiv im Home-Verzeichnis."));
}

QString interrupteur(Language language)
{
    return pick(language,
                QStringLiteral("Relancer automatiquement chaque semaine"),
                QStringLiteral("Re-run automatically every week"),
                QStringLiteral("Relanzar automáticamente cada semana"),
                QStringLiteral("Jede Woche automatisch neu starten"));
}

QString indice(Language language)
{
    return pick(language,
                QStringLiteral("Renseignez l'hôte, le compte et le jeton (cPanel → Sécurité → Jetons d'API)."),
                QStringLiteral("Fill in the host, account and token (cPanel → Security → API Tokens)."),
                QStringLiteral("Indica el host, la cuenta y el token (cPanel → Seguridad → Tokens de API)."),
                QStringLiteral("Host, Konto und Token angeben (cPanel → Sicherheit → API-Tokens)."));
}

// The 30 days stated here match cpanelTrenteJours above, so the two must change together.
QString alerte(Language language)
{
    return pick(language,
                QStringLiteral("Dernière sauvegarde il y a plus de 30 jours."),
                QStringLiteral("Last backup more than 30 days ago."),
                QStringLiteral("Última copia hace más de 30 días."),
                QStringLiteral("Letzte Sicherung vor über 30 Tagen."));
}
} // namespace carteCpanel
