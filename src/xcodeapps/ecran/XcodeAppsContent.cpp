/*
 * Turns the Xcode apps store's records, the page's backup state and the language into plain card
 * data for the page to draw, with no widget involved. xcodeAppsContent builds the backup card from
 * XcodeAppsEtat first, then one app card per record in the order the store gives them. It sets the
 * empty line only when there is no app and no scan is running. Every text is an LString read
 * through in(language), and every colour is a theme tint. Because of this, each card is a plain
 * value, and the page compares cards with == to decide which ones to build again.
 */
#include "xcodeapps/ecran/XcodeAppsContent.h"

#include "platform/text/Numbers.h"
#include "platform/ui/theme/Theme.h"
#include "platform/workspace/WebOpener.h"

namespace xcodeTextes
{
// The texts stay whole, one literal each.
// clang-format off
LString titre()
{
    // The four literals come in the order French, English, Spanish, German, the same order every
    // LString in this file keeps.
    return {QStringLiteral("Apps Xcode"), QStringLiteral("Xcode Apps"), QStringLiteral("Apps de Xcode"), QStringLiteral("Xcode-Apps")};
}

LString info()
{
    return {QStringLiteral("L'app lit vos projets sur le disque : version, état git, et fiche App Store s'ils sont publiés. Le bouton de sauvegarde dépose une copie chiffrée de chaque dépôt (travail en cours compris) dans le dossier de sauvegarde. Un dépôt git seul n'est pas une sauvegarde : il vit sur le même disque que le code."),
            QStringLiteral("The app reads your projects from disk: version, git status, and App Store listing if published. The backup button places an encrypted copy of each repository (work in progress included) in the backup folder. A git repository alone is not a backup: it lives on the same disk as the code."),
            QStringLiteral("La app lee sus proyectos en el disco: versión, estado git y ficha del App Store si están publicados. El botón de copia deja una copia cifrada de cada repositorio (trabajo en curso incluido) en la carpeta de copias. Un repositorio git por sí solo no es una copia de seguridad: vive en el mismo disco que el código."),
            QStringLiteral("Die App liest Ihre Projekte von der Festplatte: Version, Git-Status und App-Store-Eintrag, falls veröffentlicht. Die Backup-Taste legt eine verschlüsselte Kopie jedes Repositorys (laufende Arbeit eingeschlossen) im Backup-Ordner ab. Ein Git-Repository allein ist kein Backup: Es liegt auf derselben Festplatte wie der Code.")};
}

LString verifier()
{
    return {QStringLiteral("Vérifier maintenant"), QStringLiteral("Check now"), QStringLiteral("Comprobar ahora"), QStringLiteral("Jetzt prüfen")};
}

LString reveler()
{
    return {QStringLiteral("Ouvrir dans le gestionnaire de fichiers"), QStringLiteral("Reveal in the file manager"), QStringLiteral("Mostrar en el gestor de archivos"), QStringLiteral("Im Dateimanager zeigen")};
}

LString voirStore()
{
    return {QStringLiteral("Voir sur l'App Store"), QStringLiteral("View on the App Store"), QStringLiteral("Ver en el App Store"), QStringLiteral("Im App Store ansehen")};
}
} // namespace xcodeTextes

