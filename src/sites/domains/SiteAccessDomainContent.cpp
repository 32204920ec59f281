/*
 * Builds the plain data behind the domain credentials page: the sites of one domain in host order,
 * the site-access entries that apply to each site, a type label per site, and the texts of one row
 * per entry. These functions take lists that were already fetched and read nothing else from the
 * store, so the view decides when to rebuild. The siteAccess namespace gives each fixed text of
 * the page, passing its French, English, Spanish and German forms to pick with the language.
 */
#include "sites/domains/SiteAccessDomainContent.h"

#include "model/sites/Site.h"
#include "model/vault/AccessRole.h"
#include "model/vault/AccessScope.h"
#include "model/vault/Credential.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace
{
AccessRole siteAccessRole(const Credential& entry)
{
    // An unknown raw role number falls back to AccessRole::other, so labels and tints always have
    // a role.
    return accessRole::fromRaw(entry.accessRoleRaw).value_or(AccessRole::other);
}
} // namespace

QList<Site*> sitesDuDomaine(const QList<Site*>& allSites, const QString& domain)
{
    // Each kept site is paired with its host, so host() runs once per site instead of inside the
    // comparator. The domain test is an exact string comparison.
    QList<std::pair<QString, Site*>> keyed;
    for (Site* site : allSites) {
        if (site->apexDomain() == domain) {
            keyed.append({site->host(), site});
        }
    }
    // The sort is stable, so sites with the same host keep their input order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return text::lessThan(a.first, b.first);
    });
    QList<Site*> sites;
    for (const auto& [host, site] : keyed) {
        sites.append(site);
    }
    return sites;
}

QList<Credential*> accesDe(const Site& site, const QList<Credential*>& accesses)
{
    QList<Credential*> entries;
    // The entry itself decides through applies(site). The sort below then puts the kept entries in
    // order.
    for (Credential* entry : accesses) {
        if (entry->applies(site)) {
            entries.append(entry);
        }
    }
    // Raw role numbers are compared first and labels second. For example, (2 "b"), (0 "z"), (2
    // "a") become (0 "z"), (2 "a"), (2 "b").
    std::stable_sort(entries.begin(), entries.end(), [](const Credential* a, const Credential* b) {
        if (a->accessRoleRaw != b->accessRoleRaw) {
            return a->accessRoleRaw < b->accessRoleRaw;
        }
        return text::lessThan(a->label, b->label);
    });
    return entries;
}

QString typeSite(const Site& site)
{
    // Content kinds 1 and 2 get fixed names. Any other value shows the technology text, or a dash
    // when that text is empty.
    if (site.contentKindRaw == 1) {
        return QStringLiteral("WordPress");
    }
    if (site.contentKindRaw == 2) {
        return QStringLiteral("Flarum");
    }
    return site.technology.isEmpty() ? QStringLiteral("—") : site.technology;
}

QString detailsCompte(const Credential& entry, Language language)
{
    QStringList parts;
    if (!entry.accountEmail.isEmpty()) {
        parts.append(entry.accountEmail);
    }
    if (!entry.accountGroups.isEmpty()
        && entry.accountGroups != accessRole::label(siteAccessRole(entry)).in(language)) {
        parts.append(entry.accountGroups);
    }
    if (!entry.accountID.isEmpty()) {
        parts.append(QStringLiteral("ID ") + entry.accountID);
    }
    if (entry.joinedAt) {
        // The joining date follows the word "Joined" (inscrit) and a space, formatted as a date
        // alone.
        parts.append(siteAccess::inscrit(language) + QLatin1Char(' ') + vrnDateSeule(*entry.joinedAt, language));
    }
    return parts.join(QStringLiteral(" · "));
}

LigneAccesContent ligneAcces(Credential& entry, Language language)
{
    // The role is resolved once and used for both the label and the tint.
    const AccessRole role = siteAccessRole(entry);
    LigneAccesContent ligne;
    // The row keeps a pointer to the entry, so the entry must outlive the row content and the
    // widgets built from it.
    ligne.entry = &entry;
    // An entry with no user name shows its label, and canCopyUser below is then false.
    ligne.main = entry.username.isEmpty() ? entry.label : entry.username;
    if (!entry.displayName.isEmpty() && entry.displayName != entry.username) {
        ligne.displayName = entry.displayName;
    }
    ligne.details = detailsCompte(entry, language);
    ligne.role = accessRole::label(role).in(language);
    ligne.roleTint = accessRole::tint(role);
    // A scope of kind none leaves the scope empty, so the view draws no scope text. The all and
    // domain kinds get their own words.
    switch (AccessScope::from(entry.domainScope).kind) {
    case AccessScope::Kind::none:
        break;
    case AccessScope::Kind::all:
        ligne.scope = siteAccess::tousLesSites(language);
        break;
    case AccessScope::Kind::domain:
        ligne.scope = siteAccess::toutLeDomaine(language);
        break;
    }
    ligne.canCopyUser = !entry.username.isEmpty();
    return ligne;
}

