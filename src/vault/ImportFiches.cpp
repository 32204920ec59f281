/*
 * Imports credential records from a JSON array dropped in the app folder into the store, then
 * writes a report and wipes the input. Each object is read into an EntreeFiche, matched against
 * the credentials the store already held (by label and site host), and either updates that record
 * or creates one. Only the members present in the object change a field. Secrets go through Vault
 * and are read back to check them. The report lines build up in order while the entries are
 * processed. The store is saved once, then the report is written before the input is overwritten
 * and deleted.
 */
#include "model/Enregistrer.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"
#include "platform/text/dates/Dates.h"
#include "platform/text/json/JsonReader.h"
#include "vault/FichierDepose.h"
#include "vault/Vault.h"

#include <QFileInfo>
#include <QTimeZone>

#include <initializer_list>
#include <optional>

namespace
{
// Looked up in the app folder. If it is absent, importerFiches does nothing at all.
const QString fichesEntreeNom = QStringLiteral("import-fiches.json");
// Rewritten whole on each import, so only the latest run's report remains.
const QString fichesRapportNom = QStringLiteral("import-fiches-rapport.txt");

// One object of the file, members in the file's words.
struct EntreeFiche
{
    std::optional<QString> kind;
    // The only member read as required; every other member stays nullopt when absent, so the
    // import can tell an absent member from an empty one.
    QString label;
    std::optional<QString> username;
    std::optional<QString> password;
    std::optional<QString> publicKey;
    std::optional<QString> privateKey;
    std::optional<QString> notes;
    std::optional<QString> host;
    std::optional<QString> site;
    std::optional<QString> loginURL;
    std::optional<QString> googleType;
    std::optional<QString> aiProvider;
    std::optional<QString> social;
    std::optional<QString> partner;
    std::optional<QString> project;
    std::optional<QString> database;
    std::optional<QString> dbType;
    std::optional<QStringList> dbUsers;
    std::optional<qint64> port;
    std::optional<QString> passwordFrom;
    std::optional<QString> passwordFromHost;
    std::optional<QString> previousLabel;
    std::optional<QString> accessRole;
    std::optional<QString> displayName;
    std::optional<QString> accountEmail;
    std::optional<QString> groups;
    std::optional<QString> accountID;
    std::optional<QString> joined;
};

// Optional members that are missing stay nullopt. Whether the required label is missing or
// mistyped is left to the reader, whose errors importerFiches checks on the root afterwards.
EntreeFiche fichesLireEntree(JsonReader& lecteur)
{
    EntreeFiche entree;
    entree.kind = lecteur.optionalString(u"kind");
    entree.label = lecteur.string(u"label");
    entree.username = lecteur.optionalString(u"username");
    entree.password = lecteur.optionalString(u"password");
    entree.publicKey = lecteur.optionalString(u"publicKey");
    entree.privateKey = lecteur.optionalString(u"privateKey");
    entree.notes = lecteur.optionalString(u"notes");
    entree.host = lecteur.optionalString(u"host");
    entree.site = lecteur.optionalString(u"site");
    entree.loginURL = lecteur.optionalString(u"loginURL");
    entree.googleType = lecteur.optionalString(u"googleType");
    entree.aiProvider = lecteur.optionalString(u"aiProvider");
    entree.social = lecteur.optionalString(u"social");
    entree.partner = lecteur.optionalString(u"partner");
    entree.project = lecteur.optionalString(u"project");
    entree.database = lecteur.optionalString(u"database");
    entree.dbType = lecteur.optionalString(u"dbType");
    entree.dbUsers = lecteur.optionalStrings(u"dbUsers");
    entree.port = lecteur.optionalInteger(u"port");
    entree.passwordFrom = lecteur.optionalString(u"passwordFrom");
    entree.passwordFromHost = lecteur.optionalString(u"passwordFromHost");
    entree.previousLabel = lecteur.optionalString(u"previousLabel");
    entree.accessRole = lecteur.optionalString(u"accessRole");
    entree.displayName = lecteur.optionalString(u"displayName");
    entree.accountEmail = lecteur.optionalString(u"accountEmail");
    entree.groups = lecteur.optionalString(u"groups");
    entree.accountID = lecteur.optionalString(u"accountID");
    entree.joined = lecteur.optionalString(u"joined");
    return entree;
}

// One row of a translation table: the lower-case words accepted and the value they give.
template <typename E>
struct MotFiche
{
    std::initializer_list<const char16_t*> mots;
    E valeur;
};

// The value of the first row listing the text, lower-cased and untrimmed; `autre` for any other text.
template <typename E>
E fichesTraduire(const std::optional<QString>& texte, std::initializer_list<MotFiche<E>> table, E autre)
{
    // An absent member yields the fallback, so an object without "kind" becomes
    // CredentialKind::other.
    if (!texte) {
        return autre;
    }
    const QString bas = text::lowercased(*texte);
    // Rows are tried in table order and the first match wins. The words are compared after
    // lower-casing but untrimmed: "Accès" gives "accès" and matches, while " site" matches nothing
    // and falls back.
    for (const MotFiche<E>& ligne : table) {
        for (const char16_t* mot : ligne.mots) {
            if (text::equal(bas, QString::fromUtf16(mot))) {
                return ligne.valeur;
            }
        }
    }
    return autre;
}

// Accented and unaccented spellings are listed separately because comparison is exact after
// lower-casing. No word here gives CredentialKind::maquette, so that kind cannot be chosen from
// the file.
CredentialKind genre(const std::optional<QString>& texte)
{
    return fichesTraduire<CredentialKind>(texte,
                                          {{{u"site", u"siteaccess", u"acces", u"accès"}, CredentialKind::siteAccess},
                                           {{u"google"}, CredentialKind::google},
                                           {{u"email", u"mail", u"courriel"}, CredentialKind::email},
                                           {{u"database", u"base", u"bdd"}, CredentialKind::database},
                                           {{u"affiliation"}, CredentialKind::affiliation},
                                           {{u"ai", u"ia"}, CredentialKind::ai},
                                           {{u"social", u"reseau", u"réseau"}, CredentialKind::social}},
                                          CredentialKind::other);
}

// Only called when "accessRole" is present, so an absent role leaves the stored one as it was.
AccessRole role(const std::optional<QString>& texte)
{
    return fichesTraduire<AccessRole>(
        texte,
        {{{u"admin", u"administrateur", u"administrator"}, AccessRole::admin},
         {{u"editor", u"éditeur", u"editeur"}, AccessRole::editor},
         {{u"author", u"auteur"}, AccessRole::author},
         {{u"subscriber", u"abonné", u"abonne", u"membre", u"member"}, AccessRole::subscriber},
         {{u"owner", u"propriétaire", u"proprietaire"}, AccessRole::owner},
         {{u"moderator", u"modérateur", u"moderateur", u"modo"}, AccessRole::moderator}},
        AccessRole::other);
}

GoogleKeyType typeGoogle(const std::optional<QString>& texte)
{
    return fichesTraduire<GoogleKeyType>(texte,
                                         {{{u"oauth"}, GoogleKeyType::oauth},
                                          {{u"apikey", u"api", u"cle", u"clé"}, GoogleKeyType::apiKey},
                                          {{u"siteverification", u"verification"}, GoogleKeyType::siteVerification},
                                          {{u"serviceaccount", u"service"}, GoogleKeyType::serviceAccount},
                                          {{u"analytics", u"ga4"}, GoogleKeyType::analytics},
                                          {{u"recaptcha", u"captcha"}, GoogleKeyType::recaptcha}},
                                         GoogleKeyType::other);
}

// "google" maps to gemini here, while in genre the same word gives the Google credential kind; the
// tables are independent.
AIProvider fournisseurIA(const std::optional<QString>& texte)
{
    return fichesTraduire<AIProvider>(texte,
                                      {{{u"gemini", u"google"}, AIProvider::gemini},
                                       {{u"openai", u"chatgpt"}, AIProvider::openai},
                                       {{u"anthropic", u"claude"}, AIProvider::anthropic},
                                       {{u"mistral"}, AIProvider::mistral},
                                       {{u"deepseek"}, AIProvider::deepseek}},
                                      AIProvider::other);
}

SocialNetwork reseau(const std::optional<QString>& texte)
{
    return fichesTraduire<SocialNetwork>(texte,
                                         {{{u"facebook"}, SocialNetwork::facebook},
                                          {{u"instagram"}, SocialNetwork::instagram},
                                          {{u"x", u"twitter"}, SocialNetwork::x},
                                          {{u"linkedin"}, SocialNetwork::linkedin},
                                          {{u"youtube"}, SocialNetwork::youtube},
                                          {{u"tiktok"}, SocialNetwork::tiktok},
                                          {{u"bluesky"}, SocialNetwork::bluesky},
                                          {{u"mastodon"}, SocialNetwork::mastodon},
                                          {{u"pinterest"}, SocialNetwork::pinterest},
                                          {{u"threads"}, SocialNetwork::threads}},
                                         SocialNetwork::autre);
}

// The identifier of the kind's case, as the report names it.
QString fichesNomGenre(CredentialKind kind)
{
    // There is no default case: other breaks out to the final return, which also answers for any
    // value outside the listed cases.
    switch (kind) {
    case CredentialKind::siteAccess:
        return QStringLiteral("siteAccess");
    case CredentialKind::google:
        return QStringLiteral("google");
    case CredentialKind::email:
        return QStringLiteral("email");
    case CredentialKind::database:
        return QStringLiteral("database");
    case CredentialKind::affiliation:
        return QStringLiteral("affiliation");
    case CredentialKind::ai:
        return QStringLiteral("ai");
    case CredentialKind::social:
        return QStringLiteral("social");
    case CredentialKind::maquette:
        return QStringLiteral("maquette");
    case CredentialKind::other:
        break;
    }
    return QStringLiteral("other");
}

// An internet date-time with its zone, else a date alone written exactly "yyyy-MM-dd", at midnight UTC.
std::optional<QDateTime> fichesLireDate(const QString& texte)
{
    // The internet date-time form is tried first and keeps the zone written in the text.
    if (auto moment = dates::parseInternetDateTime(texte)) {
        return moment;
    }
    const QString format = QStringLiteral("yyyy-MM-dd");
    const QDate jour = QDate::fromString(texte, format);
    // The round trip keeps only texts written back identically in "yyyy-MM-dd", so looser
    // spellings that fromString still accepts are refused.
    if (!jour.isValid() || jour.toString(format) != texte) {
        return std::nullopt;
    }
    // Midnight UTC makes the stored instant independent of the machine's time zone.
    return QDateTime(jour, QTime(0, 0), QTimeZone::utc());
}

// The key must already be lower-case, as every caller makes it. A null site never matches.
bool fichesMemeHote(const Site* site, const QString& cle)
{
    return site && text::lowercased(site->host()) == cle;
}
} // namespace

