/*
 * Builds the Social networks group, with one child per site domain, each showing that domain's
 * social accounts found by brand. reseauxParMarque files every social entry under its composed
 * brand in one pass. brandNode then turns a domain and its accounts into either a grey row, when
 * there are none, or a tinted row with a count and one child per network held. The group always
 * carries socialOuvert and stays a single row while that flag is closed.
 */
#include "app/sidebar/sections/SidebarSocial.h"

#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "model/vault/SocialNetwork.h"
#include "platform/text/Text.h"
#include "platform/ui/theme/Theme.h"
#include "sites/domains/Domains.h"
#include "vault/VaultContent.h"

#include <QHash>

namespace
{
const QString brandSymbol = QStringLiteral("bubble.left.fill");
const QString socialTint = QStringLiteral("3fb1a8");

QString groupTitle(Language language)
{
    return pick(language,
                QStringLiteral("Réseaux sociaux"),
                QStringLiteral("Social networks"),
                QStringLiteral("Redes sociales"),
                QStringLiteral("Soziale Netzwerke"));
}

// A domain without accounts is grey, with no ownKey and no children. A domain with accounts gets a
// count and an ownKey, so it can be opened on its own.
SidebarNode brandNode(const QString& domain, const QList<const Credential*>& accounts, Language language)
{
    SidebarNode node;
    if (accounts.isEmpty()) {
        node.row = sidebarRow(SidebarItem::socialDomaine(domain), domain, brandSymbol, Theme::secondaryText());
        return node;
    }
    node.row = sidebarRow(SidebarItem::socialDomaine(domain), domain, brandSymbol, ThemeColor::fixed(socialTint));
    node.row.trailing = sidebarCount(accounts.size());
    node.ownKey = QStringLiteral("social:") + domain;
    // Networks are walked in socialNetwork::allCases order, so children follow that order, not the
    // order of the accounts, and each network appears once however many accounts use it. Example:
    // two accounts on one network and one on another give a count of 3 and two children.
    for (const SocialNetwork network : socialNetwork::allCases) {
        const bool held = std::any_of(accounts.begin(), accounts.end(), [network](const Credential* account) {
            return account->social() == network;
        });
        if (held) {
            SidebarNode child;
            child.row = sidebarRow(SidebarItem::socialReseau(domain, qint64(network)),
                                   socialNetwork::nom(network, language),
                                   socialNetwork::symbol(network),
                                   socialNetwork::teinte(network));
            node.children.append(child);
        }
    }
    return node;
}
} // namespace

namespace sidebarsections
{
QString marque(const Credential& entry)
{
    return vaultContent::marqueDe(entry).value_or(QString());
}

QList<SidebarNode> reseauxParMarque(const SidebarSource& source)
{
    SidebarNode group;
    group.row = sidebarRow(SidebarItem::vaultKind(CredentialKind::social),
                           groupTitle(source.language),
                           QStringLiteral("bubble.left.and.bubble.right.fill"),
                           ThemeColor::fixed(socialTint));
    group.flag = SidebarFlag::socialOuvert;
    // While closed, the header row is returned alone and no accounts are scanned.
    if (!source.montre(SidebarFlag::socialOuvert)) {
        return {group};
    }

    // One pass files each entry under its brand, in query order; each domain then takes its brand's entries.
    QHash<QString, QList<const Credential*>> byBrand;
    for (const Credential* entry : source.comptesSociaux) {
        // Keys are composed forms on both sides, so a brand and a domain match whenever their
        // composed texts are equal.
        byBrand[text::composed(marque(*entry))].append(entry);
    }
    const QStringList domains = Domains::list(source.sites);
    group.children.reserve(domains.size());
    for (const QString& domain : domains) {
        group.children.append(brandNode(domain, byBrand.value(text::composed(domain)), source.language));
    }
    return {group};
}

SidebarRow etiquette(CredentialKind kind, Language language)
{
    return sidebarRow(SidebarItem::vaultKind(kind),
                      credentialKind::label(kind).in(language),
                      credentialKind::symbol(kind),
                      credentialKind::tint(kind));
}
} // namespace sidebarsections
