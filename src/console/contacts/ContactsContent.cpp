/*
 * Prepares the contacts screen's data in two stages. AnnuaireContacts is built once per loaded
 * directory: it lower-cases each entry's texts, collects the sorted distinct sources, sorts the
 * entry indexes by address then site, and numbers the people. contactsContent then walks that
 * fixed order on every state change, keeps the entries that pass the site, service, source and
 * search filters, and counts accounts and people. contactRow turns one entry into a row's texts
 * and flags. The entries stay in the server's order, and every other list holds indexes into them,
 * so m_replis, m_ordre and m_personnes must stay as long as m_gens.
 */
#include "console/contacts/ContactsContent.h"

#include "platform/text/Numbers.h"
#include "platform/text/Text.h"
#include "platform/ui/theme/Theme.h"

#include <algorithm>
#include <numeric>

AnnuaireContacts::AnnuaireContacts(QList<Personne> gens)
    : m_gens(std::move(gens))
{
    // m_replis is filled while m_gens is walked in order, so entry i's lower-cased texts sit at
    // m_replis[i]; contient, cle and the sort below all rely on that alignment.
    m_replis.reserve(m_gens.size());
    QSet<QString> sources;
    for (const Personne& personne : std::as_const(m_gens)) {
        m_replis.append({text::lowercased(personne.nom),
                         text::lowercased(personne.courriel),
                         text::lowercased(personne.site),
                         text::lowercased(personne.statut)});
        sources.insert(personne.source);
    }
    m_sources = QStringList(sources.cbegin(), sources.cend());
    std::sort(m_sources.begin(), m_sources.end(), text::lessThan);

    // The order does not depend on the filters: it is found once per load.
    m_ordre.resize(m_gens.size());
    // Starts from the identity order 0, 1, 2, …, so the sort permutes indexes and never moves the
    // entries themselves.
    std::iota(m_ordre.begin(), m_ordre.end(), qsizetype(0));
    std::stable_sort(m_ordre.begin(), m_ordre.end(), [this](qsizetype a, qsizetype b) {
        const int courriel = text::compare(m_replis[a].courriel, m_replis[b].courriel);
        if (courriel != 0) {
            return courriel < 0;
        }
        return text::lessThan(m_gens[a].site, m_gens[b].site);
    });
    m_personnes.resize(m_gens.size());
    // Numbers the people along the sorted order: the number grows each time the lower-cased
    // address differs from the previous one. Example: sorted addresses a, a, b give 0, 0, 1, so
    // two entries share person 0; starting at -1 makes the first entry person 0.
    qsizetype personne = -1;
    // Points into m_replis, which this constructor no longer changes, so the address stays valid
    // from one step to the next; null marks the first entry.
    const QString* cleAvant = nullptr;
    for (const qsizetype index : std::as_const(m_ordre)) {
        const QString& cle = m_replis[index].courriel;
        if (!cleAvant || !text::equal(*cleAvant, cle)) {
            ++personne;
        }
        m_personnes[index] = personne;
        cleAvant = &cle;
    }
}

// Both sides are lower-cased, which is what lets the case-sensitive contains match regardless of
// case; one matching field out of the four is enough.
bool AnnuaireContacts::contient(qsizetype index, const QString& recherche) const
{
    const Replis& replis = m_replis[index];
    return replis.nom.contains(recherche) || replis.courriel.contains(recherche) || replis.site.contains(recherche)
           || replis.statut.contains(recherche);
}

// Compares against the lower-cased address, so cle must be lower-cased too, as basculer builds it.
// Every entry of that address changes, whatever its site or source, and a key that matches nothing
// changes nothing.
void AnnuaireContacts::setAbonne(const QString& cle, bool abonne)
{
    for (qsizetype index = 0; index < m_gens.size(); ++index) {
        if (m_replis[index].courriel == cle) {
            m_gens[index].abonne = abonne;
        }
    }
}

