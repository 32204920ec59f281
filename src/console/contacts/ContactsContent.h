#pragma once

#include "console/records/Personne.h"
#include "model/Language.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The people directory as one load brought it, prepared once for the contacts screen: the entries in the
// server's order, the order the list shows them in (by lower-cased address, then site), their texts
// lower-cased for the search, and the distinct sources. A keystroke in the search then only filters.
class AnnuaireContacts
{
public:
    AnnuaireContacts() = default;
    explicit AnnuaireContacts(QList<Personne> gens);

    /// The entries in the server's order.
    const QList<Personne>& gens() const
    {
        return m_gens;
    }
    bool isEmpty() const
    {
        return m_gens.isEmpty();
    }
    /// The indexes of gens() by lower-cased address, equal addresses by site (plain text order).
    const QList<qsizetype>& ordre() const
    {
        return m_ordre;
    }
    /// The distinct sources, in plain text order.
    const QStringList& sources() const
    {
        return m_sources;
    }
    /// The lower-cased address of the entry at `index`: the key of its subscription change.
    const QString& cle(qsizetype index) const
    {
        return m_replis[index].courriel;
    }
    /// The person of the entry at `index`: entries whose lower-cased addresses are equal share it, and the
    /// people are numbered in ordre(), so equal numbers are neighbours there.
    qsizetype personne(qsizetype index) const
    {
        return m_personnes[index];
    }
    /// Whether `recherche` (already lower-cased and trimmed, not empty) is in the entry's lower-cased name,
    /// address, site or status.
    bool contient(qsizetype index, const QString& recherche) const;

    /// Every entry of that lower-cased address takes `abonne` (the server holds one subscription per
    /// address).
    void setAbonne(const QString& cle, bool abonne);

private:
    struct Replis
    {
        QString nom;
        QString courriel;
        QString site;
        QString statut;
    };
    QList<Personne> m_gens;
    QList<Replis> m_replis;
    QList<qsizetype> m_ordre;
    QList<qsizetype> m_personnes;
    QStringList m_sources;
};

/// The contacts screen's own state: the filters, the load and the changes in flight.
struct ContactsEtat
{
    std::optional<QString> siteFiltre; // fixed for the screen's life
    QString recherche;
    QString filtreSource; // empty: all sources
    bool chargement = false;
    std::optional<QString> erreur; // from the server or the platform: shown as plain text
    QSet<QString> enVol;           // lower-cased addresses whose change awaits the server
    bool montrerService = false;
};

/// What the contacts screen shows.
struct ContactsContent
{
    QString titre;
    QString info;
    bool configuree = false; // false: the page holds only the not-configured notice
    QString toutesSources;   // the first option, tagged with the empty text
    QStringList sources;     // the other options, each tagged with itself
    int sourceChoisie = 0;   // the option of filtreSource: 0 for all sources, -1 when it is not offered
    QString libelleService;  // the switch's label: the hidden count, or the plain label
    QString aideService;
    QString comptes; // "%d accounts · %d people"
    QString recharger;
    bool rechargerActif = true;
    std::optional<QString> erreur;
    bool spinner = false;
    bool vide = false; // the empty-directory block
    QString texteVide;
    QString invite; // the search field's prompt

    QList<qsizetype> visibles; // indexes into the directory's entries, in the list's order
    qsizetype masques = 0;
    qsizetype personnesUniques = 0;
};

ContactsContent
contactsContent(const AnnuaireContacts& annuaire, const ContactsEtat& etat, bool configuree, Language language);

/// One row of the list.
struct ContactRow
{
    QString premiereLigne; // the name, or the login when the name is empty
    QString courriel;
    bool abonne = false;
    bool caseActive = true; // false while a change of that address is in flight
    QString aideCase;
    bool service = false;
    QString motService;
    QString statut;
    ThemeColor teinte = Theme::secondaryText();
    QString site;
    QString inscrit;
    QString aideCopie;
};

ContactRow contactRow(const Personne& personne, const QSet<QString>& enVol, Language language);

namespace contacts
{
/// "Contacts", "Contactos", "Kontakte"; followed by " — " and the site when the screen is filtered.
QString titre(const std::optional<QString>& siteFiltre, Language language);
QString texteVide(Language language);
} // namespace contacts
