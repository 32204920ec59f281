/*
 * Gives each Destination its screen name, a title and a text form of its arguments. The static
 * asserts tie together three parallel lists, the Arguments variant, the Page enum and pageNames,
 * so all three must change in the same order. listArguments visits the variant and feeds an
 * ArgumentList in one of two modes: named, with raw values for debugText, or bare, with labels in
 * the reader's language for destinationDetail. pageTitle gives each page a title in four
 * languages, built from its section where one exists.
 */
#include "app/navigation/Destination.h"

#include "navigation/AppSection.h"
#include "platform/Overloaded.h"

#include <QStringList>

namespace
{
// page() casts the variant index to Page, so the variant must have exactly pageCount alternatives
// in the enum's order.
static_assert(std::variant_size_v<Destination::Arguments> == Destination::pageCount);
// With the assert above, this keeps the enum's size equal to the number of alternatives.
static_assert(int(Destination::Page::siteDetailView) == Destination::pageCount - 1);

// Indexed by int(page), so the names must follow the Page order.
constexpr const char* pageNames[] = {
    "DashboardView", "SitesListView",        "XcodeAppsView",     "VaultView",       "AnalyticsView",
    "SettingsView",  "ContactsView",         "HelpdeskView",      "BoutiquesView",   "AffiliationView",
    "HelpView",      "SiteAccessDomainView", "DeveloppementView", "FournisseurView", "EmailsParDomaineView",
    "MaquettesView", "MailboxView",          "LiensView",         "DomainView",      "SiteDetailView",
};
static_assert(std::size(pageNames) == Destination::pageCount);

// The arguments that are given, as "name: value" for debugText and as bare values for the detail line.
class ArgumentList
{
public:
    explicit ArgumentList(bool named)
        : m_named(named)
    { }

    void add(const char* name, const QString& value)
    {
        // Named mode quotes the value: add("domaine", "a.fr") gives domaine: "a.fr", and bare mode
        // gives a.fr.
        m_parts.append(m_named ? QString::fromLatin1(name) + QStringLiteral(": \"") + value + u'"' : value);
    }
    // An absent optional adds nothing, in either mode.
    void add(const char* name, const std::optional<QString>& value)
    {
        if (value) {
            add(name, *value);
        }
    }
    // Unquoted, for numbers and labels.
    void addValue(const char* name, const QString& shown)
    {
        m_parts.append(m_named ? QString::fromLatin1(name) + QStringLiteral(": ") + shown : shown);
    }
    const QStringList& parts() const
    {
        return m_parts;
    }

private:
    bool m_named;
    QStringList m_parts;
};

// Prints the enum's underlying number, so named output does not depend on labels or language.
template <typename E>
QString rawText(E value)
{
    return QString::number(qint64(value));
}

// Pages without arguments add nothing, so the dashboard's debug text is "DashboardView()" and its
// detail is empty.
void listArguments(const Destination& destination, Language language, ArgumentList& list, bool named)
{
    // Named output shows raw values (stable in tests); the detail line shows labels in `language`.
    std::visit(
        Overloaded{
            [](const Destination::DashboardView&) {},
            [](const Destination::SitesListView&) {},
            [](const Destination::XcodeAppsView&) {},
            [&](const Destination::VaultView& vault) {
                // Each vault filter is listed only when it is set, always in this order.
                if (vault.filtre) {
                    list.addValue("filtre",
                                  named ? rawText(*vault.filtre) : credentialKind::label(*vault.filtre).in(language));
                }
                if (vault.googleFiltre) {
                    list.addValue("googleFiltre",
                                  named ? rawText(*vault.googleFiltre)
                                        : googleKeyType::label(*vault.googleFiltre).in(language));
                }
                if (vault.aiFiltre) {
                    list.addValue("aiFiltre",
                                  named ? rawText(*vault.aiFiltre) : aiProvider::label(*vault.aiFiltre).in(language));
                }
                if (vault.dbFiltre) {
                    list.addValue("dbFiltre",
                                  named ? rawText(*vault.dbFiltre) : dbEntryType::label(*vault.dbFiltre).in(language));
                }
                list.add("domaineFiltre", vault.domaineFiltre);
                if (vault.reseauFiltre) {
                    list.addValue("reseauFiltre",
                                  named ? rawText(*vault.reseauFiltre)
                                        : socialNetwork::nom(*vault.reseauFiltre, language));
                }
            },
            [&](const Destination::AnalyticsView& analytics) {
                // Named mode always lists both, even when empty (property: ""); the detail line
                // skips empty texts.
                if (named || !analytics.property.isEmpty()) {
                    list.add("property", analytics.property);
                }
                if (named || !analytics.host.isEmpty()) {
                    list.add("host", analytics.host);
                }
            },
            [](const Destination::SettingsView&) {},
            [&](const Destination::ContactsView& contacts) { list.add("siteFiltre", contacts.siteFiltre); },
            [&](const Destination::HelpdeskView& helpdesk) {
                if (helpdesk.boite) {
                    // Named mode shows the helpdesk's id, the detail line its domain.
                    list.add("boite", named ? helpdesk.boite->id() : helpdesk.boite->domaine);
                }
                list.add("instanceAOuvrir", helpdesk.instanceAOuvrir);
                // 42 shows as 42 in named mode and as #42 on the detail line.
                if (helpdesk.numeroAOuvrir) {
                    list.addValue("numeroAOuvrir",
                                  named ? QString::number(*helpdesk.numeroAOuvrir)
                                        : u'#' + QString::number(*helpdesk.numeroAOuvrir));
                }
            },
            [&](const Destination::BoutiquesView& boutiques) { list.add("domaine", boutiques.domaine); },
            [](const Destination::AffiliationView&) {},
            [](const Destination::HelpView&) {},
            [&](const Destination::SiteAccessDomainView& acces) { list.add("domain", acces.domain); },
            [&](const Destination::DeveloppementView& dev) { list.add("domaine", dev.domaine); },
            [&](const Destination::FournisseurView& fournisseur) { list.add("nom", fournisseur.nom); },
            [&](const Destination::EmailsParDomaineView& emails) { list.add("domaine", emails.domaine); },
            [&](const Destination::MaquettesView& maquettes) { list.add("uidFiltre", maquettes.uidFiltre); },
            [&](const Destination::MailboxView& mailbox) {
                list.add("domaine", mailbox.domaine);
                list.add("adresse", mailbox.adresse);
            },
            [&](const Destination::LiensView& liens) {
                // Not optional, so the family is always listed: its raw value in named mode, its
                // title otherwise.
                list.addValue("famille",
                              named ? familleLiens::rawValue(liens.famille)
                                    : familleLiens::titre(liens.famille).in(language));
            },
            [&](const Destination::DomainView& domain) { list.add("domain", domain.domain); },
            [&](const Destination::SiteDetailView& site) { list.addValue("site", QString::number(site.site)); },
        },
        destination.arguments());
}

// Builds the four-language text by asking for the section's title once per language.
LString sectionTitle(AppSection section)
{
    return {appsection::title(section, Language::fr),
            appsection::title(section, Language::en),
            appsection::title(section, Language::es),
            appsection::title(section, Language::de)};
}
} // namespace

