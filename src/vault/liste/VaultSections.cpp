/*
 * Turns the searched vault entries into the list's sections for the AI, Google, database and
 * social kinds. Each kind's entries are first kept by their stored kind, then split into groups
 * that follow a fixed order of subkeys. The *Groupes functions stop at groups of entry pointers,
 * and the *Sections functions turn each group into a titled section of rows built by ligne or
 * ligneSociale. socialGroupes adds the page's brand and network filters and decides on an
 * empty-state message. Texts follow source.language, and nothing is kept between calls.
 */
#include "vault/liste/VaultSections.h"

#include "model/vault/Credential.h"
#include "platform/text/Text.h"
#include "platform/workspace/WebOpener.h"
#include "sites/domains/SiteAccessDomainContent.h"
#include "vault/social/MesureSociale.h"

#include <array>

namespace
{
// Every line break of the design's set. A CR LF pair leaves an empty piece between its two, dropped as blank.
bool vaultSectionsIsLineBreak(char16_t c)
{
    // A character is a break when it is in the white-space-or-break set but not in the white-space
    // set, so anything isWhiteSpace accepts never splits a line and is left to the trimming.
    return text::isWhiteSpaceOrLineBreak(c) && !text::isWhiteSpace(c);
}

// Makes one group per key of order, in order's sequence, each holding the entries whose classer
// value equals that key, in the entries' own order. With a filter, every other key is skipped, so
// at most one group comes out. An entry whose key is not in order lands in no group. The entries
// are scanned once per key. Example: order {A, B} and entries [x(B), y(A), z(B)] give A: [y] and
// B: [x, z].
template <typename Key, typename Classer, typename Titrer>
QList<GroupeCoffre> vaultSectionsGrouped(const QList<Credential*>& entries,
                                         const auto& order,
                                         std::optional<Key> filtre,
                                         Classer classer,
                                         Titrer titrer)
{
    QList<GroupeCoffre> groupes;
    for (const Key key : order) {
        if (filtre && key != *filtre) {
            continue;
        }
        GroupeCoffre groupe{titrer(key), {}};
        for (Credential* entry : entries) {
            if (classer(*entry) == key) {
                groupe.entries.append(entry);
            }
        }
        // A group without entries shows nothing, not even its header.
        if (!groupe.entries.isEmpty()) {
            groupes.append(std::move(groupe));
        }
    }
    return groupes;
}

// Keeps each group's title and builds one row per entry through ligne. The rows keep the group's
// order, and the groups keep theirs.
QList<VaultSection> vaultSectionsRows(const QList<GroupeCoffre>& groupes, const VaultListeSource& source)
{
    QList<VaultSection> sections;
    for (const GroupeCoffre& groupe : groupes) {
        VaultSection section{groupe.titre, {}};
        for (Credential* entry : groupe.entries) {
            section.lignes.append(vaultSections::ligne(*entry, source));
        }
        sections.append(std::move(section));
    }
    return sections;
}

// Compares the raw stored kind with the kind's integer value rather than going through kind(), and
// keeps the entries' order.
QList<Credential*> vaultSectionsOfKind(const QList<Credential*>& entries, CredentialKind kind)
{
    QList<Credential*> kept;
    for (Credential* entry : entries) {
        // An unknown stored kind reads as other, which is never one of the kinds asked for here.
        if (entry->kindRaw == qint64(kind)) {
            kept.append(entry);
        }
    }
    return kept;
}
} // namespace

