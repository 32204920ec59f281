/*
 * Implements SidebarItem's factories, equality, hash and debug text, all driven by each payload's
 * parts() tuple. Equality compares the parts of two values of the same case one by one. The hash
 * folds the case index and then a hash of each part. debugText prints the parts after the case
 * name. Text parts are compared with text::equal and hashed in composed (NFC) form so that the
 * hash can agree with ==. AppSection and FamilleLiens hash by their raw text, and the other
 * enumerations by an integer. Static asserts tie Payload, Case and the name table to caseCount.
 */
#include "navigation/SidebarItem.h"

#include "platform/text/Text.h"

#include <QHashFunctions>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace
{
// These fail to compile if Payload gains an alternative without caseCount changing, or if gaHost
// stops being the last enumerator of Case.
static_assert(std::variant_size_v<SidebarItem::Payload> == SidebarItem::caseCount);
static_assert(int(SidebarItem::Case::gaHost) == SidebarItem::caseCount - 1);

// For a QString part, this non-template overload beats the template below, so texts go through
// text::equal rather than QString's ==.
bool same(const QString& a, const QString& b)
{
    return text::equal(a, b);
}

template <typename T>
bool same(const T& a, const T& b)
{
    return a == b;
}

template <typename Tuple, size_t... I>
bool sameParts(const Tuple& a, const Tuple& b, std::index_sequence<I...>)
{
    // A fold over &&: it stops at the first differing part. For an empty tuple, as for contacts or
    // aide, it yields true, so two values of a payload-less case are always equal.
    return (same(std::get<I>(a), std::get<I>(b)) && ...);
}

size_t combine(size_t seed, size_t value)
{
    // Mixes value into seed using shifts of seed itself, so the order of parts matters: parts (a,
    // b) and (b, a) generally hash differently.
    return seed ^ (value + size_t(0x9e3779b97f4a7c15ULL) + (seed << 6) + (seed >> 2));
}

template <typename E, size_t N>
qint64 position(const std::array<E, N>& cases, E value)
{
    // The index of value within cases; a value missing from the array yields N.
    return qint64(std::find(cases.begin(), cases.end(), value) - cases.begin());
}

// Each component as identity sees it: texts in their composed form, so that equal texts hash alike; the
// enumerations by the value that names them.
size_t partHash(const QString& value)
{
    // Texts that differ only in how accents are composed, such as "é" and "e" followed by U+0301,
    // hash alike after NFC normalization.
    return qHash(value.normalized(QString::NormalizationForm_C));
}
size_t partHash(qint64 value)
{
    return qHash(value);
}
size_t partHash(AppSection value)
{
    // Hashing the raw text keeps a section's hash independent of where the enumerator sits in
    // AppSection.
    return qHash(appsection::rawValue(value));
}
size_t partHash(FamilleLiens value)
{
    return qHash(familleLiens::rawValue(value));
}
size_t partHash(CredentialKind value)
{
    // CredentialKind and GoogleKeyType hash by their underlying integer; AIProvider and
    // DBEntryType hash by their position in their allCases list.
    return qHash(qint64(value));
}
size_t partHash(GoogleKeyType value)
{
    return qHash(qint64(value));
}
size_t partHash(AIProvider value)
{
    return qHash(position(aiProvider::allCases, value));
}
size_t partHash(DBEntryType value)
{
    return qHash(position(dbEntryType::allCases, value));
}

QString partText(const QString& value)
{
    // Text parts are wrapped in double quotes with no escaping, so fournisseur with "OVH" prints
    // as fournisseur("OVH").
    return u'"' + value + u'"';
}
QString partText(qint64 value)
{
    return QString::number(value);
}
QString partText(AppSection value)
{
    return appsection::rawValue(value);
}
QString partText(FamilleLiens value)
{
    return familleLiens::rawValue(value);
}
// Catches the remaining enumerations and prints their underlying integer. The non-template
// overloads above win for QString, qint64, AppSection and FamilleLiens.
template <typename E>
QString partText(E value)
{
    return QString::number(qint64(value));
}

constexpr const char* caseNames[] = {
    "section",          "contacts",
    "contactsSite",     "helpdesk",
    "helpdeskBoite",    "helpdeskTicket",
    "boutiques",        "boutiqueDomaine",
    "affiliation",      "aide",
    "vaultKind",        "googleType",
    "aiProvider",       "dbType",
    "socialDomaine",    "socialReseau",
    "siteAccessDomain", "developpement",
    "devDomaine",       "fournisseur",
    "gestionEmails",    "gestionEmailsDomaine",
    "maquettes",        "maquetteFiche",
    "mailbox",          "mailboxDomaine",
    "mailboxAdresse",   "liens",
    "domain",           "gaProperty",
    "gaHost",
};
// One name per case; the names must also follow Case's order, which this count alone does not
// prove.
static_assert(std::size(caseNames) == SidebarItem::caseCount);
} // namespace

// The default value is section(dashboard), because Section's member initializer is
// AppSection::dashboard.
SidebarItem::SidebarItem()
    : m_payload(Section{})
{ }

