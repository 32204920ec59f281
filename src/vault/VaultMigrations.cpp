/*
 * Runs the vault's start-up migrations and the account-name extraction they share. Three are
 * guarded by Boolean flags in the user defaults, read by migrationFaite and written by
 * marquerMigration: separerBasesEtComptes sets its flag after its work, classerClesGoogle and
 * importInitial before theirs, so those two are not retried after a failure partway.
 * amorcerCleImages has no flag and only looks at the keychain. Secrets go through password,
 * setPassword and lireSecret of Vault.cpp; record changes reach the store through VRN_ENREGISTRER.
 */
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "model/vault/OAuthClientType.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"
#include "vault/Vault.h"
#include "vault/VaultLog.h"
#include "wordpress/WordPress.h"
#include "writing/Illustration.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace
{
const QString migrationBasesFaite = QStringLiteral("vaultDBSplitV2");
const QString migrationGoogleFaite = QStringLiteral("vaultGoogleTypedV2");
const QString migrationWordPressFaite = QStringLiteral("vaultWpImportDone");

bool migrationFaite(const QString& cle)
{
    // Only a stored Boolean true counts: a string "true" or the number 1 under the key lets the
    // migration run again.
    const QVariant valeur = UserDefaults::standard().value(cle);
    return valeur.metaType().id() == QMetaType::Bool && valeur.toBool();
}

void marquerMigration(const QString& cle)
{
    // A refused write is only logged, so the migration runs again at the next launch.
    if (const Result<void> ecrit = UserDefaults::standard().setValue(cle, true); !ecrit) {
        qCWarning(lcVault) << "migration flag not written:" << cle << ecrit.errorMessage();
    }
}

bool estBaseDeDonnees(const Credential& fiche)
{
    // Compares the raw stored kind, so no decoding of the kind is involved.
    return fiche.kindRaw == qint64(CredentialKind::database);
}
} // namespace