namespace vaultSections
{
// Walks the text once and cuts a piece at each break. keep trims each piece and drops it when
// blank, and the last keep takes the tail after the final break, or the whole text when there is
// none. Example: "a\r\n b \n\n" gives the pieces "a", "", " b ", "", "" and a final "", which
// yields ["a", "b"]. An empty text gives an empty list.
QStringList lignesRedirection(const QString& redirectURIs)
{
    QStringList lines;
    const auto keep = [&](qsizetype from, qsizetype to) {
        const QString line = text::trimmingWhiteSpace(redirectURIs.mid(from, to - from));
        if (!line.isEmpty()) {
            lines.append(line);
        }
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < redirectURIs.size(); ++i) {
        if (vaultSectionsIsLineBreak(redirectURIs.at(i).unicode())) {
            keep(start, i);
            start = i + 1;
        }
    }
    keep(start, redirectURIs.size());
    return lines;
}

// For a database entry, the detail lines depend on its type: an identifiant lists the databases
// the index says it opens, and any other type lists its own user list. Every other kind falls back
// to its redirect address lines, which are empty when it has none.
QStringList lignesDetail(const Credential& entry, const IndexCoffre& index)
{
    if (entry.kind() == CredentialKind::database) {
        return entry.dbType() == DBEntryType::identifiant ? index.basesOuvertesPar(entry) : entry.dbUserList();
    }
    return lignesRedirection(entry.redirectURIs);
}

// content.credential is the address of the caller's entry, not a copy. A row is unfolded only when
// the entry's uid is in source.deplies, and it shows its details only if lignesDetail found some.
LigneCoffreContent ligne(Credential& entry, const VaultListeSource& source)
{
    LigneCoffreContent content;
    content.credential = &entry;
    content.row = credentialRow::content(entry, source.language);
    content.details = lignesDetail(entry, source.index);
    content.deplie = source.deplies.contains(entry.uid);
    content.aideOuvrir = pick(source.language,
                              QStringLiteral("Ouvrir la fiche"),
                              QStringLiteral("Open the entry"),
                              QStringLiteral("Abrir la ficha"),
                              QStringLiteral("Eintrag öffnen"));
    content.aideCopier = pick(source.language,
                              QStringLiteral("Copier"),
                              QStringLiteral("Copy"),
                              QStringLiteral("Copiar"),
                              QStringLiteral("Kopieren"));
    return content;
}

// Only AI entries are grouped, by aiProvider(), in aiProvider::allCases order. Without a provider
// filter, each title is the prefix, " · " and the label, e.g. "AI keys · L" in English for a label
// L. With a filter, the single group bears the bare label. The title lambda captures language,
// filtre and prefixe by reference, which holds because vaultSectionsGrouped calls it before this
// function returns.
QList<GroupeCoffre> aiGroupes(const VaultListeSource& source)
{
    const Language language = source.language;
    const std::optional<AIProvider> filtre = source.page.aiFiltre;
    const QString prefixe = pick(language,
                                 QStringLiteral("Clés IA"),
                                 QStringLiteral("AI keys"),
                                 QStringLiteral("Claves IA"),
                                 QStringLiteral("KI-Schlüssel"));
    return vaultSectionsGrouped<AIProvider>(
        vaultSectionsOfKind(source.filtres, CredentialKind::ai),
        aiProvider::allCases,
        filtre,
        [](const Credential& entry) { return entry.aiProvider(); },
        [&](AIProvider provider) {
            const QString label = aiProvider::label(provider).in(language);
            return filtre ? label : prefixe + QStringLiteral(" · ") + label;
        });
}

// Works like aiGroupes for Google entries, grouped by googleType() in googleKeyType::allCases
// order, with the prefix dropped when the page filters on a type.
QList<GroupeCoffre> googleGroupes(const VaultListeSource& source)
{
    const Language language = source.language;
    const std::optional<GoogleKeyType> filtre = source.page.googleFiltre;
    const QString prefixe = pick(language,
                                 QStringLiteral("Clés Google / API"),
                                 QStringLiteral("Google / API keys"),
                                 QStringLiteral("Claves Google / API"),
                                 QStringLiteral("Google-/API-Schlüssel"));
    return vaultSectionsGrouped<GoogleKeyType>(
        vaultSectionsOfKind(source.filtres, CredentialKind::google),
        googleKeyType::allCases, // reCAPTCHA before the other keys
        filtre,
        [](const Credential& entry) { return entry.googleType(); },
        [&](GoogleKeyType type) {
            const QString label = googleKeyType::label(type).in(language);
            return filtre ? label : prefixe + QStringLiteral(" · ") + label;
        });
}

// Each group's title is its type's label alone, whether or not the page filters on a type.
QList<GroupeCoffre> dbGroupes(const VaultListeSource& source)
{
    const Language language = source.language;
    // The logins, which carry the passwords, before the databases.
    constexpr std::array<DBEntryType, 2> ordre{DBEntryType::identifiant, DBEntryType::base};
    return vaultSectionsGrouped<DBEntryType>(
        vaultSectionsOfKind(source.filtres, CredentialKind::database),
        ordre,
        source.page.dbFiltre,
        [](const Credential& entry) { return entry.dbType(); },
        [&](DBEntryType type) { return dbEntryType::label(type).in(language); });
}

// Filters in two passes. marque keeps the social entries that match the page's brand filter, or
// all of them when no brand is set. restantes then keeps those that match the network filter.
// Sections follow socialNetwork::allCases, and networks with no remaining entry are dropped.
// marque is kept separate so the message below can tell a brand with no entries from one whose
// entries the network filter hides.
GroupesSociaux socialGroupes(const VaultListeSource& source)
{
    const VaultFiltres& page = source.page;
    QList<Credential*> marque;
    for (Credential* entry : vaultSectionsOfKind(source.filtres, CredentialKind::social)) {
        if (page.domaineFiltre) {
            // Exactly the brand, letter case included; an entry without a brand has none to match.
            const std::optional<QString> sienne = vaultContent::marqueDe(*entry);
            if (!sienne || *sienne != *page.domaineFiltre) {
                continue;
            }
        }
        marque.append(entry);
    }
    QList<Credential*> restantes;
    for (Credential* entry : marque) {
        if (!page.reseauFiltre || entry->social() == *page.reseauFiltre) {
            restantes.append(entry);
        }
    }

    GroupesSociaux content;
    for (const SocialNetwork network : socialNetwork::allCases) {
        GroupeCoffre section{socialNetwork::nom(network, source.language), {}};
        for (Credential* entry : restantes) {
            if (entry->social() == network) {
                section.entries.append(entry);
            }
        }
        if (!section.entries.isEmpty()) {
            content.sections.append(std::move(section));
        }
    }
    // On the social page the entries of the brand are what the page shows: with none, the page's own
    // empty row is already there; with some that the network filter hides, this row says so, once.
    if (page.filtre == CredentialKind::social && restantes.isEmpty() && !marque.isEmpty()) {
        content.messageVide = siteAccess::vide(source.language);
    }
    return content;
}

// Each *Sections call rebuilds its groups from the source, and no result is shared between these
// calls.
QList<VaultSection> aiSections(const VaultListeSource& source)
{
    return vaultSectionsRows(aiGroupes(source), source);
}

QList<VaultSection> googleSections(const VaultListeSource& source)
{
    return vaultSectionsRows(googleGroupes(source), source);
}

QList<VaultSection> dbSections(const VaultListeSource& source)
{
    return vaultSectionsRows(dbGroupes(source), source);
}

// Turns each social group into a SectionSociale of ligneSociale rows and passes messageVide
// through unchanged. The result can therefore hold only a message, with no sections.
SocialSectionsContent socialSections(const VaultListeSource& source)
{
    const GroupesSociaux groupes = socialGroupes(source);
    SocialSectionsContent content{{}, groupes.messageVide};
    for (const GroupeCoffre& groupe : groupes.sections) {
        SectionSociale section{groupe.titre, {}};
        for (Credential* entry : groupe.entries) {
            section.lignes.append(ligneSociale(*entry, source.index, source.language));
        }
        content.sections.append(std::move(section));
    }
    return content;
}

QString adresseAffichee(const QString& hostText)
{
    QString shown = text::trimmingWhiteSpace(hostText);
    shown.remove(QStringLiteral("https://"));
    shown.remove(QStringLiteral("http://"));
    shown.remove(QStringLiteral("www."));
    return text::trimmingCharacters(shown, u"/");
}

// Returns the trimmed text itself, so the profile button opens exactly the string that passed
// workspace::isWebAddress.
std::optional<QString> lienProfil(const QString& hostText)
{
    const QString address = text::trimmingWhiteSpace(hostText);
    if (!workspace::isWebAddress(address)) {
        return std::nullopt;
    }
    return address;
}

// Both address fields come from hostText: the shown form loses its scheme, while the profile link
// keeps it. The state line comes from the index's newest measure for the entry, and etatDuCompte
// handles a null one.
LigneSocialeContent ligneSociale(Credential& entry, const IndexCoffre& index, Language language)
{
    const SocialNetwork network = entry.social();
    LigneSocialeContent content;
    content.credential = &entry;
    content.label = entry.label;
    content.symbole = socialNetwork::symbol(network);
    content.teinte = socialNetwork::teinte(network);
    content.adresse = adresseAffichee(entry.hostText);
    content.profil = lienProfil(entry.hostText);
    content.aideFiche = pick(language,
                             QStringLiteral("Ouvrir la fiche et ses réglages"),
                             QStringLiteral("Open the entry and its settings"),
                             QStringLiteral("Abrir la ficha y sus ajustes"),
                             QStringLiteral("Eintrag und Einstellungen öffnen"));
    content.aideProfil = pick(language,
                              QStringLiteral("Ouvrir le profil"),
                              QStringLiteral("Open the profile"),
                              QStringLiteral("Abrir el perfil"),
                              QStringLiteral("Profil öffnen"));
    content.etat = etatDuCompte(index.derniere(entry), language);
    return content;
}

// With no measure, the result keeps mesure false, the default colour and an empty symbol, and
// carries only the never-checked text. Otherwise the symbol, colour and text follow the state. A
// negative follower count leaves abonnes empty, while zero shows as "0 followers".
EtatDuCompteContent etatDuCompte(const MesureSociale* derniere, Language language)
{
    EtatDuCompteContent content;
    if (!derniere) {
        content.etat = pick(language,
                            QStringLiteral("Jamais vérifié"),
                            QStringLiteral("Never checked"),
                            QStringLiteral("Nunca verificado"),
                            QStringLiteral("Nie geprüft"));
        return content;
    }
    content.mesure = true;
    switch (derniere->etat()) {
    case EtatCompte::enLigne:
        content.symbole = QStringLiteral("checkmark.circle.fill");
        content.couleur = Theme::ok();
        content.etat = pick(language,
                            QStringLiteral("En ligne"),
                            QStringLiteral("Live"),
                            QStringLiteral("En línea"),
                            QStringLiteral("Online"));
        break;
    case EtatCompte::introuvable:
        content.symbole = QStringLiteral("xmark.octagon.fill");
        content.couleur = Theme::down();
        content.etat = pick(language,
                            QStringLiteral("Introuvable"),
                            QStringLiteral("Not found"),
                            QStringLiteral("No encontrado"),
                            QStringLiteral("Nicht gefunden"));
        break;
    case EtatCompte::indetermine:
        content.symbole = QStringLiteral("questionmark.circle.fill");
        content.couleur = Theme::amber();
        content.etat = pick(language,
                            QStringLiteral("Indéterminé"),
                            QStringLiteral("Undetermined"),
                            QStringLiteral("Indeterminado"),
                            QStringLiteral("Unbestimmt"));
        break;
    }
    if (derniere->abonnes >= 0) {
        content.abonnes = abonnes(derniere->abonnes, language);
    }
    content.detail = derniere->detail;
    content.date = vrnFormatted(derniere->date, language);
    return content;
}

// arg fills %1 with QString::number, so 12345 reads "12345 followers" in English, with no
// separators.
QString abonnes(qint64 count, Language language)
{
    return pick(language,
                QStringLiteral("%1 abonnés"),
                QStringLiteral("%1 followers"),
                QStringLiteral("%1 seguidores"),
                QStringLiteral("%1 Follower"))
        .arg(QString::number(count));
}
} // namespace vaultSections