namespace siteAccess
{
// clang-format off
QString explication(Language language)
{
    // Every text in this namespace follows the same shape: four forms handed to pick together with
    // the language.
    return pick(language,
                QStringLiteral("Les accès sont protégés par le mot de passe de session. Les secrets vivent dans le trousseau, jamais dans la base."),
                QStringLiteral("Credentials are protected by your session password. Secrets live in the keychain, never in the database."),
                QStringLiteral("Los accesos están protegidos por la contraseña de sesión. Los secretos viven en el llavero, nunca en la base de datos."),
                QStringLiteral("Zugänge sind durch das Anmeldepasswort geschützt. Geheimnisse liegen im Schlüsselbund, nie in der Datenbank."));
}
// clang-format on

QString deverrouiller(Language language)
{
    return pick(language,
                QStringLiteral("Déverrouiller"),
                QStringLiteral("Unlock"),
                QStringLiteral("Desbloquear"),
                QStringLiteral("Entsperren"));
}

QString refus(Language language)
{
    return pick(language,
                QStringLiteral("Authentification refusée."),
                QStringLiteral("Authentication failed."),
                QStringLiteral("Autenticación rechazada."),
                QStringLiteral("Authentifizierung fehlgeschlagen."));
}

QString nouvelAcces(Language language)
{
    return pick(language,
                QStringLiteral("Nouvel accès"),
                QStringLiteral("New credential"),
                QStringLiteral("Nuevo acceso"),
                QStringLiteral("Neuer Zugang"));
}

// setCopie in the view appends this word after " — ", as in "Password — copied".
QString copie(Language language)
{
    return pick(language,
                QStringLiteral("copié"),
                QStringLiteral("copied"),
                QStringLiteral("copiado"),
                QStringLiteral("kopiert"));
}

QString vide(Language language)
{
    return pick(language,
                QStringLiteral("Coffre vide. Ajoutez un accès avec le bouton +."),
                QStringLiteral("Vault is empty. Add a credential with the + button."),
                QStringLiteral("Caja fuerte vacía. Añada un acceso con el botón +."),
                QStringLiteral("Tresor ist leer. Fügen Sie mit + einen Zugang hinzu."));
}

QString type(Language language)
{
    return pick(language,
                QStringLiteral("Type"),
                QStringLiteral("Type"),
                QStringLiteral("Tipo"),
                QStringLiteral("Typ"));
}

QString aucunAcces(Language language)
{
    return pick(language,
                QStringLiteral("Aucun accès enregistré."),
                QStringLiteral("No access recorded."),
                QStringLiteral("Ningún acceso registrado."),
                QStringLiteral("Kein Zugang erfasst."));
}

// ligneAcces uses this text and toutLeDomaine below as scope words for entries of the all and
// domain kinds.
QString tousLesSites(Language language)
{
    return pick(language,
                QStringLiteral("Tous les sites"),
                QStringLiteral("All sites"),
                QStringLiteral("Todos los sitios"),
                QStringLiteral("Alle Websites"));
}

QString toutLeDomaine(Language language)
{
    return pick(language,
                QStringLiteral("Tout le domaine"),
                QStringLiteral("Whole domain"),
                QStringLiteral("Todo el dominio"),
                QStringLiteral("Ganze Domain"));
}

// This text is also the word that the user-name copy confirmation shows. motDePasse plays the same
// part for passwords.
QString identifiant(Language language)
{
    return pick(language,
                QStringLiteral("Identifiant"),
                QStringLiteral("Username"),
                QStringLiteral("Usuario"),
                QStringLiteral("Benutzername"));
}

QString motDePasse(Language language)
{
    return pick(language,
                QStringLiteral("Mot de passe"),
                QStringLiteral("Password"),
                QStringLiteral("Contraseña"),
                QStringLiteral("Passwort"));
}

QString copier(Language language)
{
    return pick(language,
                QStringLiteral("Copier"),
                QStringLiteral("Copy"),
                QStringLiteral("Copiar"),
                QStringLiteral("Kopieren"));
}

// detailsCompte puts this text before an entry's joining date.
QString inscrit(Language language)
{
    return pick(language,
                QStringLiteral("Inscrit le"),
                QStringLiteral("Joined"),
                QStringLiteral("Registrado el"),
                QStringLiteral("Beigetreten am"));
}
} // namespace siteAccess