namespace
{
LString xcodeDerniere() { return {QStringLiteral("Dernière sauvegarde"), QStringLiteral("Last backup"), QStringLiteral("Última copia"), QStringLiteral("Letztes Backup")}; }
LString xcodeJamais() { return {QStringLiteral("jamais"), QStringLiteral("never"), QStringLiteral("nunca"), QStringLiteral("nie")}; }
LString xcodeEnCours() { return {QStringLiteral("Sauvegarde en cours…"), QStringLiteral("Backing up…"), QStringLiteral("Copiando…"), QStringLiteral("Backup läuft…")}; }
LString xcodeSauvegarder() { return {QStringLiteral("Sauvegarder maintenant"), QStringLiteral("Back up now"), QStringLiteral("Guardar ahora"), QStringLiteral("Jetzt sichern")}; }
LString xcodeConfigurer() { return {QStringLiteral("Configurer la sauvegarde"), QStringLiteral("Set up backup"), QStringLiteral("Configurar la copia"), QStringLiteral("Backup einrichten")}; }
LString xcodeNonPubliee() { return {QStringLiteral("Non publiée sur l'App Store"), QStringLiteral("Not on the App Store"), QStringLiteral("No publicada en el App Store"), QStringLiteral("Nicht im App Store")}; }
LString xcodePropre() { return {QStringLiteral("à jour"), QStringLiteral("clean"), QStringLiteral("al día"), QStringLiteral("sauber")}; }
LString xcodeModifs() { return {QStringLiteral("modifs non commitées"), QStringLiteral("uncommitted changes"), QStringLiteral("cambios sin commit"), QStringLiteral("nicht committete Änderungen")}; }
LString xcodeSansGit() { return {QStringLiteral("sans git"), QStringLiteral("no git"), QStringLiteral("sin git"), QStringLiteral("kein Git")}; }
LString xcodeNotes() { return {QStringLiteral("notes"), QStringLiteral("ratings"), QStringLiteral("valoraciones"), QStringLiteral("Bewertungen")}; }
// clang-format on

XcodeCarteSauvegarde xcodeCarteSauvegarde(const XcodeAppsEtat& etat, Language language)
{
    // The tint starts at the struct's default Theme::ok(), and it stays there when a backup exists
    // and is not late.
    XcodeCarteSauvegarde carte;
    carte.statut = etat.sauvegardeStatut;
    // A stamp of 0 means no backup was ever made. That case wins over enRetard, so a page that was
    // never backed up shows the down tint even if it is also flagged late.
    if (etat.lastXcodeBackupAt == 0) {
        carte.teinte = Theme::down();
    } else if (etat.enRetard) {
        carte.teinte = Theme::amber();
    }
    const bool faite = etat.lastXcodeBackupAt > 0;
    // The stamp is in seconds since the epoch, and QDateTime wants milliseconds: a stamp of 2.5
    // becomes 2500 ms.
    const QString valeur =
        faite ? vrnFormatted(QDateTime::fromMSecsSinceEpoch(qint64(etat.lastXcodeBackupAt * 1000), Qt::UTC), language)
              : xcodeJamais().in(language);
    carte.derniere = xcodeDerniere().in(language) + QStringLiteral(" : ") + valeur;
    carte.couleurDerniere = faite ? Theme::text() : Theme::down();
    // The order sets priority: a running backup shows its progress text even when the backup is
    // not configured, and the settings link appears only when it is neither running nor
    // configured.
    if (etat.sauvegardeEnCours) {
        carte.action = XcodeCarteSauvegarde::Action::enCours;
        carte.texteAction = xcodeEnCours().in(language);
    } else if (etat.configuree) {
        carte.action = XcodeCarteSauvegarde::Action::bouton;
        carte.texteAction = xcodeSauvegarder().in(language);
    } else {
        carte.action = XcodeCarteSauvegarde::Action::lien;
        carte.texteAction = xcodeConfigurer().in(language);
    }
    return carte;
}

XcodeCarteApp xcodeCarteApp(const XcodeAppInfo& app, Language language)
{
    XcodeCarteApp carte;
    carte.path = app.path;
    carte.name = app.name;
    // An empty version still gives "v" alone.
    carte.version = QStringLiteral("v") + app.version;
    carte.bundleID = app.bundleID;
    const std::optional<StoreInfo>& info = app.store.info();
    // A card counts as published only if the state says published and the listing info is present.
    // A published state without info gets neither the artwork nor the store line, though it still
    // gets the green badge below.
    const bool publiee = app.store.isPublished() && info;

    // The listing's picture wins, even while it loads or when it fails; the address comes from the network,
    // so only a web address is loaded.
    if (publiee && workspace::isWebAddress(info->artwork)) {
        carte.icone = XcodeCarteApp::Icone::artwork;
        carte.artwork = info->artwork;
    } else if (!app.iconPath.isEmpty()) {
        // Whether the file loads as a picture is known once the page has read it, off the GUI thread.
        carte.icone = XcodeCarteApp::Icone::fichier;
        carte.iconPath = app.iconPath;
    }

    switch (app.store.kind()) {
    // Unknown leaves badgeStore empty, which the page shows as a small spinner while the lookup
    // has not answered.
    case StoreState::Case::unknown:
        break;
    case StoreState::Case::notPublished:
        carte.badgeStore = XcodeBadge{xcodeNonPubliee().in(language), Theme::secondaryText()};
        break;
    case StoreState::Case::published:
        // Without info the badge reads "App Store " followed by nothing.
        carte.badgeStore = XcodeBadge{QStringLiteral("App Store ") + (info ? info->version : QString()), Theme::ok()};
        break;
    }

    carte.couleurBranche = app.hasGit ? Theme::horizon() : Theme::secondaryText();
    if (!app.hasGit) {
        carte.badgesGit = {{xcodeSansGit().in(language), Theme::secondaryText()}};
    } else {
        carte.badgesGit = {{app.branch, Theme::horizon()}};
        // Zero (or any count below 1) counts as clean. A count of 3 gives "3 uncommitted changes"
        // in amber.
        if (app.dirty < 1) {
            carte.badgesGit.append({xcodePropre().in(language), Theme::ok()});
        } else {
            carte.badgesGit.append(
                {numbers::integer(app.dirty) + QLatin1Char(' ') + xcodeModifs().in(language), Theme::amber()});
        }
        carte.commit = app.commitSubject;
        // The date line stays empty when git gave no commit date, and the page then omits it.
        if (app.commitDate) {
            carte.dateCommit = vrnFormatted(*app.commitDate, language);
        }
    }

    if (publiee) {
        carte.ligneStore = true;
        if (!info->price.isEmpty()) {
            carte.prix = XcodeBadge{info->price, Theme::sky()};
        }
        // With no rating, there is no star at all, whatever the rating value holds. A rating of
        // 4.46 from 1234 ratings shows "4.5" and "(1234 ratings)".
        if (info->ratingCount > 0) {
            carte.etoile = true;
            carte.note = numbers::format(u"%.1f", info->rating);
            carte.nombreNotes = QStringLiteral("(") + numbers::format(u"%lld", info->ratingCount) + QLatin1Char(' ')
                                + xcodeNotes().in(language) + QStringLiteral(")");
        }
        // The listing address comes from the network, so only a web address becomes a link and a
        // menu entry.
        if (workspace::isWebAddress(info->url)) {
            carte.pageStore = info->url;
        }
    }
    return carte;
}
} // namespace

XcodeAppsContent
xcodeAppsContent(const QList<XcodeAppInfo>& apps, bool isLoading, const XcodeAppsEtat& etat, Language language)
{
    XcodeAppsContent content;
    content.chargement = isLoading;
    content.sauvegarde = xcodeCarteSauvegarde(etat, language);
    // Reserving room for one card per record avoids repeated growth of the list in the loop below.
    content.apps.reserve(apps.size());
    for (const XcodeAppInfo& app : apps) {
        content.apps.append(xcodeCarteApp(app, language));
    }
    // The line holds the folder setting exactly as stored. An empty setting still gives a line,
    // just with empty text, and the page shows it whenever ligneVide has a value.
    if (apps.isEmpty() && !isLoading) {
        content.ligneVide = etat.xcodeDir;
    }
    return content;
}