namespace Vault
{
QStringList comptesCites(const Credential& entree)
{
    QStringList noms;
    QSet<QString> vus;
    // Repeats are found on the trimmed, lower-cased name but the first spelling is kept: user "
    // Shop_Admin " and notes "shop_admin, shop_ro" give "Shop_Admin" then "shop_ro".
    const auto ajouter = [&](const QString& nom) {
        const QString net = text::trimmingWhiteSpace(nom);
        if (net.isEmpty()) {
            return;
        }
        const QString bas = text::lowercased(net);
        if (vus.contains(bas)) {
            return;
        }
        vus.insert(bas);
        noms.append(net);
    };
    ajouter(entree.username);
    // A name needs letters or digits, an underscore, then letters, digits, "_" or "-": "db_user-1"
    // matches, "admin" does not.
    static const QRegularExpression motCompte(QStringLiteral("[A-Za-z0-9]+_[A-Za-z0-9_-]+"));
    for (const QRegularExpressionMatch& trouve : motCompte.globalMatch(entree.notes)) {
        const QString nom = trouve.captured(0);
        // Only names found in the notes are tested against the database name, ignoring case; the
        // user name is always added.
        if (!text::equalIgnoringCase(nom, entree.databaseName)) {
            ajouter(nom);
        }
    }
    return noms;
}

void amorcerCleImages(store::ModelContext& context)
{
    // A key that is blank after trimming, or unreadable (read as ""), sends the launch on to look
    // for an entry.
    if (!text::trimmingWhiteSpaceAndLineBreaks(lireSecret(Illustration::apiKeyAccount())).isEmpty()) {
        return;
    }
    // The first such entry decides, with or without a password. Only that one is handed out: the launch
    // does not copy every entry of a large vault to find it.
    const auto premiere =
        context.fetch(store::Query<Credential>()
                          .filter([](const Credential& fiche) {
                              // Compared letter by letter, folded: no lower-cased copy of every label is made.
                              return fiche.label.contains(QLatin1StringView("deepinfra"), Qt::CaseInsensitive);
                          })
                          .limit(1));
    if (!premiere.isEmpty()) {
        // An empty or unreadable password sets nothing; with no flag, the next launch tries again.
        if (const QString motDePasse = password(*premiere.constFirst()); !motDePasse.isEmpty()) {
            Illustration::setApiKey(motDePasse);
        }
    }
}

void separerBasesEtComptes(store::ModelContext& context)
{
    if (migrationFaite(migrationBasesFaite)) {
        return;
    }
    QList<Credential*> fiches = context.fetch<Credential>();
    fiches.removeIf([](const Credential* fiche) { return !estBaseDeDonnees(*fiche); });
    for (Credential* fiche : std::as_const(fiches)) {
        // A blank database name makes the entry an account (identifiant); any other name makes it
        // a base.
        if (text::trimmingWhiteSpace(fiche->databaseName).isEmpty()) {
            fiche->dbTypeRaw = qint64(DBEntryType::identifiant);
            continue;
        }
        fiche->dbTypeRaw = qint64(DBEntryType::base);
        const QStringList listes = fiche->dbUserList();
        // With no account list yet, the list is filled from comptesCites, user name first, one
        // name per line.
        if (listes.isEmpty()) {
            fiche->dbUsers = comptesCites(*fiche).join(QLatin1Char('\n'));
        } else {
            // The login name is about to go: it joins the listed accounts unless it is there already.
            const QString login = text::trimmingWhiteSpace(fiche->username);
            const bool liste = std::any_of(listes.cbegin(), listes.cend(), [&login](const QString& nom) {
                return text::equalIgnoringCase(nom, login);
            });
            if (!login.isEmpty() && !liste) {
                // The login goes on a line of its own: "a\nb" plus "root" gives "a\nb\nroot".
                if (!fiche->dbUsers.endsWith(QLatin1Char('\n'))) {
                    fiche->dbUsers += QLatin1Char('\n');
                }
                fiche->dbUsers += login;
            }
        }
        // Every base loses its user name; accounts keep theirs. comptesCites on a base below thus
        // sees only names in its notes.
        fiche->username.clear();
    }

    // Gathered after the first loop, once every entry's type has been set.
    QList<Credential*> comptes;
    for (Credential* fiche : std::as_const(fiches)) {
        if (fiche->dbTypeRaw == qint64(DBEntryType::identifiant)) {
            comptes.append(fiche);
        }
    }
    for (Credential* base : std::as_const(fiches)) {
        if (base->dbTypeRaw != qint64(DBEntryType::base)) {
            continue;
        }
        const QString motDePasse = password(*base);
        if (motDePasse.isEmpty()) {
            continue;
        }
        const QStringList cites = comptesCites(*base);
        // Zero or several cited names are ambiguous: the base keeps its password.
        if (cites.size() != 1) {
            continue;
        }
        const QString cite = text::lowercased(cites.first());
        // The first account in fetch order whose user name equals the cited one, ignoring case, is
        // taken.
        const auto compte = std::find_if(comptes.cbegin(), comptes.cend(), [&cite](const Credential* fiche) {
            return text::lowercased(fiche->username) == cite;
        });
        if (compte == comptes.cend()) {
            continue;
        }
        // An account that already has a password keeps it.
        if (password(**compte).isEmpty()) {
            setPassword(motDePasse, **compte);
        }
        // The base's password is removed only when the account now holds the same text, whether
        // just copied or already equal; if the copy was refused, the base keeps it.
        if (password(**compte) == motDePasse) {
            setPassword(QString(), *base);
        }
    }
    // Saved only when database entries exist; the save's result is not checked before the flag is
    // set.
    if (!fiches.isEmpty()) {
        (void)VRN_ENREGISTRER(context);
    }
    marquerMigration(migrationBasesFaite);
}

void classerClesGoogle(store::ModelContext& context)
{
    if (migrationFaite(migrationGoogleFaite)) {
        return;
    }
    marquerMigration(migrationGoogleFaite);
    bool change = false;
    for (Credential* fiche : context.fetch<Credential>()) {
        if (fiche->kindRaw != qint64(CredentialKind::google)) {
            continue;
        }
        // The type guessed from the label replaces any stored type that differs.
        const GoogleKeyType devine = googleKeyType::deviner(fiche->label);
        if (fiche->googleTypeRaw != qint64(devine)) {
            fiche->googleTypeRaw = qint64(devine);
            change = true;
        }
        // Only an OAuth client with no client type changes; a type already chosen is kept.
        if (devine == GoogleKeyType::oauth && fiche->oauthTypeRaw == qint64(OAuthClientType::unspecified)) {
            fiche->oauthTypeRaw = qint64(OAuthClientType::web);
            change = true;
        }
    }
    if (change) {
        (void)VRN_ENREGISTRER(context);
    }
}

void importInitial(store::ModelContext& context)
{
    if (migrationFaite(migrationWordPressFaite)) {
        return;
    }
    // Flagged before any insertion, so a later launch never adds the same entries twice.
    marquerMigration(migrationWordPressFaite);
    // Written in the app's language at migration time and stored as is in each new entry.
    const QString notes = pick(AppSettings::shared().language(),
                               QStringLiteral("Importé automatiquement — mot de passe d'application utilisé pour la "
                                              "publication."),
                               QStringLiteral("Imported automatically — application password used for publishing."),
                               QStringLiteral("Importado automáticamente — contraseña de aplicación usada para "
                                              "publicar."),
                               QStringLiteral("Automatisch importiert — für die Veröffentlichung genutztes "
                                              "Anwendungspasswort."));
    for (Site* site : context.fetch<Site>()) {
        if (site->wpUsername.isEmpty()) {
            continue;
        }
        // The password is looked up under the account derived from the site's host; a site with a
        // user but no readable password is skipped.
        const QString motDePasse = lireSecret(WordPress::passwordAccount(site->host()));
        if (motDePasse.isEmpty()) {
            continue;
        }
        // The new entry is linked to the site and gets its own copy under its uid-based account;
        // the WordPress item stays where it was.
        Credential* fiche = context.insert(std::make_unique<Credential>(CredentialKind::siteAccess,
                                                                        QStringLiteral("WordPress — ") + site->name,
                                                                        site));
        fiche->username = site->wpUsername;
        fiche->hostText = site->host();
        fiche->notes = notes;
        setPassword(motDePasse, *fiche);
    }
    (void)VRN_ENREGISTRER(context);
}
} // namespace Vault
