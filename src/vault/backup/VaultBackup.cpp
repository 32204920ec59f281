#include "vault/backup/VaultBackup.h"

#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/crypto/Crypto.h"
#include "platform/store/ModelContext.h"
#include "platform/text/json/Json.h"
#include "platform/text/json/JsonReader.h"
#include "vault/Vault.h"

#include <QHash>
#include <QJsonDocument>
#include <QPointer>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace VaultBackup
{
namespace
{
constexpr qsizetype backupSaltSize = 16;
constexpr int backupKeySize = 32;

// The key of a file: PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes exactly as typed.
Result<QByteArray> deriver(const QString& motDePasse, const QByteArray& sel, qint64 iterations)
{
    return crypto::pbkdf2Sha256(motDePasse.toUtf8(), sel, iterations, backupKeySize);
}

QJsonObject backupRecordJson(const FicheExport& fiche)
{
    QJsonObject o;
    o.insert(u"uid", fiche.uid);
    o.insert(u"kindRaw", fiche.kindRaw);
    o.insert(u"label", fiche.label);
    o.insert(u"username", fiche.username);
    o.insert(u"hostText", fiche.hostText);
    o.insert(u"port", fiche.port);
    o.insert(u"databaseName", fiche.databaseName);
    o.insert(u"publicKey", fiche.publicKey);
    o.insert(u"partner", fiche.partner);
    o.insert(u"googleTypeRaw", fiche.googleTypeRaw);
    o.insert(u"oauthTypeRaw", fiche.oauthTypeRaw);
    o.insert(u"accessRoleRaw", fiche.accessRoleRaw);
    o.insert(u"aiProviderRaw", fiche.aiProviderRaw);
    o.insert(u"googleProject", fiche.googleProject);
    o.insert(u"redirectURIs", fiche.redirectURIs);
    o.insert(u"socialRaw", fiche.socialRaw);
    o.insert(u"loginURL", fiche.loginURL);
    o.insert(u"dbTypeRaw", fiche.dbTypeRaw);
    o.insert(u"dbUsers", fiche.dbUsers);
    o.insert(u"domainScope", fiche.domainScope);
    o.insert(u"notes", fiche.notes);
    o.insert(u"createdAt", json::fromReferenceDate(fiche.createdAt));
    // An optional member without a value is left out, never written as null.
    const auto optionalText = [&o](QStringView key, const std::optional<QString>& value) {
        if (value) {
            o.insert(key, *value);
        }
    };
    optionalText(u"siteHost", fiche.siteHost);
    optionalText(u"displayName", fiche.displayName);
    optionalText(u"accountEmail", fiche.accountEmail);
    optionalText(u"accountGroups", fiche.accountGroups);
    optionalText(u"accountID", fiche.accountID);
    if (fiche.joinedAt) {
        o.insert(u"joinedAt", json::fromReferenceDate(*fiche.joinedAt));
    }
    o.insert(u"pass", fiche.pass);
    o.insert(u"key", fiche.key);
    return o;
}

Result<FicheExport> backupRecordFromJson(const QJsonValue& value)
{
    JsonReader r = JsonReader::forValue(value);
    FicheExport f;
    f.uid = r.string(u"uid");
    f.kindRaw = r.integer(u"kindRaw");
    f.label = r.string(u"label");
    f.username = r.string(u"username");
    f.hostText = r.string(u"hostText");
    f.port = r.integer(u"port");
    f.databaseName = r.string(u"databaseName");
    f.publicKey = r.string(u"publicKey");
    f.partner = r.string(u"partner");
    f.googleTypeRaw = r.integer(u"googleTypeRaw");
    f.oauthTypeRaw = r.integer(u"oauthTypeRaw");
    f.accessRoleRaw = r.integer(u"accessRoleRaw");
    f.aiProviderRaw = r.integer(u"aiProviderRaw");
    f.googleProject = r.string(u"googleProject");
    f.redirectURIs = r.string(u"redirectURIs");
    f.socialRaw = r.integer(u"socialRaw");
    f.loginURL = r.string(u"loginURL");
    f.dbTypeRaw = r.integer(u"dbTypeRaw");
    f.dbUsers = r.string(u"dbUsers");
    f.domainScope = r.string(u"domainScope");
    f.notes = r.string(u"notes");
    f.createdAt = r.referenceDate(u"createdAt");
    f.siteHost = r.optionalString(u"siteHost");
    f.displayName = r.optionalString(u"displayName");
    f.accountEmail = r.optionalString(u"accountEmail");
    f.accountGroups = r.optionalString(u"accountGroups");
    f.accountID = r.optionalString(u"accountID");
    f.joinedAt = r.optionalReferenceDate(u"joinedAt");
    f.pass = r.string(u"pass");
    f.key = r.string(u"key");
    return r.finish(std::move(f));
}

std::optional<QByteArray> backupBase64(const QString& text)
{
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || (!text.isEmpty() && decoded.decoded.isEmpty())) {
        return std::nullopt;
    }
    return decoded.decoded;
}
} // namespace

