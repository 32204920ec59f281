/*
 * Turns vault entries into FicheExport records, seals them into a password-protected file, and
 * opens and merges such files back into the store. Sealing writes the records as a JSON array,
 * derives a 32-byte key with PBKDF2-HMAC-SHA256 from a fresh 16-byte salt, seals the array with
 * AES-GCM and wraps the box in a JSON envelope holding base64 data, iteration count, salt and
 * version. dechiffrer undoes each step and checks the envelope before any key is derived.
 * Restoring runs fusionner on the store's thread, which only collects the secrets; ecrireSecrets
 * then writes them to the keychain before VRN_ENREGISTRER is applied to the context.
 */
#include "vault/backup/VaultBackup.h"

#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/crypto/Crypto.h"
#include "platform/store/ModelContext.h"
#include "platform/text/json/Json.h"
#include "platform/text/json/JsonReader.h"
#include "platform/text/json/JsonWriter.h"
#include "vault/Vault.h"

#include <QHash>
#include <QPointer>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <future>

namespace VaultBackup
{
namespace
{
constexpr qsizetype backupSaltSize = 16;
constexpr int backupKeySize = 32;
// Used only to reserve the plaintext buffer: 1,000 records reserve 600,000 bytes, and a wrong
// estimate changes allocation, not output.
constexpr qsizetype backupRecordEstimate = 600; // bytes of JSON text per record, secrets included

// The key of a file: PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes exactly as typed.
Result<QByteArray> deriver(const QString& motDePasse, const QByteArray& sel, qint64 iterations)
{
    return crypto::pbkdf2Sha256(motDePasse.toUtf8(), sel, iterations, backupKeySize);
}

// One record as the compact JSON of the plaintext, its members in declaration order.
void backupRecordJson(json::Writer& w, const FicheExport& fiche)
{
    w.beginObject();
    // text and integer write a key and its value in one call; every non-optional member is always
    // written, empty or zero included.
    const auto text = [&w](QStringView key, const QString& value) {
        w.key(key);
        w.value(value);
    };
    const auto integer = [&w](QStringView key, qint64 value) {
        w.key(key);
        w.value(value);
    };
    text(u"uid", fiche.uid);
    integer(u"kindRaw", fiche.kindRaw);
    text(u"label", fiche.label);
    text(u"username", fiche.username);
    text(u"hostText", fiche.hostText);
    integer(u"port", fiche.port);
    text(u"databaseName", fiche.databaseName);
    text(u"publicKey", fiche.publicKey);
    text(u"partner", fiche.partner);
    integer(u"googleTypeRaw", fiche.googleTypeRaw);
    integer(u"oauthTypeRaw", fiche.oauthTypeRaw);
    integer(u"accessRoleRaw", fiche.accessRoleRaw);
    integer(u"aiProviderRaw", fiche.aiProviderRaw);
    text(u"googleProject", fiche.googleProject);
    text(u"redirectURIs", fiche.redirectURIs);
    integer(u"socialRaw", fiche.socialRaw);
    text(u"loginURL", fiche.loginURL);
    integer(u"dbTypeRaw", fiche.dbTypeRaw);
    text(u"dbUsers", fiche.dbUsers);
    text(u"domainScope", fiche.domainScope);
    text(u"notes", fiche.notes);
    w.key(u"createdAt");
    w.referenceDate(fiche.createdAt);
    // An optional member without a value is left out, never written as null.
    const auto optionalText = [&text](QStringView key, const std::optional<QString>& value) {
        if (value) {
            text(key, *value);
        }
    };
    optionalText(u"siteHost", fiche.siteHost);
    optionalText(u"displayName", fiche.displayName);
    optionalText(u"accountEmail", fiche.accountEmail);
    optionalText(u"accountGroups", fiche.accountGroups);
    optionalText(u"accountID", fiche.accountID);
    if (fiche.joinedAt) {
        w.key(u"joinedAt");
        w.referenceDate(*fiche.joinedAt);
    }
    // Both secrets are always written, empty ones as "", so a reader finds them present.
    text(u"pass", fiche.pass);
    text(u"key", fiche.key);
    w.endObject();
}

// The members a file may omit are read with the optional readers, all others with required ones;
// finish then gives either the record or the reader's error.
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
    // Strict decoding: any character outside base64 fails, and toLatin1 turns non-Latin-1
    // characters into '?', which fails too.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A non-empty text that decodes to nothing is refused; an empty text decodes to empty bytes
    // and passes, leaving the later size check to judge.
    if (!decoded || (!text.isEmpty() && decoded.decoded.isEmpty())) {
        return std::nullopt;
    }
    return decoded.decoded;
}
} // namespace

