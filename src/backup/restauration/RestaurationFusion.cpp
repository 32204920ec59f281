// The merging restore: both exports read, decrypted and decoded on a worker, then folded into the store on
// the GUI thread.
#include "backup/restauration/RestaurationFusion.h"

#include "backup/Restauration.h"
#include "backup/SauvegardeGit.h"
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/Language.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "platform/files/Files.h"
#include "platform/store/ModelContext.h"
#include "platform/text/json/Json.h"
#include "platform/text/json/JsonReader.h"
#include "vault/Vault.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QLocale>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace Restauration
{
namespace
{
// Both names are read as they stand or with ".age" appended, and they prefix every decoding error,
// so a message always says which file failed.
const QString fusionNomSites = QStringLiteral("sites.json");
const QString fusionNomCoffre = QStringLiteral("coffre.json");
// The colour a group created by the merge gets when its record has an empty "groupeCouleur"; a
// group that already exists keeps its own.
const QString fusionCouleurParDefaut = QStringLiteral("4da3ff");

// One entry of "coffre.json" as read: the fields that older files may lack stay absent, since the merge
// writes them only when the record carries them.
struct FusionAcces
{
    // The 25 keys every entry must carry; a missing or mistyped one rejects the whole file.
    SauvegardeGit::ExportAcces fiche;
    // Each optional stays empty when its key is absent. appliquerAcces writes the integers and the
    // date whenever they are present, even as zero, but writes the strings only when they are
    // present and non-empty.
    std::optional<qint64> natureBaseRaw;
    std::optional<QString> comptesBase;
    std::optional<qint64> reseauRaw;
    std::optional<QString> urlConnexion;
    std::optional<QString> nomAffiche;
    std::optional<QString> emailCompte;
    std::optional<QString> groupes;
    std::optional<QString> idSurSite;
    std::optional<QDateTime> inscritLe;
};

// Both exports, decoded; nothing is applied before both are.
struct FusionLecture
{
    // Stays empty when "sites.json" is absent, so the merge then only touches credentials.
    QList<SauvegardeGit::ExportSite> sites;
    QList<FusionAcces> acces;
};

// Every key is required; members the record does not know are ignored.
Result<QList<SauvegardeGit::ExportSite>> fusionDecoderSites(const QByteArray& json)
{
    // A root that is not an array fails here, before any element is read.
    const Result<QJsonArray> tableau = json::parseArray(json);
    if (!tableau) {
        return Error{fusionNomSites + QStringLiteral(" : ") + tableau.errorMessage()};
    }
    QList<SauvegardeGit::ExportSite> sites;
    for (qsizetype i = 0; i < tableau->size(); ++i) {
        // A fresh reader for each element, so the error carries only that element's index.
        JsonReader r = JsonReader::forValue(tableau->at(i));
        SauvegardeGit::ExportSite site;
        site.nom = r.string(u"nom");
        site.url = r.string(u"url");
        site.admin = r.string(u"admin");
        site.technologie = r.string(u"technologie");
        site.groupe = r.string(u"groupe");
        site.notes = r.string(u"notes");
        site.compteWP = r.string(u"compteWP");
        site.groupeCouleur = r.string(u"groupeCouleur");
        site.gaProperty = r.string(u"gaProperty");
        site.contentKindRaw = r.integer(u"contentKindRaw");
        site.surveille = r.boolean(u"surveille");
        site.codeAttendu = r.integer(u"codeAttendu");
        // Checked once, after every field has been read. For example, a bad fourth element gives
        // "sites.json [3] : " followed by the reader's error, and no site of the file is kept.
        if (!r.ok()) {
            return Error{QStringLiteral("%1 [%2] : %3").arg(fusionNomSites).arg(i).arg(r.error())};
        }
        sites.append(site);
    }
    return sites;
}

// The first 25 keys are required, the last nine may be missing (older files).
Result<QList<FusionAcces>> fusionDecoderAcces(const QByteArray& json)
{
    // Same shape as fusionDecoderSites: one bad element rejects the whole vault file.
    const Result<QJsonArray> tableau = json::parseArray(json);
    if (!tableau) {
        return Error{fusionNomCoffre + QStringLiteral(" : ") + tableau.errorMessage()};
    }
    QList<FusionAcces> acces;
    for (qsizetype i = 0; i < tableau->size(); ++i) {
        JsonReader r = JsonReader::forValue(tableau->at(i));
        FusionAcces lu;
        SauvegardeGit::ExportAcces& f = lu.fiche;
        f.uid = r.string(u"uid");
        f.nature = r.string(u"nature");
        f.libelle = r.string(u"libelle");
        f.identifiant = r.string(u"identifiant");
        f.serveur = r.string(u"serveur");
        f.port = r.integer(u"port");
        f.baseDeDonnees = r.string(u"baseDeDonnees");
        f.clePublique = r.string(u"clePublique");
        f.partenaire = r.string(u"partenaire");
        f.sousTypeGoogle = r.string(u"sousTypeGoogle");
        f.typeOAuth = r.string(u"typeOAuth");
        f.role = r.string(u"role");
        f.fournisseurIA = r.string(u"fournisseurIA");
        f.site = r.string(u"site");
        f.notes = r.string(u"notes");
        f.motDePasse = r.string(u"motDePasse");
        f.clePrivee = r.string(u"clePrivee");
        // Besides being copied as it is, this value chooses the kind of a credential that the
        // merge creates.
        f.natureRaw = r.integer(u"natureRaw");
        f.googleTypeRaw = r.integer(u"googleTypeRaw");
        f.oauthTypeRaw = r.integer(u"oauthTypeRaw");
        f.accessRoleRaw = r.integer(u"accessRoleRaw");
        f.aiProviderRaw = r.integer(u"aiProviderRaw");
        f.siteHote = r.string(u"siteHote");
        f.projetGoogle = r.string(u"projetGoogle");
        f.uriRedirection = r.string(u"uriRedirection");
        // These nine may be missing without making r.ok() false; a missing key leaves the optional
        // empty.
        lu.natureBaseRaw = r.optionalInteger(u"natureBaseRaw");
        lu.comptesBase = r.optionalString(u"comptesBase");
        lu.reseauRaw = r.optionalInteger(u"reseauRaw");
        lu.urlConnexion = r.optionalString(u"urlConnexion");
        lu.nomAffiche = r.optionalString(u"nomAffiche");
        lu.emailCompte = r.optionalString(u"emailCompte");
        lu.groupes = r.optionalString(u"groupes");
        lu.idSurSite = r.optionalString(u"idSurSite");
        lu.inscritLe = r.optionalReferenceDate(u"inscritLe");
        // Index and reader error as in fusionDecoderSites, for example "coffre.json [12] : …".
        if (!r.ok()) {
            return Error{QStringLiteral("%1 [%2] : %3").arg(fusionNomCoffre).arg(i).arg(r.error())};
        }
        acces.append(std::move(lu));
    }
    return acces;
}

// The worker's half: reads and decodes both files. A site file is optional, the vault file is not.
Result<FusionLecture> fusionLire(const QString& dossier)
{
    FusionLecture lecture;
    // The site file is read first, so an unreadable "sites.json" is reported even when
    // "coffre.json" is missing too.
    const Result<std::optional<QByteArray>> sites = lire(fusionNomSites, dossier, tailleMaxDocument);
    if (!sites) {
        return sites.error();
    }
    if (*sites) {
        Result<QList<SauvegardeGit::ExportSite>> decodes = fusionDecoderSites(**sites);
        if (!decodes) {
            return decodes.error();
        }
        lecture.sites = std::move(*decodes);
    }
    const Result<std::optional<QByteArray>> coffre = lire(fusionNomCoffre, dossier, tailleMaxDocument);
    if (!coffre) {
        return coffre.error();
    }
    // Without the vault file, nothing is merged, even when the sites decoded.
    if (!*coffre) {
        return Error{messageSansCoffre()};
    }
    Result<QList<FusionAcces>> acces = fusionDecoderAcces(**coffre);
    if (!acces) {
        return acces.error();
    }
    lecture.acces = std::move(*acces);
    return lecture;
}

// Matches each record to a stored site by its exact URL: it updates the site it finds and inserts
// one when none matches. Groups are matched by exact name in the same way.
void appliquerSites(const QList<SauvegardeGit::ExportSite>& enregistrements, store::ModelContext& context, Bilan& bilan)
{
    // Built once from the store and grown with each insert. When two stored sites share a URL,
    // only the first one fetched is ever updated.
    QHash<QString, Site*> sitesParURL;
    for (Site* site : context.fetch<Site>()) {
        if (!sitesParURL.contains(site->urlString)) { // the first one fetched wins
            sitesParURL.insert(site->urlString, site);
        }
    }
    QHash<QString, SiteGroup*> groupesParNom;
    for (SiteGroup* groupe : context.fetch<SiteGroup>()) {
        if (!groupesParNom.contains(groupe->name)) {
            groupesParNom.insert(groupe->name, groupe);
        }
    }

    // A record without a URL cannot be matched, so it is skipped and counted nowhere.
    for (const SauvegardeGit::ExportSite& e : enregistrements) {
        if (e.url.isEmpty()) {
            continue;
        }
        // Same characters, same case: a URL that differs only by a trailing slash is another site.
        Site* site = sitesParURL.value(e.url);
        // Counted as updated even when every field already holds the record's value.
        if (site) {
            ++bilan.sitesMisAJour;
        } else {
            // The constructor's placeholder values are overwritten just below. Adding the new site
            // to the index means a later record with the same URL updates it: two such records on
            // an empty store count 1 added and 1 updated.
            site =
                context.insert(std::make_unique<Site>(e.nom, e.url, QString(), QString(), QString(), 0, 200, nullptr));
            sitesParURL.insert(e.url, site);
            ++bilan.sitesAjoutes;
        }
        site->name = e.nom;
        site->adminURLString = e.admin;
        site->technology = e.technologie;
        site->notes = e.notes;
        site->wpUsername = e.compteWP;
        site->gaProperty = e.gaProperty;
        site->contentKindRaw = e.contentKindRaw;
        site->isMonitored = e.surveille;
        site->expectedCode = e.codeAttendu;
        // An empty group name leaves the site's current group as it is; it never clears it.
        if (!e.groupe.isEmpty()) {
            SiteGroup* groupe = groupesParNom.value(e.groupe);
            if (!groupe) {
                const QString couleur = e.groupeCouleur.isEmpty() ? fusionCouleurParDefaut : e.groupeCouleur;
                groupe = context.insert(std::make_unique<SiteGroup>(e.groupe, 0, couleur));
                groupesParNom.insert(e.groupe, groupe);
            }
            site->group = groupe; // an existing group keeps its colour
        }
    }
}

// Matches credentials by uid as appliquerSites matches sites by URL. Unlike sites, no record is
// skipped: an empty uid is a key like any other.
void appliquerAcces(const QList<FusionAcces>& enregistrements, store::ModelContext& context, Bilan& bilan)
{
    QHash<QString, Credential*> fichesParUid;
    for (Credential* fiche : context.fetch<Credential>()) {
        if (!fichesParUid.contains(fiche->uid)) {
            fichesParUid.insert(fiche->uid, fiche);
        }
    }
    // The key the backup wrote into "siteHote"; the sites the step above added are fetched too.
    QHash<QString, Site*> sitesParHote;
    // Keyed by host(), so when several sites share a host, every linked credential goes to the
    // first one fetched.
    for (Site* site : context.fetch<Site>()) {
        const QString hote = site->host();
        if (!sitesParHote.contains(hote)) {
            sitesParHote.insert(hote, site);
        }
    }

    for (const FusionAcces& lu : enregistrements) {
        const SauvegardeGit::ExportAcces& e = lu.fiche;
        Credential* fiche = fichesParUid.value(e.uid);
        if (fiche) {
            ++bilan.accesMisAJour;
        } else {
            // A raw kind that fromRaw does not map builds the credential as CredentialKind::other.
            // The line below still stores the raw value.
            const CredentialKind nature = credentialKind::fromRaw(e.natureRaw).value_or(CredentialKind::other);
            auto nouvelle = std::make_unique<Credential>(nature, e.libelle, nullptr);
            nouvelle->uid = e.uid;
            fiche = context.insert(std::move(nouvelle));
            fichesParUid.insert(e.uid, fiche);
            ++bilan.accesAjoutes;
        }
        fiche->kindRaw = e.natureRaw; // kept as it is, even a value that no kind has
        fiche->label = e.libelle;
        fiche->username = e.identifiant;
        fiche->hostText = e.serveur;
        fiche->port = e.port;
        fiche->databaseName = e.baseDeDonnees;
        fiche->publicKey = e.clePublique;
        fiche->partner = e.partenaire;
        fiche->googleTypeRaw = e.googleTypeRaw;
        fiche->oauthTypeRaw = e.oauthTypeRaw;
        fiche->accessRoleRaw = e.accessRoleRaw;
        fiche->aiProviderRaw = e.aiProviderRaw;
        fiche->notes = e.notes;
        fiche->googleProject = e.projetGoogle;
        fiche->redirectURIs = e.uriRedirection;
        // Written even when zero, since presence alone decides. A file without the key keeps the
        // current value.
        if (lu.natureBaseRaw) {
            fiche->dbTypeRaw = *lu.natureBaseRaw;
        }
        if (lu.reseauRaw) {
            fiche->socialRaw = *lu.reseauRaw;
        }
        if (lu.inscritLe) {
            fiche->joinedAt = *lu.inscritLe;
        }
        // An absent or empty string never clears what the credential already holds.
        const auto siNonVide = [](const std::optional<QString>& valeur, QString& champ) {
            if (valeur && !valeur->isEmpty()) {
                champ = *valeur;
            }
        };
        siNonVide(lu.comptesBase, fiche->dbUsers);
        siNonVide(lu.urlConnexion, fiche->loginURL);
        siNonVide(lu.nomAffiche, fiche->displayName);
        siNonVide(lu.emailCompte, fiche->accountEmail);
        siNonVide(lu.groupes, fiche->accountGroups);
        siNonVide(lu.idSurSite, fiche->accountID);
        if (!e.siteHote.isEmpty()) {
            fiche->site = sitesParHote.value(e.siteHote); // none when no site has that host: the link goes
        }
        // Secrets go through Vault rather than a field. An empty one keeps the credential's
        // current secret.
        if (!e.motDePasse.isEmpty()) {
            Vault::setPassword(e.motDePasse, *fiche);
        }
        if (!e.clePrivee.isEmpty()) {
            Vault::setPrivateKey(e.clePrivee, *fiche);
        }
    }
}
} // namespace

// An error replaces the counts entirely.
QString Bilan::resume() const
{
    if (erreur) {
        return *erreur;
    }
    // The four counts fill %1 to %4 in order. For example, 2, 3, 0 and 5 give "Restored: 2 sites
    // added, 3 updated · 0 credentials added, 5 updated".
    return pick(
               AppSettings::shared().language(),
               QStringLiteral("Restauré : %1 sites ajoutés, %2 mis à jour · %3 accès ajoutés, %4 mis à jour"),
               QStringLiteral("Restored: %1 sites added, %2 updated · %3 credentials added, %4 updated"),
               QStringLiteral("Restaurado: %1 sitios añadidos, %2 actualizados · %3 accesos añadidos, %4 actualizados"),
               QStringLiteral("Wiederhergestellt: %1 Websites hinzugefügt, %2 aktualisiert · %3 Zugänge hinzugefügt, "
                              "%4 aktualisiert"))
        .arg(sitesAjoutes)
        .arg(sitesMisAJour)
        .arg(accesAjoutes)
        .arg(accesMisAJour);
}

// Returns an empty optional only when neither form exists. The ".age" form wins when both are
// present, and the plain file is then never read.
Result<std::optional<QByteArray>> lire(const QString& nom, const QString& dossier, qint64 tailleMax)
{
    const QDir d(dossier);
    const QString nomChiffre = nom + QStringLiteral(".age");
    const QString chiffre = d.filePath(nomChiffre);
    // A link that leads nowhere counts as a file, so that it is refused rather than passed over.
    const auto present = [](const QString& chemin) {
        const QFileInfo info(chemin);
        return info.exists() || info.isSymLink();
    };
    const bool estChiffre = present(chiffre);
    const QString chemin = estChiffre ? chiffre : d.filePath(nom);
    // The plain path is looked at only when the encrypted one is absent.
    if (!estChiffre && !present(chemin)) {
        return std::optional<QByteArray>();
    }
    const QString nomLu = estChiffre ? nomChiffre : nom;
    // age adds a header and 16 bytes to every 64 KiB of content.
    const qint64 tailleMaxLue = estChiffre ? tailleMax + tailleMax / 4096 + 64 * 1024 : tailleMax;
    const files::BoundedRead octets = files::readRegularFile(chemin, tailleMaxLue);
    if (!octets) {
        switch (octets.failure().kind) {
        case files::ReadFailure::Kind::notRegularFile:
            return Error{messageFichierNonOrdinaire(nomLu)};
        case files::ReadFailure::Kind::tooLarge:
            // The message names tailleMax, the bound on content, not the enlarged bound used for
            // the read.
            return Error{messageFichierTropVolumineux(nomLu, tailleMax)};
        case files::ReadFailure::Kind::system:
            // Falls through to the generic message, which is the file name followed by the
            // system's description.
            break;
        }
        return Error{nomLu + QStringLiteral(" : ") + octets.failure().message};
    }
    if (!estChiffre) {
        return std::optional<QByteArray>(*octets);
    }
    const Result<QByteArray> clair = dechiffrer(*octets);
    if (!clair) {
        return clair.error();
    }
    // Once decrypted, the content faces the plain bound itself, so both forms are held to the same
    // limit.
    if (clair->size() > tailleMax) {
        return Error{messageFichierTropVolumineux(nomLu, tailleMax)};
    }
    return std::optional<QByteArray>(*clair);
}

// Only the folder of `fichier` is used, so any file chosen inside the backup folder leads to the
// same two exports.
QCoro::Task<Bilan> executer(QString fichier, store::ModelContext& context)
{
    const QString dossier = QFileInfo(fichier).absolutePath();
    QFuture<Result<FusionLecture>> travail = QtConcurrent::run(fusionLire, dossier);
    // The worker neither reads nor writes the store. The context is touched only after both files
    // have decoded, so a read failure leaves the store unchanged and returns a summary holding
    // only the error.
    const Result<FusionLecture> lecture = co_await travail;
    Bilan bilan;
    if (!lecture) {
        bilan.erreur = lecture.errorMessage();
        co_return bilan;
    }
    // Sites come first so that credentials can link, by host, to sites this merge has just added.
    appliquerSites(lecture->sites, context, bilan);
    appliquerAcces(lecture->acces, context, bilan);
    // A refused save is reported by the save path itself; the summary tells what was applied.
    static_cast<void>(VRN_ENREGISTRER(context));
    co_return bilan;
}

QString messageSansCoffre()
{
    return pick(AppSettings::shared().language(),
                QStringLiteral("Aucun fichier « coffre.json » (ou .age) dans ce dossier."),
                QStringLiteral("No “coffre.json” (or .age) file in this folder."),
                QStringLiteral("No hay archivo «coffre.json» (o .age) en esta carpeta."),
                QStringLiteral("Keine Datei „coffre.json“ (oder .age) in diesem Ordner."));
}

QString messageFichierNonOrdinaire(const QString& fichier)
{
    return pick(AppSettings::shared().language(),
                QStringLiteral("« %1 » n'est pas un fichier ordinaire : rien n'a été modifié."),
                QStringLiteral("“%1” is not a regular file: nothing was changed."),
                QStringLiteral("«%1» no es un archivo normal: no se ha modificado nada."),
                QStringLiteral("„%1“ ist keine normale Datei: Nichts wurde geändert."))
        .arg(fichier);
}

// The bound is formatted in the interface language with IEC units and no decimals; for example,
// 1048576 reads as "1 MiB".
QString messageFichierTropVolumineux(const QString& fichier, qint64 tailleMax)
{
    const Language langue = AppSettings::shared().language();
    const QString taille =
        QLocale(language::rawValue(langue)).formattedDataSize(tailleMax, 0, QLocale::DataSizeIecFormat);
    return pick(langue,
                QStringLiteral("« %1 » dépasse %2, bien plus qu'une sauvegarde : rien n'a été modifié."),
                QStringLiteral("“%1” is larger than %2, far more than a backup: nothing was changed."),
                QStringLiteral("«%1» supera %2, mucho más que una copia: no se ha modificado nada."),
                QStringLiteral("„%1“ ist größer als %2, weit mehr als ein Backup: Nichts wurde geändert."))
        .arg(fichier, taille);
}
} // namespace Restauration
