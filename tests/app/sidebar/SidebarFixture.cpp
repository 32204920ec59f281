/*
 * Builds plain records for the sidebar tests and registers each in the fixture's SidebarSource by
 * pointer. The deques keep elements at fixed addresses as more are added, so earlier pointers stay
 * valid while the fixture lives. outline turns a node tree into text lines for comparison.
 */
#include "SidebarFixture.h"

Site* SidebarFixture::site(const QString& url, SiteStatus status, bool monitored)
{
    Site& added = siteRecords.emplace_back();
    added.name = url;
    added.urlString = url;
    added.isMonitored = monitored;
    added.lastStatusRaw = qint64(status);
    source.sites.append(&added);
    return &added;
}

Credential* SidebarFixture::maquette(const QString& label)
{
    Credential& added = entries.emplace_back(CredentialKind::maquette, label, nullptr);
    source.maquettes.append(&added);
    return &added;
}

Credential* SidebarFixture::social(qint64 network, Site* linked, const QString& scope)
{
    Credential& added = entries.emplace_back(CredentialKind::social, QStringLiteral("compte"), linked);
    added.socialRaw = network;
    added.domainScope = scope;
    source.comptesSociaux.append(&added);
    return &added;
}

Fournisseur* SidebarFixture::fournisseur(const QString& nom, const QString& symbole, const QString& couleur)
{
    // The list's size, read before the new element is added, becomes ordre: the first provider
    // gets 0, the next 1. Every provider is made a host.
    Fournisseur& added =
        providers.emplace_back(nom, QString(), qint64(providers.size()), symbole, couleur, true, false);
    source.fournisseurs.append(&added);
    return &added;
}

QStringList outline(const QList<SidebarNode>& nodes, int depth)
{
    QStringList lines;
    for (const SidebarNode& node : nodes) {
        QString line = QString(depth * 2, u' ') + node.row.title;
        if (!node.row.trailing.text.isEmpty()) {
            line += QStringLiteral(" · ") + node.row.trailing.text;
        }
        // A flagged node shows [flag] even with an own key. A flagged node Sites with trailing
        // text 3 at depth 1 reads two spaces, then Sites · 3 [flag].
        if (node.flag) {
            line += QStringLiteral(" [flag]");
        } else if (!node.ownKey.isEmpty()) {
            line += QStringLiteral(" [own]");
        }
        lines.append(line);
        lines.append(outline(node.children, depth + 1));
    }
    return lines;
}