// Copies every plain member on the caller's thread, where the credentials live; pass and key stay
// empty for lireSecrets to fill.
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
        // Without a linked site siteHost stays unset, so a restore of this record leaves the
        // entry's site link as it is.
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
        // Each secret is looked up under "vault.<uid>.pass" and "vault.<uid>.key"; only the uid is
        // needed, and sceller calls this on a pool thread.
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

namespace
{
// The key is derived on a thread of its own while the secrets are read (when `secrets` is set) and the
// plaintext is written here: none of them needs the others.
Result<QByteArray> sceller(QList<FicheExport> fiches, const QString& motDePasse, bool secrets)
{
    // A new salt is drawn for each file, so sealing the same records twice with one password gives
    // two different files.
    const Result<QByteArray> sel = crypto::randomBytes(backupSaltSize);
    if (!sel) {
        return sel.error();
    }
    std::future<Result<QByteArray>> derivation =
        std::async(std::launch::async, [&motDePasse, &sel] { return deriver(motDePasse, *sel, iterationsEcrites); });
    if (secrets) {
        lireSecrets(fiches);
    }
    // The plaintext is written straight as JSON text: a document of thousands of records built first would
    // cost more than the sealing itself.
    json::Writer clair;
    clair.reserve(fiches.size() * backupRecordEstimate);
    clair.beginArray();
    for (const FicheExport& f : fiches) {
        backupRecordJson(clair, f);
    }
    clair.endArray();
    // Blocks until the derivation started above finishes, which by now has overlapped with reading
    // secrets and writing JSON.
    const Result<QByteArray> cle = derivation.get();
    if (!cle) {
        return cle.error();
    }
    const Result<QByteArray> boite = crypto::sealAesGcm(*cle, clair.take());
    if (!boite) {
        return boite.error();
    }
    json::Writer enveloppe(json::Writer::Style::indented);
    // Base64 grows the box by 4/3; 256 more bytes cover the other members and indentation. A
    // 3,000-byte box reserves 4,256 bytes.
    enveloppe.reserve(boite->size() * 4 / 3 + 256);
    enveloppe.beginObject();
    enveloppe.key(u"donnees");
    const QByteArray donnees = boite->toBase64();
    enveloppe.value(QLatin1StringView(donnees));
    enveloppe.key(u"iterations");
    // The count is stored in the file, so dechiffrer derives with the file's own count rather than
    // iterationsEcrites.
    enveloppe.value(iterationsEcrites);
    enveloppe.key(u"sel");
    const QByteArray selEnBase64 = sel->toBase64();
    enveloppe.value(QLatin1StringView(selEnBase64));
    enveloppe.key(u"version");
    // The version is written as 1; dechiffrer reads it only for its type.
    enveloppe.value(1);
    enveloppe.endObject();
    return enveloppe.take();
}
} // namespace

Result<QByteArray> chiffrer(const QList<FicheExport>& fiches, const QString& motDePasse)
{
    // The records must already carry their secrets; nothing is read from the keychain here.
    return sceller(fiches, motDePasse, false);
}