Destination::Destination()
    : m_arguments(DashboardView{})
{ }

// Always named and in English; a domain page gives DomainView(domain: "a.fr").
QString Destination::debugText() const
{
    ArgumentList list(true);
    listArguments(*this, Language::en, list, true);
    return pageName(page()) + u'(' + list.parts().join(QStringLiteral(", ")) + u')';
}

QString pageName(Destination::Page page)
{
    // Page values stay within the table, which the static asserts keep the same size as the enum.
    return QString::fromLatin1(pageNames[int(page)]);
}

LString pageTitle(Destination::Page page)
{
    // The site detail page shares the sites section's title, and the site-access page uses its
    // credential kind's label.
    switch (page) {
    case Destination::Page::dashboardView:
        return sectionTitle(AppSection::dashboard);
    case Destination::Page::sitesListView:
    case Destination::Page::siteDetailView:
        return sectionTitle(AppSection::sites);
    case Destination::Page::xcodeAppsView:
        return sectionTitle(AppSection::apps);
    case Destination::Page::vaultView:
        return sectionTitle(AppSection::vault);
    case Destination::Page::siteAccessDomainView:
        return credentialKind::label(CredentialKind::siteAccess);
    case Destination::Page::analyticsView:
        return sectionTitle(AppSection::analytics);
    case Destination::Page::settingsView:
        return sectionTitle(AppSection::settings);
    case Destination::Page::contactsView:
        return {QStringLiteral("Contacts"),
                QStringLiteral("Contacts"),
                QStringLiteral("Contactos"),
                QStringLiteral("Kontakte")};
    case Destination::Page::helpdeskView:
        return {QStringLiteral("Helpdesk"),
                QStringLiteral("Helpdesk"),
                QStringLiteral("Soporte"),
                QStringLiteral("Helpdesk")};
    case Destination::Page::boutiquesView:
        return {QStringLiteral("Boutiques"),
                QStringLiteral("Shops"),
                QStringLiteral("Tiendas"),
                QStringLiteral("Shops")};
    case Destination::Page::affiliationView:
        return {QStringLiteral("Affiliation"),
                QStringLiteral("Affiliate"),
                QStringLiteral("Afiliación"),
                QStringLiteral("Affiliate")};
    case Destination::Page::helpView:
        return {QStringLiteral("Aide"), QStringLiteral("Help"), QStringLiteral("Ayuda"), QStringLiteral("Hilfe")};
    case Destination::Page::developpementView:
        return {QStringLiteral("Développement"),
                QStringLiteral("Development"),
                QStringLiteral("Desarrollo"),
                QStringLiteral("Entwicklung")};
    case Destination::Page::fournisseurView:
        return {QStringLiteral("Gestion"),
                QStringLiteral("Management"),
                QStringLiteral("Gestión"),
                QStringLiteral("Verwaltung")};
    case Destination::Page::emailsParDomaineView:
        return {QStringLiteral("E-mails"),
                QStringLiteral("E-mails"),
                QStringLiteral("Correos"),
                QStringLiteral("E-Mails")};
    case Destination::Page::maquettesView:
        return {QStringLiteral("Maquettes"),
                QStringLiteral("Mockups"),
                QStringLiteral("Maquetas"),
                QStringLiteral("Entwürfe")};
    case Destination::Page::mailboxView:
        return {QStringLiteral("Mailbox"),
                QStringLiteral("Mailbox"),
                QStringLiteral("Mailbox"),
                QStringLiteral("Mailbox")};
    case Destination::Page::liensView:
        return {QStringLiteral("Liens"), QStringLiteral("Links"), QStringLiteral("Enlaces"), QStringLiteral("Links")};
    case Destination::Page::domainView:
        return {QStringLiteral("Domaines"),
                QStringLiteral("Domains"),
                QStringLiteral("Dominios"),
                QStringLiteral("Domains")};
    }
    // Reached only for a value outside the enum.
    return sectionTitle(AppSection::dashboard);
}

QString destinationDetail(const Destination& destination, Language language)
{
    // Bare mode: a help-desk page for domain a.fr with ticket 42 gives "a.fr · #42".
    ArgumentList list(false);
    listArguments(destination, language, list, false);
    return list.parts().join(QStringLiteral(" · "));
}