QList<FicheExport> exporterSansSecrets(const QList<Credential*>& credentials)
{
    QList<FicheExport> fiches;
    fiches.reserve(credentials.size());
    for (const Credential* c : credentials) {
        FicheExport f;
        f.uid = c->uid;
        f.kindRaw = c->kindRaw;
        f.label = c->label;
        f.username = c->username;
        f.hostText = c->hostText;
        f.port = c->port;
        f.databaseName = c->databaseName;
        f.publicKey = c->publicKey;
        f.partner = c->partner;
        f.googleTypeRaw = c->googleTypeRaw;
        f.oauthTypeRaw = c->oauthTypeRaw;
        f.accessRoleRaw = c->accessRoleRaw;
        f.aiProviderRaw = c->aiProviderRaw;
        f.googleProject = c->googleProject;
        f.redirectURIs = c->redirectURIs;
        f.socialRaw = c->socialRaw;
        f.loginURL = c->loginURL;
        f.dbTypeRaw = c->dbTypeRaw;
        f.dbUsers = c->dbUsers;
        f.domainScope = c->domainScope;
        f.notes = c->notes;
        f.createdAt = c->createdAt;
        if (c->site) {
            f.siteHost = c->site->host();
        }
        f.displayName = c->displayName;
        f.accountEmail = c->accountEmail;
        f.accountGroups = c->accountGroups;
        f.accountID = c->accountID;
        f.joinedAt = c->joinedAt;
        fiches.append(std::move(f));
    }
    return fiches;
}

void lireSecrets(QList<FicheExport>& fiches)
{
    for (FicheExport& f : fiches) {
        f.pass = Vault::lireSecret(QStringLiteral("vault.") + f.uid + QStringLiteral(".pass"));
        f.key = Vault::lireSecret(QStringLiteral("vault.") + f.uid + QStringLiteral(".key"));
    }
}

QList<FicheExport> exporter(const QList<Credential*>& credentials)
{
    QList<FicheExport> fiches = exporterSansSecrets(credentials);
    lireSecrets(fiches);
    return fiches;
}

Result<QByteArray> chiffrer(const QList<FicheExport>& fiches, const QString& motDePasse)
{
    const Result<QByteArray> sel = crypto::randomBytes(backupSaltSize);
    if (!sel) {
        return sel.error();
    }
    const Result<QByteArray> cle = deriver(motDePasse, *sel, iterationsEcrites);
    if (!cle) {
        return cle.error();
    }
    QJsonArray tableau;
    for (const FicheExport& f : fiches) {
        tableau.append(backupRecordJson(f));
    }
    const Result<QByteArray> boite = crypto::sealAesGcm(*cle, QJsonDocument(tableau).toJson(QJsonDocument::Compact));
    if (!boite) {
        return boite.error();
    }
    QJsonObject enveloppe;
    enveloppe.insert(u"version", 1);
    enveloppe.insert(u"sel", QString::fromLatin1(sel->toBase64()));
    enveloppe.insert(u"iterations", iterationsEcrites);
    enveloppe.insert(u"donnees", QString::fromLatin1(boite->toBase64()));
    return QJsonDocument(enveloppe).toJson(QJsonDocument::Indented);
}