Result<QByteArray> lireEtChiffrer(QList<FicheExport> fiches, const QString& motDePasse)
{
    // Fills the secrets from the keychain before sealing; the backup sheet calls it on a pool
    // thread.
    return sceller(std::move(fiches), motDePasse, true);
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
    // One check covers all four envelope reads: a missing member or a wrong type stops before any
    // base64 or key work.
    if (!enveloppe.ok()) {
        return Error{enveloppe.error()};
    }
    // The count is bounded before derivation, so a file cannot ask for zero rounds or for more
    // than iterationsMax.
    if (iterations < 1 || iterations > iterationsMax) {
        return Error{QStringLiteral("iterations: %1 is outside 1 to %2").arg(iterations).arg(iterationsMax)};
    }
    const std::optional<QByteArray> sel = backupBase64(selTexte);
    const std::optional<QByteArray> donnees = backupBase64(donneesTexte);
    if (!sel || !donnees) {
        return Error{QStringLiteral("invalid base64")};
    }
    // A box too short to hold a nonce and a tag is refused before paying for the key derivation.
    if (donnees->size() < crypto::gcmNonceSize + crypto::gcmTagSize) {
        return Error{QStringLiteral("donnees: sealed box too short")};
    }
    const Result<QByteArray> cle = deriver(motDePasse, *sel, iterations);
    if (!cle) {
        return cle.error();
    }
    // A wrong password and altered bytes both fail here; the restore sheet shows one message for
    // either.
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
    // The first bad record ends reading and no record is returned; its index leads the message, as
    // "[3] " for the fourth.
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
    // The language is read at call time, not when the restore sheet opened.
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
    // The index of existing entries by uid lets each record find its match without scanning the
    // list.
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
            // An unknown raw kind builds the entry as other; kindRaw is overwritten with the
            // file's raw value just below either way.
            const CredentialKind kind = credentialKind::fromRaw(f.kindRaw).value_or(CredentialKind::other);
            auto nouvelle = std::make_unique<Credential>(kind, f.label, nullptr);
            nouvelle->uid = f.uid;
            entree = context.insert(std::move(nouvelle));
            // Registering the new entry lets a later record with the same uid update it: two
            // records with uid "a" on an empty store count 1 created and 1 updated.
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
        // An optional member missing from the file keeps the entry's current value instead of
        // clearing it.
        entree->displayName = f.displayName.value_or(entree->displayName);
        entree->accountEmail = f.accountEmail.value_or(entree->accountEmail);
        entree->accountGroups = f.accountGroups.value_or(entree->accountGroups);
        entree->accountID = f.accountID.value_or(entree->accountID);
        if (f.joinedAt) {
            entree->joinedAt = f.joinedAt;
        }
        // A host that matches no site unlinks the entry, since lien stays null; an absent host
        // leaves the link untouched. The first site with that host wins.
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
            // Secrets are only collected here, so the merge touches nothing but the store; the
            // keychain accounts are taken from the entry.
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
    // If either read fails, fusionner returns before inserting anything, so the store is left
    // unchanged.
    Result<Fusion> fusion = fusionner(fiches, context, lecture);
    if (!fusion) {
        return fusion.error();
    }
    // Secrets go to the keychain before VRN_ENREGISTRER runs on the context.
    ecrireSecrets(fusion->secrets);
    VRN_ENREGISTRER(context);
    return fusion->bilan;
}

Result<Bilan> restaurer(const QList<FicheExport>& fiches, store::ModelContext& context)
{
    // The store's own fetch supplies both reads.
    return restaurer(fiches, context, backupContextReads(context));
}

QCoro::Task<Result<Bilan>> restaurerEnFond(QList<FicheExport> fiches, store::ModelContext* context)
{
    // The context may be deleted while the keychain writes run; the guard then skips
    // VRN_ENREGISTRER, but the report is still returned. context must be valid at the call, since
    // the merge dereferences it before any await.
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
