// The contents of a backup folder: the two readable exports, the collection of the six files and the
// ".age" rule by which each one is stored.
#include "backup/SauvegardeComplete.h"
#include "backup/SauvegardeGit.h"
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/AIProvider.h"
#include "model/vault/AccessRole.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "model/vault/GoogleKeyType.h"
#include "model/vault/OAuthClientType.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"
#include "platform/text/json/Json.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/typography/PrintFonts.h"
#include "vault/Vault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <future>
#include <optional>

namespace SauvegardeGit
{
namespace
{
// Indented JSON puts each key on its own line, so a change to one field shows as a one-line
// difference between two committed backups.
QByteArray exportTableau(const QJsonArray& tableau)
{
    return QJsonDocument(tableau).toJson(QJsonDocument::Indented);
}

// Copies the site's fields unchanged; without a group, both group fields stay empty strings rather
// than being left out.
ExportSite exportSite(const Site& site)
{
    ExportSite e;
    e.nom = site.name;
    e.url = site.urlString;
    e.admin = site.adminURLString;
    e.technologie = site.technology;
    e.groupe = site.group ? site.group->name : QString();
    e.notes = site.notes;
    e.compteWP = site.wpUsername;
    e.groupeCouleur = site.group ? site.group->colorHex : QString();
    e.gaProperty = site.gaProperty;
    e.contentKindRaw = site.contentKindRaw;
    e.surveille = site.isMonitored;
    e.codeAttendu = site.expectedCode;
    return e;
}

// Each enum is written twice, once as a label translated into langue and once as its raw number.
// The sub-labels are filled only for their own kind, so a database entry leaves sousTypeGoogle,
// typeOAuth, role and fournisseurIA empty.
ExportAcces exportAcces(const Credential& c, Language langue)
{
    const CredentialKind kind = c.kind();
    ExportAcces e;
    e.uid = c.uid;
    e.nature = credentialKind::label(kind).in(langue);
    e.libelle = c.label;
    e.identifiant = c.username;
    e.serveur = c.hostText;
    e.port = c.port;
    e.baseDeDonnees = c.databaseName;
    e.clePublique = c.publicKey;
    e.partenaire = c.partner;
    if (kind == CredentialKind::google) {
        e.sousTypeGoogle = googleKeyType::label(c.googleType()).in(langue);
        if (c.googleType() == GoogleKeyType::oauth) {
            // A raw OAuth value that fromRaw does not know still gets a label, the one for
            // unspecified, rather than an empty field.
            const OAuthClientType client =
                oauthClientType::fromRaw(c.oauthTypeRaw).value_or(OAuthClientType::unspecified);
            e.typeOAuth = oauthClientType::label(client).in(langue);
        }
    }
    if (kind == CredentialKind::siteAccess) {
        e.role = accessRole::label(c.accessRole()).in(langue);
    }
    if (kind == CredentialKind::ai) {
        e.fournisseurIA = aiProvider::label(c.aiProvider()).in(langue);
    }
    // Without a linked site, site and siteHote both stay empty. With one, a site named Blog on
    // example.org gives "Blog — example.org" and "example.org".
    if (c.site) {
        e.site = c.site->name + QStringLiteral(" — ") + c.site->host();
        e.siteHote = c.site->host();
    }
    e.notes = c.notes;
    e.natureRaw = c.kindRaw;
    e.googleTypeRaw = c.googleTypeRaw;
    e.oauthTypeRaw = c.oauthTypeRaw;
    e.accessRoleRaw = c.accessRoleRaw;
    e.aiProviderRaw = c.aiProviderRaw;
    e.projetGoogle = c.googleProject;
    e.uriRedirection = c.redirectURIs;
    e.natureBaseRaw = c.dbTypeRaw;
    e.comptesBase = c.dbUsers;
    e.reseauRaw = c.socialRaw;
    e.urlConnexion = c.loginURL;
    e.nomAffiche = c.displayName;
    e.emailCompte = c.accountEmail;
    e.groupes = c.accountGroups;
    e.idSurSite = c.accountID;
    e.inscritLe = c.joinedAt;
    return e;
}

// The file's other form: "x.age" for "x", and the reverse.
QString exportAutreForme(const QString& fichier, bool chiffre)
{
    return chiffre ? fichier : fichier + QStringLiteral(".age");
}
} // namespace

// Twelve keys, all always present; empty strings and false values stay in the object.
QJsonObject ExportSite::json() const
{
    // QJsonObject keeps its keys in ascending order.
    return QJsonObject{
        {QStringLiteral("nom"), nom},
        {QStringLiteral("url"), url},
        {QStringLiteral("admin"), admin},
        {QStringLiteral("technologie"), technologie},
        {QStringLiteral("groupe"), groupe},
        {QStringLiteral("notes"), notes},
        {QStringLiteral("compteWP"), compteWP},
        {QStringLiteral("groupeCouleur"), groupeCouleur},
        {QStringLiteral("gaProperty"), gaProperty},
        {QStringLiteral("contentKindRaw"), contentKindRaw},
        {QStringLiteral("surveille"), surveille},
        {QStringLiteral("codeAttendu"), codeAttendu},
    };
}

QJsonObject ExportAcces::json() const
{
    // The 33 fixed keys, both secrets included; a record whose secrets were not filled by
    // lireSecrets exports them as empty strings.
    QJsonObject objet{
        {QStringLiteral("uid"), uid},
        {QStringLiteral("nature"), nature},
        {QStringLiteral("libelle"), libelle},
        {QStringLiteral("identifiant"), identifiant},
        {QStringLiteral("serveur"), serveur},
        {QStringLiteral("port"), port},
        {QStringLiteral("baseDeDonnees"), baseDeDonnees},
        {QStringLiteral("clePublique"), clePublique},
        {QStringLiteral("partenaire"), partenaire},
        {QStringLiteral("sousTypeGoogle"), sousTypeGoogle},
        {QStringLiteral("typeOAuth"), typeOAuth},
        {QStringLiteral("role"), role},
        {QStringLiteral("fournisseurIA"), fournisseurIA},
        {QStringLiteral("site"), site},
        {QStringLiteral("notes"), notes},
        {QStringLiteral("motDePasse"), motDePasse},
        {QStringLiteral("clePrivee"), clePrivee},
        {QStringLiteral("natureRaw"), natureRaw},
        {QStringLiteral("googleTypeRaw"), googleTypeRaw},
        {QStringLiteral("oauthTypeRaw"), oauthTypeRaw},
        {QStringLiteral("accessRoleRaw"), accessRoleRaw},
        {QStringLiteral("aiProviderRaw"), aiProviderRaw},
        {QStringLiteral("siteHote"), siteHote},
        {QStringLiteral("projetGoogle"), projetGoogle},
        {QStringLiteral("uriRedirection"), uriRedirection},
        {QStringLiteral("natureBaseRaw"), natureBaseRaw},
        {QStringLiteral("comptesBase"), comptesBase},
        {QStringLiteral("reseauRaw"), reseauRaw},
        {QStringLiteral("urlConnexion"), urlConnexion},
        {QStringLiteral("nomAffiche"), nomAffiche},
        {QStringLiteral("emailCompte"), emailCompte},
        {QStringLiteral("groupes"), groupes},
        {QStringLiteral("idSurSite"), idSurSite},
    };
    // An absent join date leaves the key out rather than writing null, so the 34th key exists only
    // when the date is set.
    if (inscritLe) {
        objet.insert(QStringLiteral("inscritLe"), json::fromReferenceDate(*inscritLe));
    }
    return objet;
}

DonneesExport donneesExport(store::ModelContext& context, Language langue)
{
    DonneesExport donnees;

    // Each site's host is computed once into a pair, so the sort does not call host() on every
    // comparison.
    QList<Site*> sites = context.fetch<Site>();
    QList<std::pair<QString, Site*>> parHote;
    parHote.reserve(sites.size());
    for (Site* site : std::as_const(sites)) {
        parHote.append({site->host(), site});
    }
    // A stable sort, so two sites with the same host keep the order the fetch returned.
    std::stable_sort(parHote.begin(), parHote.end(), [](const auto& a, const auto& b) {
        return text::lessThan(a.first, b.first);
    });
    donnees.sites.reserve(parHote.size());
    for (const auto& [hote, site] : std::as_const(parHote)) {
        donnees.sites.append(exportSite(*site));
    }

    // The Credential list is sorted first and acces is built from it in that order, so index i
    // names the same entry in both lists. VaultPDF::fiches and lireSecrets rely on that pairing by
    // index.
    donnees.credentials = context.fetch<Credential>();
    std::stable_sort(donnees.credentials.begin(),
                     donnees.credentials.end(),
                     [](const Credential* a, const Credential* b) { return text::lessThan(a->uid, b->uid); });
    donnees.acces.reserve(donnees.credentials.size());
    for (const Credential* c : std::as_const(donnees.credentials)) {
        donnees.acces.append(exportAcces(*c, langue));
    }
    return donnees;
}

QStringList lireSecrets(QList<ExportAcces>& acces, const QList<VaultPDF::Fiche>& fiches, const QStringList& comptes)
{
    // A set of the listed accounts, for fast lookups inside the lambda.
    const QSet<QString> listes(comptes.cbegin(), comptes.cend());
    QStringList illisibles;
    // An empty secret is an entry without one, unless the keychain listed its item and cannot read it.
    const auto lire = [&listes, &illisibles](const QString& compte) {
        QString secret = Vault::lireSecret(compte);
        // For example, an account that appears in the listing but that Keychain::load cannot
        // return gives an empty secret and is recorded. An account missing from the listing with
        // an empty secret is taken as an entry with no secret.
        if (secret.isEmpty() && listes.contains(compte) && !Keychain::load(compte)) {
            illisibles.append(compte);
        }
        return secret;
    };
    // Records and fiches are paired by position, and the loop stops at the shorter list: with 5
    // records and 4 fiches, the fifth record keeps empty secrets. Each entry's password is read
    // before its private key.
    for (qsizetype i = 0; i < acces.size() && i < fiches.size(); ++i) {
        acces[i].motDePasse = lire(fiches.at(i).comptePassword);
        acces[i].clePrivee = lire(fiches.at(i).compteCle);
    }
    return illisibles;
}

// One array of the records in the order given, which donneesExport has already sorted.
QByteArray json(const QList<ExportSite>& sites)
{
    QJsonArray tableau;
    for (const ExportSite& e : sites) {
        tableau.append(e.json());
    }
    return exportTableau(tableau);
}

QByteArray json(const QList<ExportAcces>& acces)
{
    QJsonArray tableau;
    for (const ExportAcces& e : acces) {
        tableau.append(e.json());
    }
    return exportTableau(tableau);
}

// Runs on the GUI thread, because it fetches model objects and registers fonts. Without secrets,
// acces, fiches and horodatagePDF stay empty, so no vault data leaves this call.
Releve relever(store::ModelContext& context, bool avecSecrets)
{
    Releve releve;
    // The language is read once, so the labels and the PDF stamp use the same language even if the
    // setting changes during the run.
    releve.langue = AppSettings::shared().language();
    releve.avecSecrets = avecSecrets;
    DonneesExport donnees = donneesExport(context, releve.langue);
    releve.sites = std::move(donnees.sites);
    if (avecSecrets) {
        releve.acces = std::move(donnees.acces);
        releve.fiches = VaultPDF::fiches(donnees.credentials);
        // The PDF is drawn on the worker with fonts registered here, on the GUI thread.
        printFonts::charger();
        symbols::fontFamily();
        releve.horodatagePDF = exportStamp(QDateTime::currentDateTime(), releve.langue);
    }
    // The save path reports a refusal itself; the snapshot then holds what was saved last.
    static_cast<void>(VRN_ENREGISTRER(context));
    // Read after the save, so the worker's later snapshot of this store includes the saved
    // changes.
    releve.base = SauvegardeComplete::baseActive();
    return releve;
}

Result<Paquet> collecter(const Releve& releve)
{
    Paquet paquet;
    // A keychain that cannot be listed must not pass for an empty one: the run stops before any file.
    QStringList comptes;
    if (releve.avecSecrets) {
        Result<QStringList> listes = Keychain::listerComptes();
        // Checked before the vault thread starts, so this failure returns with nothing running.
        if (!listes) {
            return Error{SauvegardeComplete::messageTrousseauIlliste(listes.errorMessage())};
        }
        comptes = std::move(*listes);
    }
    // The snapshot is the long part of the run and shares nothing with the vault's contents: the secrets,
    // the vault's JSON and the PDF are made on a thread of their own meanwhile. Leaving early still waits
    // for that thread (the future's end joins it).
    struct ContenusCoffre
    {
        QByteArray acces;
        std::optional<QByteArray> pdf;
        QStringList illisibles;
    };
    std::future<ContenusCoffre> coffre;
    if (releve.avecSecrets) {
        // The lambda holds releve and comptes by reference. Because comptes is declared before
        // coffre, coffre's destructor, which waits for the thread, runs before comptes is
        // destroyed on every return path.
        coffre = std::async(std::launch::async, [&releve, &comptes] {
            ContenusCoffre contenus;
            // A copy, because releve is const and the secrets are written into these records.
            QList<ExportAcces> acces = releve.acces;
            contenus.illisibles = lireSecrets(acces, releve.fiches, comptes);
            contenus.acces = json(acces);
            contenus.pdf = VaultPDF::dessiner(VaultPDF::paginer(VaultPDF::entrees(releve.fiches, releve.langue)),
                                              releve.horodatagePDF);
            return contenus;
        });
    }
    paquet.sites = json(releve.sites);
    // The snapshot runs on this thread in the meantime. On failure it returns at once, and the
    // pending future's destructor waits for the vault thread before the error reaches the caller.
    Result<QByteArray> base = SauvegardeComplete::donneesInstantane(releve.base);
    if (!base) {
        return base.error();
    }
    paquet.base = std::move(*base);
    // valid() is true only when the thread was started, that is, with secrets; get() waits for the
    // thread to finish.
    if (coffre.valid()) {
        ContenusCoffre contenus = coffre.get();
        paquet.acces = std::move(contenus.acces);
        paquet.pdf = std::move(contenus.pdf);
        paquet.illisibles = std::move(contenus.illisibles);
    }
    if (releve.avecSecrets) {
        // donneesTrousseau adds its own unreadable accounts to the list the vault thread filled,
        // so one account can appear twice. Sorting and then unique leaves each account once; for
        // example, b, a, b becomes a, b. unique only removes neighbouring copies, which is why the
        // sort comes first.
        paquet.trousseau = SauvegardeComplete::donneesTrousseau(comptes, &paquet.illisibles);
        std::sort(paquet.illisibles.begin(), paquet.illisibles.end(), text::lessThan);
        paquet.illisibles.erase(std::unique(paquet.illisibles.begin(), paquet.illisibles.end()),
                                paquet.illisibles.end());
    }
    // The settings come last; a failure here drops everything collected so far.
    Result<QByteArray> reglages = SauvegardeComplete::donneesReglages();
    if (!reglages) {
        return reglages.error();
    }
    paquet.reglages = std::move(*reglages);
    return paquet;
}

Result<void> ecrire(const QByteArray& donnees, const QString& fichier, const QString& clePublique)
{
    // An empty key means no encryption, and the plain bytes are written under fichier.
    const bool chiffre = !clePublique.isEmpty();
    QByteArray octets;
    if (chiffre) {
        // Encryption happens before any file is removed or written, so a failed age run leaves the
        // folder's files as they were.
        Result<QByteArray> scelle = chiffrerAge(donnees, clePublique);
        if (!scelle) {
            return scelle.error();
        }
        octets = std::move(*scelle);
    }
    const QString cible = chiffre ? fichier + QStringLiteral(".age") : fichier;
    // Removes the other form: with a key, writing sites.json.age removes a plain sites.json;
    // without one, writing sites.json removes sites.json.age. The result of remove is ignored, so
    // a missing file is not an error.
    QFile::remove(exportAutreForme(fichier, chiffre));
    // Readable and writable by the user only, where the disk keeps rights: a FAT or exFAT stick refuses them,
    // and its backup is written all the same.
    return files::writeAtomically(cible, chiffre ? octets : donnees, files::Rights::ownerOnlyWherever);
}

std::optional<QString> dernierDossier(const QString& chemin)
{
    const QDir dossier(chemin);
    if (!dossier.exists()) {
        return std::nullopt;
    }
    QStringList chemins;
    // Hidden entries are listed too; names starting with a dot, such as .git, are dropped by the
    // test below instead.
    const QFileInfoList entrees = dossier.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entree : entrees) {
        // A link to a folder is not a dated folder.
        if (entree.isDir() && !entree.isSymLink() && !entree.fileName().startsWith(QLatin1Char('.'))) {
            chemins.append(entree.absoluteFilePath());
        }
    }
    if (chemins.isEmpty()) {
        return std::nullopt;
    }
    // All paths share the same parent, so they sort by folder name. Names in the YYYY-MM-DD_HHMM
    // form that horodatage makes sort by time, so the last one is the newest.
    std::stable_sort(chemins.begin(), chemins.end(), text::lessThan);
    return chemins.constLast();
}
} // namespace SauvegardeGit