Result<QList<FicheExport>> dechiffrer(const QByteArray& fichier, const QString& motDePasse)
{
    const Result<QJsonObject> objet = json::parseObject(fichier);
    if (!objet) {
        return objet.error();
    }
    JsonReader enveloppe(*objet);
    enveloppe.integer(u"version"); // read for its type; any version is accepted
    const QString selTexte = enveloppe.string(u"sel");
    const qint64 iterations = enveloppe.integer(u"iterations");
    const QString donneesTexte = enveloppe.string(u"donnees");
    if (!enveloppe.ok()) {
        return Error{enveloppe.error()};
    }
    if (iterations < 1 || iterations > iterationsMax) {
        return Error{QStringLiteral("iterations: %1 is outside 1 to %2").arg(iterations).arg(iterationsMax)};
    }
    const std::optional<QByteArray> sel = backupBase64(selTexte);
    const std::optional<QByteArray> donnees = backupBase64(donneesTexte);
    if (!sel || !donnees) {
        return Error{QStringLiteral("invalid base64")};
    }
    if (donnees->size() < crypto::gcmNonceSize + crypto::gcmTagSize) {
        return Error{QStringLiteral("donnees: sealed box too short")};
    }
    const Result<QByteArray> cle = deriver(motDePasse, *sel, iterations);
    if (!cle) {
        return cle.error();
    }
    const Result<QByteArray> clair = crypto::openAesGcm(*cle, *donnees);
    if (!clair) {
        return clair.error();
    }
    const Result<QJsonArray> tableau = json::parseArray(*clair);
    if (!tableau) {
        return tableau.error();
    }
    QList<FicheExport> fiches;
    fiches.reserve(tableau->size());
    for (qsizetype i = 0; i < tableau->size(); ++i) {
        Result<FicheExport> fiche = backupRecordFromJson(tableau->at(i));
        if (!fiche) {
            return Error{QStringLiteral("[%1] ").arg(i) + fiche.errorMessage()};
        }
        fiches.append(std::move(*fiche));
    }
    return fiches;
}

QString messageLectureImpossible(const QString& cause)
{
    return pick(AppSettings::shared().language(),
                QStringLiteral("Lecture du coffre impossible, rien n'a été restauré : %1"),
                QStringLiteral("Cannot read the vault, nothing was restored: %1"),
                QStringLiteral("No se puede leer la caja fuerte, no se restauró nada: %1"),
                QStringLiteral("Tresor nicht lesbar, nichts wurde wiederhergestellt: %1"))
        .arg(cause);
}