namespace Vault
{
// The whole file is validated before any record is touched. On any error, nothing is changed, the
// report holds the error alone, and the file is still destroyed, so it is not tried again.
void importerFiches(store::ModelContext& context)
{
    const QString chemin = fichierDepose::chemin(fichesEntreeNom);
    if (!QFileInfo::exists(chemin)) {
        return;
    }
    // The report lines, in the order the entries are processed, with the summary last.
    QStringList lignes;
    const Result<QJsonArray> tableau = fichierDepose::lireTableau(chemin);
    QList<EntreeFiche> entrees;
    // A read or parse failure already names the file (lireTableau), so it goes into the report as
    // is.
    QString erreur = tableau ? QString() : tableau.errorMessage();
    if (tableau) {
        // The root reader over an empty object only hands out one reader per element, tagged with
        // its index. Its ok() and error() are checked once after every element is read, so a
        // single bad element rejects the whole file.
        JsonReader racine{QJsonObject()};
        for (qsizetype index = 0; index < tableau->size(); ++index) {
            JsonReader lecteur = racine.element(u"", index, tableau->at(index));
            entrees.append(fichesLireEntree(lecteur));
        }
        if (!racine.ok()) {
            erreur = fichesEntreeNom + QStringLiteral(" : ") + racine.error();
        }
    }
    if (!erreur.isEmpty()) {
        fichierDepose::ecrireRapport(fichierDepose::chemin(fichesRapportNom), {QStringLiteral("erreur : ") + erreur});
        fichierDepose::detruire(chemin);
        return;
    }

    // The candidates for matching, linking and password sources: what the store held before this file.
    // Both models live in memory, so the fetches answer every record there is.
    const QList<Credential*> fiches = context.fetch<Credential>();
    const QList<Site*> sites = context.fetch<Site>();
    // Entries skipped for an empty label count in the total but in neither of these.
    qsizetype creees = 0;
    qsizetype misesAJour = 0;
    for (const EntreeFiche& entree : std::as_const(entrees)) {
        // A label of blanks only is skipped, with a line in the report.
        const QString label = text::trimmingWhiteSpace(entree.label);
        if (label.isEmpty()) {
            lignes.append(QStringLiteral("IGNORÉE — libellé vide"));
            continue;
        }
        // An empty "site" is no site: it neither narrows the search nor touches the link.
        const std::optional<QString> cleSite = entree.site && !entree.site->isEmpty()
                                                   ? std::optional<QString>(text::lowercased(*entree.site))
                                                   : std::nullopt;
        // The kind is recomputed from the file each time, and on an update it replaces the stored
        // kind too.
        const CredentialKind kind = genre(entree.kind);
        // For Google records the username and password members stand for the public and private
        // keys (see below) and are never stored as a username or password.
        const bool estGoogle = kind == CredentialKind::google;

        // Returns the first match in the fetch order. Records created earlier in this loop are not
        // in fiches, so two entries with the same label both create a record.
        const auto chercher = [&fiches](const auto& condition) -> Credential* {
            for (Credential* fiche : fiches) {
                if (condition(*fiche)) {
                    return fiche;
                }
            }
            return nullptr;
        };
        // First, the same label on the same host (any host when there is no site key). Next, the
        // same label with no site, which the link step below then ties to the host. Last, the
        // previous label, which renames the match.
        Credential* fiche = chercher([&](const Credential& c) {
            return text::equal(c.label, label) && (!cleSite || fichesMemeHote(c.site, *cleSite));
        });
        if (!fiche && cleSite) {
            fiche = chercher([&](const Credential& c) { return text::equal(c.label, label) && !c.site; });
        }
        if (!fiche && entree.previousLabel) {
            fiche = chercher([&](const Credential& c) {
                return text::equal(c.label, *entree.previousLabel) && (!cleSite || fichesMemeHote(c.site, *cleSite));
            });
        }
        if (fiche) {
            ++misesAJour;
            // Reached after a match through previousLabel, or through a label text::equal counts
            // as equal but written differently.
            if (!text::equal(fiche->label, label)) {
                lignes.append(QStringLiteral("RENOMMÉE — ") + fiche->label + QStringLiteral(" → ") + label);
                fiche->label = label;
            }
        } else {
            // Inserted with no site; the link step below sets it when the entry names one.
            fiche = context.insert(std::make_unique<Credential>(kind, label, nullptr));
            ++creees;
        }

        fiche->kindRaw = qint64(kind);
        if (entree.username && !estGoogle) {
            fiche->username = *entree.username;
        }
        // An absent member keeps the stored value. A present one, even empty, replaces it, so
        // "notes": "" clears the notes.
        const auto poser = [](QString& champ, const std::optional<QString>& valeur) {
            if (valeur) {
                champ = *valeur;
            }
        };
        poser(fiche->notes, entree.notes);
        poser(fiche->hostText, entree.host);
        poser(fiche->loginURL, entree.loginURL);
        poser(fiche->displayName, entree.displayName);
        poser(fiche->accountEmail, entree.accountEmail);
        poser(fiche->accountGroups, entree.groups);
        poser(fiche->accountID, entree.accountID);
        poser(fiche->partner, entree.partner);
        poser(fiche->googleProject, entree.project);
        poser(fiche->databaseName, entree.database);
        if (entree.accessRole) {
            fiche->accessRoleRaw = qint64(role(entree.accessRole));
        }
        if (entree.port) {
            fiche->port = *entree.port;
        }
        if (entree.dbUsers) {
            // The list is stored as one text, one user per line.
            fiche->dbUsers = entree.dbUsers->join(QLatin1Char('\n'));
        }
        if (entree.dbType) {
            // "compte", "identifiant" or "user" (any case) make an account entry. Any other
            // present text makes a database entry.
            const QString bas = text::lowercased(*entree.dbType);
            const bool compte =
                bas == QLatin1String("compte") || bas == QLatin1String("identifiant") || bas == QLatin1String("user");
            fiche->dbTypeRaw = qint64(compte ? DBEntryType::identifiant : DBEntryType::base);
        }
        if (entree.googleType) {
            fiche->googleTypeRaw = qint64(typeGoogle(entree.googleType));
        }
        if (entree.aiProvider) {
            fiche->aiProviderRaw = qint64(fournisseurIA(entree.aiProvider));
        }
        if (entree.social) {
            fiche->socialRaw = qint64(reseau(entree.social));
        }

        // With a site key, the link becomes the first site whose host matches, or none. So a key
        // naming an unknown host removes an existing link. Without a key the link is left
        // untouched.
        if (cleSite) {
            Site* lie = nullptr;
            for (Site* site : sites) {
                if (fichesMemeHote(site, *cleSite)) {
                    lie = site;
                    break;
                }
            }
            fiche->site = lie;
        }

        // An unreadable date leaves joinedAt as it was and adds a report line quoting the text.
        if (entree.joined) {
            if (const std::optional<QDateTime> date = fichesLireDate(*entree.joined)) {
                fiche->joinedAt = *date;
            } else {
                lignes.append(QStringLiteral("DATE ILLISIBLE — ") + label + QStringLiteral(" : ") + *entree.joined);
            }
        }

        // A Google record without "publicKey" takes its username as the public key. An empty or
        // absent value never overwrites the stored key.
        const std::optional<QString> clePublique = entree.publicKey || !estGoogle ? entree.publicKey : entree.username;
        if (clePublique && !clePublique->isEmpty()) {
            fiche->publicKey = *clePublique;
        }

        const std::optional<QString> clePrivee = entree.privateKey || !estGoogle ? entree.privateKey : entree.password;
        if (clePrivee && !clePrivee->isEmpty()) {
            Vault::setPrivateKey(*clePrivee, *fiche);
            // Reading the key back after storing it reports, by label only, any case where the
            // stored key differs from the one given.
            if (Vault::privateKey(*fiche) != *clePrivee) {
                lignes.append(QStringLiteral("CLÉ PRIVÉE NON RELUE — ") + label);
            }
        }

        if (!estGoogle) {
            const auto ecrireMotDePasse = [&](const QString& motDePasse) {
                Vault::setPassword(motDePasse, *fiche);
                if (Vault::password(*fiche) != motDePasse) {
                    lignes.append(QStringLiteral("SECRET NON RELU — ") + label);
                }
            };
            // An empty password leaves the stored one unchanged. passwordFrom is only consulted
            // when the password member is absent.
            if (entree.password) {
                if (!entree.password->isEmpty()) {
                    ecrireMotDePasse(*entree.password);
                }
            } else if (entree.passwordFrom) {
                // The source is found by label or username. When a host is given, it must also
                // match the source's host text or its linked site's host.
                const std::optional<QString> hote =
                    entree.passwordFromHost ? std::optional<QString>(text::lowercased(*entree.passwordFromHost))
                                            : std::nullopt;
                // The search only covers records the store held before this file, so a record
                // created earlier in the same file cannot be the source.
                const Credential* source = chercher([&](const Credential& c) {
                    if (&c == fiche) {
                        return false; // never from itself
                    }
                    if (!text::equal(c.label, *entree.passwordFrom) && !text::equal(c.username, *entree.passwordFrom)) {
                        return false;
                    }
                    return !hote || text::lowercased(c.hostText) == *hote || fichesMemeHote(c.site, *hote);
                });
                if (!source) {
                    lignes.append(QStringLiteral("SOURCE INTROUVABLE — ") + label);
                } else {
                    // The report names the source by label and host, never by its secret.
                    lignes.append(QStringLiteral("MOT DE PASSE REPRIS DE — ") + source->label + QStringLiteral(" (")
                                  + source->hostText + QLatin1Char(')'));
                    const QString motDePasse = Vault::password(*source);
                    if (motDePasse.isEmpty()) {
                        lignes.append(QStringLiteral("SOURCE SANS MOT DE PASSE — ") + label);
                    } else {
                        ecrireMotDePasse(motDePasse);
                    }
                }
            }
        }
        // One line per processed entry, after any notes it produced.
        lignes.append(label + QStringLiteral(" — ") + fichesNomGenre(kind));
    }
    (void)VRN_ENREGISTRER(context);
    // For 3 entries where one label is blank, one matches and one is new, this gives "1 créée(s),
    // 1 mise(s) à jour, sur 3".
    lignes.append(
        QStringLiteral("%1 créée(s), %2 mise(s) à jour, sur %3").arg(creees).arg(misesAJour).arg(entrees.size()));
    // The report is written before the input is destroyed, so the outcome is kept even if the
    // overwrite or deletion fails.
    fichierDepose::ecrireRapport(fichierDepose::chemin(fichesRapportNom), lignes);
    // The file held secrets in clear: it leaves no readable trace on the disk.
    fichierDepose::detruire(chemin);
}
} // namespace Vault
