/*
 * Builds the two mail blocks. The Mailbox rubric groups the vault's addresses by domain, with
 * unread badges from the mailbox store. The E-mails block counts all e-mail entries by domain.
 * Both take the domain order from GestionEmails::domaines and look up each domain's entries in a
 * hash keyed by text::composed, built in one pass by parDomaineCompose. Each block stays a single
 * row until it has something to break down, then gains its flag, and lists children only while
 * source.montre says it is open. A missing mailbox store reads as zero unread.
 */
#include "app/sidebar/sections/SidebarMailSections.h"

#include "hosting/GestionEmails.h"
#include "mailbox/MailboxStore.h"
#include "model/vault/Credential.h"
#include "platform/text/Text.h"
#include "platform/ui/theme/Theme.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace
{
qint64 nonLus(const SidebarSource& source, const QString& adresse)
{
    return source.boites ? source.boites->nonLus(adresse) : 0;
}

// The entries under each domain, in their order, in one pass: keyed by the composed form, so that a domain
// groups the entries whose domain is text::equal to it.
QHash<QString, QList<Credential*>> parDomaineCompose(const QList<Credential*>& entrees)
{
    QHash<QString, QList<Credential*>> groupes;
    for (Credential* entree : entrees) {
        groupes[text::composed(GestionEmails::domaine(*entree))].append(entree);
    }
    return groupes;
}

// The row action that deletes this address. The entry pointer travels with the action, so its
// handler knows which entry it concerns.
SidebarRowAction suppression(Credential* entree, Language lang)
{
    return {
        pick(lang, u"Supprimer l'adresse"_s, u"Delete the address"_s, u"Eliminar la dirección"_s, u"Adresse löschen"_s),
        u"trash"_s,
        true,
        entree};
}
} // namespace

namespace sidebarsections
{
SidebarTrailing pastilleNonLus(qint64 nombre)
{
    // Zero and negative numbers give an empty trailing, so rows without unread mail show nothing.
    if (nombre < 1) {
        return {};
    }
    return {SidebarTrailing::Style::badge, QString::number(nombre), std::nullopt};
}

QList<SidebarNode> mailboxRubrique(const SidebarSource& source)
{
    const QString mailbox = u"Mailbox"_s; // the same word in every language
    QList<Credential*> adresses;
    for (Credential* fiche : source.fichesEmail) {
        // Only entries whose username contains @ count as mailbox addresses. The others are left
        // out of this rubric.
        if (fiche->username.contains(u'@')) {
            adresses.append(fiche);
        }
    }
    SidebarNode rubrique =
        SidebarNode::leaf(sidebarRow(SidebarItem::mailbox(), mailbox, u"tray.full.fill"_s, Theme::horizon()));
    if (adresses.isEmpty()) {
        return {rubrique};
    }
    rubrique.flag = SidebarFlag::mailboxOuvert;
    // The rubric's badge is the store's overall unread total, while each domain's badge below sums
    // only its own addresses.
    rubrique.row.trailing = pastilleNonLus(source.boites ? source.boites->totalNonLus() : 0);
    if (!source.montre(SidebarFlag::mailboxOuvert)) {
        return {rubrique};
    }

    const QHash<QString, QList<Credential*>> parDomaine = parDomaineCompose(adresses);
    for (const QString& domaine : GestionEmails::domaines(adresses)) {
        if (domaine.isEmpty()) {
            continue; // an address without a domain belongs under no domain
        }
        SidebarNode groupe = SidebarNode::leaf(
            sidebarRow(SidebarItem::mailboxDomaine(domaine), domaine, u"tray.fill"_s, Theme::horizon()));
        // ownKey gives each domain group its own identity. Its mailbox: prefix sets it apart from
        // the social: keys of the social section.
        groupe.ownKey = u"mailbox:"_s + domaine;
        qint64 total = 0;
        // Looking up the composed form reaches every address whose domain is text::equal to this
        // one.
        for (Credential* adresse : parDomaine.value(text::composed(domaine))) {
            const qint64 n = nonLus(source, adresse->username);
            total += n;
            SidebarNode ligne = SidebarNode::leaf(sidebarRow(SidebarItem::mailboxAdresse(adresse->username),
                                                             adresse->username,
                                                             u"envelope.fill"_s,
                                                             Theme::horizon()));
            ligne.row.trailing = pastilleNonLus(n);
            ligne.row.actions = {suppression(adresse, source.language)};
            groupe.children.append(std::move(ligne));
        }
        // Example: two addresses with 3 and 0 unread give the domain a badge of 3. The first
        // address shows 3 and the second shows nothing.
        groupe.row.trailing = pastilleNonLus(total);
        rubrique.children.append(std::move(groupe));
    }
    return {rubrique};
}

QList<SidebarNode> emailsParDomaine(const SidebarSource& source)
{
    const Language lang = source.language;
    const QStringList domaines = GestionEmails::domaines(source.fichesEmail);
    SidebarNode bloc = SidebarNode::leaf(sidebarRow(SidebarItem::gestionEmails(),
                                                    pick(lang, u"E-mails"_s, u"E-mails"_s, u"Correos"_s, u"E-Mails"_s),
                                                    u"envelope.fill"_s,
                                                    Theme::ok()));
    // With one domain or none, the single row is enough and carries no count.
    if (domaines.size() < 2) {
        return {bloc};
    }
    bloc.flag = SidebarFlag::emailsOuvert;
    // The count covers every entry, including those without a domain.
    bloc.row.trailing = sidebarCount(source.fichesEmail.size());
    if (!source.montre(SidebarFlag::emailsOuvert)) {
        return {bloc};
    }
    const QHash<QString, QList<Credential*>> parDomaine = parDomaineCompose(source.fichesEmail);
    for (const QString& domaine : domaines) {
        const qint64 nombre = parDomaine.value(text::composed(domaine)).size();
        // Entries without a domain get their own child with a translated title. The Mailbox rubric
        // skips them instead.
        const QString titre = domaine.isEmpty()
                                  ? pick(lang, u"Sans domaine"_s, u"No domain"_s, u"Sin dominio"_s, u"Ohne Domain"_s)
                                  : domaine;
        SidebarNode ligne = SidebarNode::leaf(
            sidebarRow(SidebarItem::gestionEmailsDomaine(domaine), titre, u"envelope.fill"_s, Theme::ok()));
        ligne.row.trailing = sidebarCount(nombre);
        bloc.children.append(std::move(ligne));
    }
    return {bloc};
}
} // namespace sidebarsections