namespace
{
QString contactsInfo(Language language)
{
    // pick chooses one of four texts by language; every call in this file passes them in the same
    // order, French, English, Spanish, German.
    return pick(
        language,
        QStringLiteral(
            "Les gens qui ont laissé leur adresse : en s'inscrivant sur un site — blog, boutique, forum, "
            "plateforme d'emploi —, en s'abonnant à l'infolettre, ou en écrivant au helpdesk. Ni les comptes "
            "d'administration, ni les adresses de la maison, ni les expéditeurs automatiques : ce ne sont "
            "pas des contacts. Une même personne peut s'être inscrite à plusieurs endroits ; le second "
            "chiffre compte les adresses distinctes."),
        QStringLiteral("People who left their address: by registering on a site — blog, shop, forum, jobs platform —, "
                       "by subscribing to the newsletter, or by writing to the helpdesk. Neither staff accounts, "
                       "in-house addresses nor automated senders: those are not contacts. One person may have "
                       "registered in several places; the second figure counts distinct addresses."),
        QStringLiteral("Las personas que dejaron su dirección: al registrarse en un sitio — blog, tienda, foro, "
                       "plataforma de empleo —, al suscribirse al boletín o al escribir al soporte. Ni las cuentas de "
                       "administración, ni las direcciones de la casa, ni los remitentes automáticos: no son "
                       "contactos. La segunda cifra cuenta direcciones distintas."),
        QStringLiteral("Menschen, die ihre Adresse hinterlassen haben: durch Registrierung auf einer Website — Blog, "
                       "Shop, Forum, Jobplattform —, durch Abonnieren des Newsletters oder durch Schreiben an den "
                       "Helpdesk. Weder Verwaltungskonten, eigene Adressen noch automatische Absender: das sind keine "
                       "Kontakte. Die zweite Zahl zählt eindeutige Adressen."));
}

QString contactsLibelleService(qsizetype masques, Language language)
{
    // With hidden service accounts the label carries their count, e.g. masques 3 puts 3 in place
    // of %d. With none hidden, or with the switch on (masques stays 0), it is the plain label.
    if (masques > 0) {
        return numbers::format(pick(language,
                                    QStringLiteral("%d comptes de service masqués"),
                                    QStringLiteral("%d service accounts hidden"),
                                    QStringLiteral("%d cuentas de servicio ocultas"),
                                    QStringLiteral("%d Dienstkonten ausgeblendet")),
                               masques);
    }
    return pick(language,
                QStringLiteral("Comptes de service"),
                QStringLiteral("Service accounts"),
                QStringLiteral("Cuentas de servicio"),
                QStringLiteral("Dienstkonten"));
}

QString contactsAideService(Language language)
{
    return pick(language,
                QStringLiteral("Les boîtes fonctionnelles — assistance d'un hébergeur, vendeur d'extension, "
                               "vérificateur de courrier — ont écrit, mais ce ne sont pas des prospects. Elles sont "
                               "masquées par défaut ; leur nombre reste affiché pour qu'aucune ne disparaisse en "
                               "silence."),
                QStringLiteral("Functional mailboxes — a host's support desk, a plugin vendor, a mail verifier — did "
                               "write, but they are not prospects. They are hidden by default; their number stays "
                               "visible so none disappears silently."),
                QStringLiteral("Los buzones funcionales — soporte del alojamiento, proveedor de extensiones, "
                               "verificador de correo — escribieron, pero no son clientes potenciales. Se ocultan por "
                               "defecto; su número sigue visible para que ninguno desaparezca en silencio."),
                QStringLiteral("Funktionspostfächer — Support des Hosters, Plugin-Anbieter, Mail-Prüfer — haben zwar "
                               "geschrieben, sind aber keine Interessenten. Sie sind standardmäßig ausgeblendet; ihre "
                               "Anzahl bleibt sichtbar, damit keines stillschweigend verschwindet."));
}
} // namespace

namespace contacts
{
QString titre(const std::optional<QString>& siteFiltre, Language language)
{
    const QString mot = pick(language,
                             QStringLiteral("Contacts"),
                             QStringLiteral("Contacts"),
                             QStringLiteral("Contactos"),
                             QStringLiteral("Kontakte"));
    return siteFiltre ? mot + QStringLiteral(" — ") + *siteFiltre : mot;
}

QString texteVide(Language language)
{
    return pick(language,
                QStringLiteral("Aucun contact pour l'instant : personne ne s'est inscrit, l'infolettre est vide et le "
                               "helpdesk n'a reçu aucun message d'une personne extérieure."),
                QStringLiteral("No contact yet. Nobody has registered on a site, and the newsletter is empty."),
                QStringLiteral("Ningún contacto por ahora. Nadie se ha registrado en un sitio y el boletín está "
                               "vacío."),
                QStringLiteral("Noch keine Kontakte. Niemand hat sich auf einer Website registriert, und der "
                               "Newsletter ist leer."));
}
} // namespace contacts