SidebarItem SidebarItem::section(AppSection section)
{
    return SidebarItem(Section{section});
}
SidebarItem SidebarItem::contacts()
{
    return SidebarItem(Contacts{});
}
SidebarItem SidebarItem::contactsSite(QString site)
{
    return SidebarItem(ContactsSite{std::move(site)});
}
SidebarItem SidebarItem::helpdesk()
{
    return SidebarItem(Helpdesk{});
}
SidebarItem SidebarItem::helpdeskBoite(QString id)
{
    return SidebarItem(HelpdeskBoite{std::move(id)});
}
SidebarItem SidebarItem::helpdeskTicket(QString instance, qint64 numero)
{
    return SidebarItem(HelpdeskTicket{std::move(instance), numero});
}
SidebarItem SidebarItem::boutiques()
{
    return SidebarItem(Boutiques{});
}
SidebarItem SidebarItem::boutiqueDomaine(QString domaine)
{
    return SidebarItem(BoutiqueDomaine{std::move(domaine)});
}
SidebarItem SidebarItem::affiliation()
{
    return SidebarItem(Affiliation{});
}
SidebarItem SidebarItem::aide()
{
    return SidebarItem(Aide{});
}
SidebarItem SidebarItem::vaultKind(CredentialKind kind)
{
    return SidebarItem(VaultKind{kind});
}
SidebarItem SidebarItem::googleType(GoogleKeyType type)
{
    return SidebarItem(GoogleType{type});
}
SidebarItem SidebarItem::aiProvider(AIProvider provider)
{
    return SidebarItem(AiProvider{provider});
}
SidebarItem SidebarItem::dbType(DBEntryType type)
{
    return SidebarItem(DbType{type});
}
SidebarItem SidebarItem::socialDomaine(QString domaine)
{
    return SidebarItem(SocialDomaine{std::move(domaine)});
}
SidebarItem SidebarItem::socialReseau(QString domaine, qint64 reseau)
{
    return SidebarItem(SocialReseau{std::move(domaine), reseau});
}
SidebarItem SidebarItem::siteAccessDomain(QString domain)
{
    return SidebarItem(SiteAccessDomain{std::move(domain)});
}
SidebarItem SidebarItem::developpement()
{
    return SidebarItem(Developpement{});
}
SidebarItem SidebarItem::devDomaine(QString domaine)
{
    return SidebarItem(DevDomaine{std::move(domaine)});
}
SidebarItem SidebarItem::fournisseur(QString nom)
{
    return SidebarItem(Fournisseur{std::move(nom)});
}
SidebarItem SidebarItem::gestionEmails()
{
    return SidebarItem(GestionEmails{});
}
SidebarItem SidebarItem::gestionEmailsDomaine(QString domaine)
{
    return SidebarItem(GestionEmailsDomaine{std::move(domaine)});
}
SidebarItem SidebarItem::maquettes()
{
    return SidebarItem(Maquettes{});
}
SidebarItem SidebarItem::maquetteFiche(QString uid)
{
    return SidebarItem(MaquetteFiche{std::move(uid)});
}
SidebarItem SidebarItem::mailbox()
{
    return SidebarItem(Mailbox{});
}
SidebarItem SidebarItem::mailboxDomaine(QString domaine)
{
    return SidebarItem(MailboxDomaine{std::move(domaine)});
}
SidebarItem SidebarItem::mailboxAdresse(QString adresse)
{
    return SidebarItem(MailboxAdresse{std::move(adresse)});
}
SidebarItem SidebarItem::liens(FamilleLiens famille)
{
    return SidebarItem(Liens{famille});
}
SidebarItem SidebarItem::domain(QString domain)
{
    return SidebarItem(Domain{std::move(domain)});
}
SidebarItem SidebarItem::gaProperty(QString property)
{
    return SidebarItem(GaProperty{std::move(property)});
}
SidebarItem SidebarItem::gaHost(QString property, QString host)
{
    return SidebarItem(GaHost{std::move(property), std::move(host)});
}

bool operator==(const SidebarItem& a, const SidebarItem& b)
{
    // Values of different cases are never equal, whatever their parts.
    if (a.m_payload.index() != b.m_payload.index()) {
        return false;
    }
    return std::visit(
        [&b](const auto& left) {
            using T = std::decay_t<decltype(left)>;
            const auto leftParts = left.parts();
            // Safe to ask for T here: the indexes matched above, so b holds the same alternative
            // and std::get cannot throw.
            const auto rightParts = std::get<T>(b.m_payload).parts();
            return sameParts(leftParts, rightParts, std::make_index_sequence<std::tuple_size_v<decltype(leftParts)>>{});
        },
        a.m_payload);
}

QString SidebarItem::debugText() const
{
    QStringList parts;
    std::visit(
        [&parts](const auto& payload) {
            // Appends each part's text in parts() order. A payload-less case leaves the list
            // empty, so the result is the bare name "contacts". A helpdesk ticket on instance x
            // numbered 3 prints as helpdeskTicket("x", 3).
            std::apply([&parts](const auto&... part) { (parts.append(partText(part)), ...); }, payload.parts());
        },
        m_payload);
    const QString name = caseName(kind());
    return parts.isEmpty() ? name : name + u'(' + parts.join(QStringLiteral(", ")) + u')';
}

QString caseName(SidebarItem::Case kind)
{
    // The name table follows Case's order, so the enumerator's integer value is its index.
    return QString::fromLatin1(caseNames[int(kind)]);
}

size_t qHash(const SidebarItem& item, size_t seed)
{
    // The case index goes in first, so boutiqueDomaine and devDomaine with the same domain text
    // generally hash differently.
    size_t hash = combine(seed, qHash(qint64(item.payload().index())));
    std::visit(
        [&hash](const auto& payload) {
            // Each part's hash is folded in parts() order. The seed enters through the first
            // combine, so a different seed gives a different hash.
            std::apply([&hash](const auto&... part) { ((hash = combine(hash, partHash(part))), ...); },
                       payload.parts());
        },
        item.payload());
    return hash;
}
