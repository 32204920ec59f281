/*
 * Turns a Credential into what its list row shows: the tile symbol, the subtitle and its colour,
 * the hosts of its redirect addresses, and one trailing badge. The badge is chosen by precedence:
 * a database's account count, then the redirect hosts, then the linked site. Every helper reads
 * the entry as it is at the call, so building the content again after an edit gives the current
 * row. Localised texts go through pick with the French, English, Spanish and German variants in
 * that order.
 */
#include "vault/liste/CredentialRowContent.h"

#include "model/sites/Site.h"
#include "model/vault/AIProvider.h"
#include "model/vault/Credential.h"
#include "model/vault/GoogleKeyType.h"
#include "model/vault/OAuthClientType.h"
#include "platform/text/Text.h"
#include "platform/text/web/Url.h"
#include "platform/ui/theme/Theme.h"

namespace
{
bool credentialRowIsBase(const Credential& entry)
{
    // Only this case gets the account-list subtitle, the amber warning and the access badge.
    return entry.kind() == CredentialKind::database && entry.dbType() == DBEntryType::base;
}

// Line breaks of every kind (a CR LF pair gives an empty piece between its two, dropped like any other).
QStringList credentialRowLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text.at(i).unicode();
        // A character breaks a line when it counts as whitespace-or-line-break but not as plain
        // whitespace. For "a\r\nb": "a" is kept at the CR, and start becomes 2. At the LF, i
        // equals start, so nothing is added. "b" is then taken after the loop. An empty text gives
        // an empty list.
        if (text::isWhiteSpaceOrLineBreak(c) && !text::isWhiteSpace(c)) {
            if (i > start) {
                lines.append(text.mid(start, i - start));
            }
            start = i + 1;
        }
    }
    if (start < text.size()) {
        lines.append(text.mid(start));
    }
    return lines;
}
} // namespace

namespace credentialRow
{
QString symbole(const Credential& entry)
{
    switch (entry.kind()) {
    case CredentialKind::google:
        return googleKeyType::symbol(entry.googleType());
    case CredentialKind::ai:
        return aiProvider::symbol(entry.aiProvider());
    case CredentialKind::database:
        return dbEntryType::symbol(entry.dbType());
    default:
        return credentialKind::symbol(entry.kind());
    }
}

QString sousTitre(const Credential& entry, Language language)
{
    const CredentialKind kind = entry.kind();
    // The first rule that applies wins. An affiliation with an empty partner, or an OAuth key
    // whose raw type does not parse or is unspecified, falls through to the user name at the end.
    if (kind == CredentialKind::affiliation && !entry.partner.isEmpty()) {
        return entry.partner;
    }
    if (kind == CredentialKind::google && entry.googleType() == GoogleKeyType::oauth) {
        const std::optional<OAuthClientType> client = oauthClientType::fromRaw(entry.oauthTypeRaw);
        if (client && *client != OAuthClientType::unspecified) {
            return QStringLiteral("OAuth · ") + oauthClientType::label(*client).in(language);
        }
    }
    if (kind == CredentialKind::ai) {
        const QString provider = aiProvider::label(entry.aiProvider()).in(language);
        // For example, "Provider · alice", or the provider alone when there is no user name.
        return entry.username.isEmpty() ? provider : provider + QStringLiteral(" · ") + entry.username;
    }
    if (credentialRowIsBase(entry)) {
        const QStringList names = entry.dbUserList();
        // A database with no accounts gets a warning text instead of an empty subtitle;
        // sousTitreTeinte colours it amber by the same test.
        if (names.isEmpty()) {
            return pick(language,
                        QStringLiteral("Aucun compte recensé"),
                        QStringLiteral("No account recorded"),
                        QStringLiteral("Ninguna cuenta registrada"),
                        QStringLiteral("Kein Konto erfasst"));
        }
        return names.join(QStringLiteral(" · "));
    }
    return entry.username;
}

ThemeColor sousTitreTeinte(const Credential& entry)
{
    return credentialRowIsBase(entry) && entry.dbUserList().isEmpty() ? Theme::amber() : Theme::secondaryText();
}

QStringList hotesURI(const QString& redirectURIs)
{
    QStringList hosts;
    for (const QString& line : credentialRowLines(redirectURIs)) {
        const std::optional<Url> url = Url::parse(text::trimmingWhiteSpace(line));
        if (!url) {
            continue;
        }
        if (const std::optional<QString> host = url->host()) {
            hosts.append(*host);
        }
    }
    return hosts;
}

QString acces(qsizetype count, Language language)
{
    // The same pattern for every count, one included.
    return pick(language,
                QStringLiteral("%1 accès"),
                QStringLiteral("%1 accesses"),
                QStringLiteral("%1 accesos"),
                QStringLiteral("%1 Zugriffe"))
        .arg(count);
}

CredentialRowContent content(Credential& entry, Language language)
{
    CredentialRowContent row;
    // The row points at the entry without owning it, so the entry must outlive the content.
    row.credential = &entry;
    row.label = entry.label;
    row.symbole = symbole(entry);
    row.teinte = credentialKind::tint(entry.kind());
    row.sousTitre = sousTitre(entry, language);
    row.sousTitreTeinte = sousTitreTeinte(entry);
    row.hotesURI = hotesURI(entry.redirectURIs);
    // A database always gets the access badge, even with zero accounts, which turns it amber.
    // Failing that, redirect hosts give a count such as "2 URI". Failing that, a linked site gives
    // its name with no tooltip text. Otherwise the badge stays aucun. Tooltip lists are joined one
    // item per line.
    if (credentialRowIsBase(entry)) {
        const QStringList names = entry.dbUserList();
        row.badge = CredentialRowContent::Badge::acces;
        row.badgeTexte = acces(names.size(), language);
        row.badgeTeinte = names.isEmpty() ? Theme::amber() : Theme::ok();
        row.badgeInfo = names.join(QLatin1Char('\n'));
    } else if (!row.hotesURI.isEmpty()) {
        row.badge = CredentialRowContent::Badge::uri;
        row.badgeTexte = QString::number(row.hotesURI.size()) + QStringLiteral(" URI");
        row.badgeTeinte = Theme::sky();
        row.badgeInfo = row.hotesURI.join(QLatin1Char('\n'));
    } else if (entry.site) {
        row.badge = CredentialRowContent::Badge::site;
        row.badgeTexte = entry.site->name;
        row.badgeTeinte = Theme::secondaryText();
    }
    return row;
}
} // namespace credentialRow