ContactsContent
contactsContent(const AnnuaireContacts& annuaire, const ContactsEtat& etat, bool configuree, Language language)
{
    ContactsContent content;
    content.titre = contacts::titre(etat.siteFiltre, language);
    content.info = contactsInfo(language);
    content.configuree = configuree;
    content.toutesSources = pick(language,
                                 QStringLiteral("Toutes les sources"),
                                 QStringLiteral("All sources"),
                                 QStringLiteral("Todas las fuentes"),
                                 QStringLiteral("Alle Quellen"));
    content.sources = annuaire.sources();
    // An empty filter leaves sourceChoisie at 0, the all-sources option. Otherwise the index is
    // the source's position plus one, since all-sources comes first: with sources [blog, forum]
    // and filter forum, indexOf gives 1 and the choice is 2. A filter not among the sources gives
    // -1.
    if (!etat.filtreSource.isEmpty()) {
        const qsizetype offert = content.sources.indexOf(etat.filtreSource);
        content.sourceChoisie = offert < 0 ? -1 : int(offert) + 1;
    }

    const QList<Personne>& gens = annuaire.gens();
    // Trimmed and lower-cased once here rather than per entry, as contient expects; an all-blank
    // search becomes empty and filters nothing.
    const QString recherche = text::lowercased(text::trimmingWhiteSpace(etat.recherche));
    content.visibles.reserve(gens.size());
    // -1 matches no person number, so the first visible entry always counts as a new person.
    qsizetype personneAvant = -1;
    // Walking ordre keeps the visible rows in address order; the filters only drop entries, never
    // reorder them.
    for (const qsizetype index : annuaire.ordre()) {
        const Personne& personne = gens[index];
        if (etat.siteFiltre && personne.site != *etat.siteFiltre) {
            continue;
        }
        if (!etat.montrerService && personne.service) {
            continue;
        }
        if (!etat.filtreSource.isEmpty() && personne.source != etat.filtreSource) {
            continue;
        }
        if (!recherche.isEmpty() && !annuaire.contient(index, recherche)) {
            continue;
        }
        content.visibles.append(index);
        // The rows come by address: the entries of one person are neighbours.
        if (annuaire.personne(index) != personneAvant) {
            // Counting changes of person number counts distinct people: visible entries of persons
            // 0, 0, 1 give 3 accounts and 2 people.
            ++content.personnesUniques;
            personneAvant = annuaire.personne(index);
        }
    }
    // The hidden count follows the site filter but not the source filter or the search, so it
    // reports every service account the switch hides on this screen. Example: 3 service entries on
    // site A and 2 on B, screen filtered to A, gives 3.
    if (!etat.montrerService) {
        content.masques = std::count_if(gens.cbegin(), gens.cend(), [&etat](const Personne& personne) {
            return personne.service && (!etat.siteFiltre || personne.site == *etat.siteFiltre);
        });
    }

    content.libelleService = contactsLibelleService(content.masques, language);
    content.aideService = contactsAideService(language);
    // The first number counts the visible entries, the second the distinct people among them, both
    // after every filter.
    content.comptes = numbers::format(pick(language,
                                           QStringLiteral("%d comptes · %d personnes"),
                                           QStringLiteral("%d accounts · %d people"),
                                           QStringLiteral("%d cuentas · %d personas"),
                                           QStringLiteral("%d Konten · %d Personen")),
                                      content.visibles.size(),
                                      content.personnesUniques);
    content.recharger = pick(language,
                             QStringLiteral("Vérifier maintenant"),
                             QStringLiteral("Check now"),
                             QStringLiteral("Comprobar ahora"),
                             QStringLiteral("Jetzt prüfen"));
    // The reload button is disabled while a load runs, so a click cannot start a second one.
    content.rechargerActif = !etat.chargement;
    content.erreur = etat.erreur;
    // The spinner shows only while the first load runs; a reload over an existing list leaves the
    // list visible instead.
    content.spinner = etat.chargement && gens.isEmpty();
    // The empty block needs a finished load without error: a failed load shows its error, not the
    // empty text.
    content.vide = gens.isEmpty() && !etat.chargement && !etat.erreur;
    content.texteVide = contacts::texteVide(language);
    content.invite = pick(language,
                          QStringLiteral("Rechercher un contact"),
                          QStringLiteral("Search a contact"),
                          QStringLiteral("Buscar un contacto"),
                          QStringLiteral("Kontakt suchen"));
    return content;
}

ContactRow contactRow(const Personne& personne, const QSet<QString>& enVol, Language language)
{
    ContactRow row;
    // An entry without a name shows its login instead.
    row.premiereLigne = personne.nom.isEmpty() ? personne.identifiant : personne.nom;
    row.courriel = personne.courriel;
    row.abonne = personne.abonne;
    // The in-flight set holds lower-cased addresses, so the address is lower-cased before the
    // lookup; the box is disabled on every entry sharing an address whose change awaits the
    // server.
    row.caseActive = !enVol.contains(text::lowercased(personne.courriel));
    row.aideCase = pick(language,
                        QStringLiteral("Reçoit l'infolettre. Cocher inscrit la personne côté serveur, décocher la "
                                       "désinscrit — la modification est enregistrée immédiatement."),
                        QStringLiteral("Receives the newsletter. Ticking subscribes the person on the server, "
                                       "unticking unsubscribes them — the change is saved immediately."),
                        QStringLiteral("Recibe el boletín. Marcar suscribe a la persona en el servidor, desmarcar la "
                                       "da de baja — el cambio se guarda de inmediato."),
                        QStringLiteral("Erhält den Newsletter. Ankreuzen meldet die Person auf dem Server an, "
                                       "Abwählen meldet sie ab — die Änderung wird sofort gespeichert."));
    row.service = personne.service;
    row.motService = pick(language,
                          QStringLiteral("service"),
                          QStringLiteral("service"),
                          QStringLiteral("servicio"),
                          QStringLiteral("Dienst"));
    row.statut = personne.statut;
    row.teinte = personne.teinte();
    row.site = personne.site;
    row.inscrit = personne.inscrit;
    row.aideCopie = pick(language,
                         QStringLiteral("Copier"),
                         QStringLiteral("Copy"),
                         QStringLiteral("Copiar"),
                         QStringLiteral("Kopieren"));
    return row;
}
