/*
 * Turns a vault page's filters and the fetched entries into what the page shows: the header's
 * title, symbol, colour and explanation, and the entries it lists. Listing runs in two passes that
 * both keep the input order: filtres() keeps the entries matching the search text, then visibles()
 * narrows that result by kind and sub-filters. marqueDe() gives the brand that the social domain
 * filter is compared with. The two query builders give the sorted fetches the page draws from.
 */
#include "vault/VaultContent.h"

#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/text/Text.h"
#include "platform/ui/theme/Theme.h"
#include "vault/social/MesureSociale.h"

namespace vaultContent
{
QString titre(const VaultFiltres& filtres, Language language)
{
    // No kind filter: the general vault title, whatever sub-filters are set, one string per
    // language handed to pick().
    if (!filtres.filtre) {
        return pick(language,
                    QStringLiteral("Coffre"),
                    QStringLiteral("Vault"),
                    QStringLiteral("Caja fuerte"),
                    QStringLiteral("Tresor"));
    }
    const CredentialKind kind = *filtres.filtre;
    // A sub-filter counts only under its own kind: a googleFiltre on a database page is ignored,
    // and without the matching sub-filter the title falls through to the kind's label at the end.
    if (kind == CredentialKind::google && filtres.googleFiltre) {
        return googleKeyType::label(*filtres.googleFiltre).in(language);
    }
    if (kind == CredentialKind::database && filtres.dbFiltre) {
        return dbEntryType::label(*filtres.dbFiltre).in(language);
    }
    if (kind == CredentialKind::ai && filtres.aiFiltre) {
        return aiProvider::label(*filtres.aiFiltre).in(language);
    }
    // The social title needs a domain filter; a network filter alone leaves the plain kind label.
    // With no network and domain "acme.fr" the title is the social kind's label followed by " —
    // acme.fr".
    if (kind == CredentialKind::social && filtres.domaineFiltre) {
        const QString reseau = filtres.reseauFiltre ? socialNetwork::nom(*filtres.reseauFiltre, language)
                                                    : credentialKind::label(CredentialKind::social).in(language);
        return reseau + QStringLiteral(" — ") + *filtres.domaineFiltre;
    }
    return credentialKind::label(kind).in(language);
}

QString titreIcone(const VaultFiltres& filtres)
{
    if (!filtres.filtre) {
        return QStringLiteral("key.fill");
    }
    switch (*filtres.filtre) {
    case CredentialKind::google:
        // Without a sub-filter, Google falls back to the symbol of GoogleKeyType::other and
        // database to that of DBEntryType::base, while AI falls back to the kind's own symbol.
        return googleKeyType::symbol(filtres.googleFiltre.value_or(GoogleKeyType::other));
    case CredentialKind::database:
        return dbEntryType::symbol(filtres.dbFiltre.value_or(DBEntryType::base));
    case CredentialKind::ai:
        return filtres.aiFiltre ? aiProvider::symbol(*filtres.aiFiltre) : credentialKind::symbol(CredentialKind::ai);
    default:
        return credentialKind::symbol(*filtres.filtre);
    }
}

ThemeColor titreCouleur(const VaultFiltres& filtres)
{
    // Sub-filters never change the colour; with no kind filter the header is sky.
    return filtres.filtre ? credentialKind::tint(*filtres.filtre) : Theme::sky();
}

// clang-format off
QString info(const VaultFiltres& filtres, Language language)
{
    // An absent filter compares unequal to any kind, so the unfiltered page gets the general text
    // at the end.
    if (filtres.filtre == CredentialKind::social) {
        return pick(language,
                    QStringLiteral("Un compte par marque et par réseau. La fiche garde l'adresse publique du profil, l'adresse de connexion et le mot de passe, et ouvre d'un clic la page de réglages du réseau — celle où l'on corrige vraiment un pseudo ou une page. Les comptes diffèrent d'une marque à l'autre : ils se rangent donc par domaine."),
                    QStringLiteral("One account per brand and per network. The entry keeps the public profile address, the sign-in address and the password, and opens the network's settings page in one click — the page where a handle or a page is actually fixed. Accounts differ from brand to brand, hence the grouping by domain."),
                    QStringLiteral("Una cuenta por marca y por red. La ficha guarda la dirección pública del perfil, la dirección de acceso y la contraseña, y abre con un clic la página de ajustes de la red. Las cuentas difieren de una marca a otra, de ahí la agrupación por dominio."),
                    QStringLiteral("Ein Konto je Marke und Netzwerk. Der Eintrag hält die öffentliche Profiladresse, die Anmeldeadresse und das Passwort bereit und öffnet mit einem Klick die Einstellungsseite des Netzwerks. Die Konten unterscheiden sich je Marke, daher die Gruppierung nach Domain."));
    }
    if (filtres.filtre == CredentialKind::database) {
        return pick(language,
                    QStringLiteral("Deux choses distinctes vivent ici : les identifiants MySQL, qui portent un mot de passe, et les bases, qui n'en portent pas. Un même identifiant ouvre souvent plusieurs bases, et une base est souvent ouverte par plusieurs identifiants — c'est pourquoi les accès se déclarent en liste, sous la base."),
                    QStringLiteral("Two distinct things live here: MySQL logins, which carry a password, and databases, which do not. One login often opens several databases, and one database is often opened by several logins — hence the access list under each database."),
                    QStringLiteral("Aquí conviven dos cosas distintas: los identificadores MySQL, que llevan contraseña, y las bases, que no. Un identificador suele abrir varias bases, y una base suele ser abierta por varios identificadores — de ahí la lista de accesos bajo cada base."),
                    QStringLiteral("Hier leben zwei verschiedene Dinge: MySQL-Zugangskonten, die ein Passwort tragen, und Datenbanken, die keines haben. Ein Konto öffnet oft mehrere Datenbanken, und eine Datenbank wird oft von mehreren Konten geöffnet — daher die Zugriffsliste unter jeder Datenbank."));
    }
    // Shared by every kind other than social and database, and by the unfiltered page.
    return pick(language,
                QStringLiteral("Les mots de passe et clés privées vivent dans le trousseau du bureau, jamais dans la base de l'app. Leur consultation demande le mot de passe de session, valable pour la durée d'utilisation de l'app. Le PDF, lui, contient tout en clair : rangez-le comme un trousseau de clés."),
                QStringLiteral("Passwords and private keys live in the desktop's keyring (Secret Service), never in the app's database. Viewing them requires your session password, valid for the app session. The PDF, however, contains everything in clear text: store it as you would a set of keys."),
                QStringLiteral("Las contraseñas y claves privadas viven en el llavero del escritorio (Secret Service), nunca en la base de datos de la app. Consultarlas requiere la contraseña de sesión, válida mientras la app esté abierta. El PDF, en cambio, contiene todo en claro: guárdelo como un manojo de llaves."),
                QStringLiteral("Passwörter und private Schlüssel liegen im Schlüsselbund des Desktops (Secret Service), nie in der Datenbank der App. Ihre Anzeige erfordert das Anmeldepasswort, gültig für die App-Sitzung. Das PDF enthält dagegen alles im Klartext: Bewahren Sie es wie einen Schlüsselbund auf."));
}
// clang-format on

QList<Credential*> filtres(const QList<Credential*>& credentials, const QString& search)
{
    // The empty text returns the input list itself, unfiltered.
    if (search.isEmpty()) {
        return credentials;
    }
    // The query is lower-cased once and each field per entry, then searched as a substring: "MAIL"
    // finds the label "Gmail pro".
    const QString q = text::lowercased(search);
    QList<Credential*> trouvees;
    for (Credential* entry : credentials) {
        const bool passe = text::lowercased(entry->label).contains(q) || text::lowercased(entry->username).contains(q)
                           || text::lowercased(entry->hostText).contains(q)
                           || (entry->site && text::lowercased(entry->site->name).contains(q));
        if (passe) {
            trouvees.append(entry);
        }
    }
    return trouvees;
}

QList<Credential*> visibles(const QList<Credential*>& trouvees, const VaultFiltres& filtres)
{
    QList<Credential*> shown;
    for (Credential* entry : trouvees) {
        const CredentialKind kind = entry->kind();
        // With no kind filter, a sub-filter still narrows its own kind only: a googleFiltre drops
        // Google entries of other types and keeps every entry of the other kinds.
        if (filtres.filtre && kind != *filtres.filtre) {
            continue;
        }
        if (kind == CredentialKind::google && filtres.googleFiltre && entry->googleType() != *filtres.googleFiltre) {
            continue;
        }
        if (kind == CredentialKind::ai && filtres.aiFiltre && entry->aiProvider() != *filtres.aiFiltre) {
            continue;
        }
        if (kind == CredentialKind::database && filtres.dbFiltre && entry->dbType() != *filtres.dbFiltre) {
            continue;
        }
        // When a domain filter is set, a social entry with no brand at all is dropped.
        if (kind == CredentialKind::social && filtres.domaineFiltre) {
            const std::optional<QString> marque = marqueDe(*entry);
            // Exactly the brand: letter case counts.
            if (!marque || *marque != *filtres.domaineFiltre) {
                continue;
            }
        }
        shown.append(entry);
    }
    return shown;
}

std::optional<QString> marqueDe(const Credential& entry)
{
    // A linked site's apex domain wins even when the entry has a scope of its own.
    if (entry.site) {
        return entry.site->apexDomain();
    }
    const QString scope = text::trimmingWhiteSpace(entry.domainScope);
    // "*" and a blank scope both mean no brand, so such entries never pass a domain filter.
    if (scope.isEmpty() || scope == QLatin1String("*")) {
        return std::nullopt;
    }
    return scope;
}

store::Query<Credential> credentialsQuery()
{
    return store::Query<Credential>().sortBy(&Credential::label, text::lessThan);
}

store::Query<MesureSociale> mesuresQuery()
{
    return store::Query<MesureSociale>().sortBy(&MesureSociale::date, store::Order::descending);
}
} // namespace vaultContent