Result<Fusion> fusionner(const QList<FicheExport>& fiches, store::ModelContext& context, const Lecture& lecture)
{
    // Both reads come first: a store that cannot be read is never taken for an empty one, which would
    // create a second entry for every uid and report success.
    Result<QList<Credential*>> existantes = lecture.fiches();
    if (!existantes) {
        return Error{messageLectureImpossible(existantes.errorMessage())};
    }
    const Result<QList<Site*>> sites = lecture.sites();
    if (!sites) {
        return Error{messageLectureImpossible(sites.errorMessage())};
    }
    QHash<QString, Credential*> parUid;
    for (Credential* c : *existantes) {
        // Of two entries with one uid, the first fetched is the one updated.
        if (!parUid.contains(c->uid)) {
            parUid.insert(c->uid, c);
        }
    }
    Fusion fusion;
    for (const FicheExport& f : fiches) {
        Credential* entree = parUid.value(f.uid);
        if (entree) {
            ++fusion.bilan.maj;
        } else {
            const CredentialKind kind = credentialKind::fromRaw(f.kindRaw).value_or(CredentialKind::other);
            auto nouvelle = std::make_unique<Credential>(kind, f.label, nullptr);
            nouvelle->uid = f.uid;
            entree = context.insert(std::move(nouvelle));
            parUid.insert(f.uid, entree);
            ++fusion.bilan.creees;
        }
        entree->kindRaw = f.kindRaw;
        entree->label = f.label;
        entree->username = f.username;
        entree->hostText = f.hostText;
        entree->port = f.port;
        entree->databaseName = f.databaseName;
        entree->publicKey = f.publicKey;
        entree->partner = f.partner;
        entree->googleTypeRaw = f.googleTypeRaw;
        entree->oauthTypeRaw = f.oauthTypeRaw;
        entree->accessRoleRaw = f.accessRoleRaw;
        entree->aiProviderRaw = f.aiProviderRaw;
        entree->googleProject = f.googleProject;
        entree->redirectURIs = f.redirectURIs;
        entree->socialRaw = f.socialRaw;
        entree->loginURL = f.loginURL;
        entree->dbTypeRaw = f.dbTypeRaw;
        entree->dbUsers = f.dbUsers;
        entree->domainScope = f.domainScope;
        entree->notes = f.notes;
        entree->createdAt = f.createdAt;
        entree->displayName = f.displayName.value_or(entree->displayName);
        entree->accountEmail = f.accountEmail.value_or(entree->accountEmail);
        entree->accountGroups = f.accountGroups.value_or(entree->accountGroups);
        entree->accountID = f.accountID.value_or(entree->accountID);
        if (f.joinedAt) {
            entree->joinedAt = f.joinedAt;
        }
        if (f.siteHost) {
            Site* lien = nullptr;
            for (Site* s : *sites) {
                if (s->host() == *f.siteHost) {
                    lien = s;
                    break;
                }
            }
            entree->site = lien;
        }
        // An empty secret leaves the keychain alone: a restore never deletes one.
        if (!f.pass.isEmpty()) {
            fusion.secrets.append({Vault::comptePassword(*entree), f.pass});
        }
        if (!f.key.isEmpty()) {
            fusion.secrets.append({Vault::compteCle(*entree), f.key});
        }
    }
    return fusion;
}

void ecrireSecrets(const QList<SecretAEcrire>& secrets)
{
    for (const SecretAEcrire& s : secrets) {
        Vault::ecrireSecret(s.compte, s.texte);
    }
}

namespace
{
Lecture backupContextReads(store::ModelContext& context)
{
    // The context answers these models from memory: its fetches cannot fail.
    return {
        [&context] { return Result<QList<Credential*>>(context.fetch<Credential>()); },
        [&context] { return Result<QList<Site*>>(context.fetch<Site>()); },
    };
}
} // namespace

Result<Bilan> restaurer(const QList<FicheExport>& fiches, store::ModelContext& context, const Lecture& lecture)
{
    Result<Fusion> fusion = fusionner(fiches, context, lecture);
    if (!fusion) {
        return fusion.error();
    }
    ecrireSecrets(fusion->secrets);
    VRN_ENREGISTRER(context);
    return fusion->bilan;
}

Result<Bilan> restaurer(const QList<FicheExport>& fiches, store::ModelContext& context)
{
    return restaurer(fiches, context, backupContextReads(context));
}

QCoro::Task<Result<Bilan>> restaurerEnFond(QList<FicheExport> fiches, store::ModelContext* context)
{
    QPointer<store::ModelContext> garde(context);
    Result<Fusion> fusion = fusionner(fiches, *context, backupContextReads(*context));
    if (!fusion) {
        co_return fusion.error();
    }
    // A named future: GCC 12 mishandles temporaries inside a co_await expression.
    QFuture<void> ecriture = QtConcurrent::run(ecrireSecrets, fusion->secrets);
    co_await ecriture;
    if (garde) {
        VRN_ENREGISTRER(*garde);
    }
    co_return fusion->bilan;
}
} // namespace VaultBackup
