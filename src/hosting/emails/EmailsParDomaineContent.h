#pragma once

#include "model/Language.h"
#include "platform/store/Query.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QList>
#include <QString>

#include <optional>

class Credential;

/// One domain of the e-mail accounts page: its header and its entries in the page's order.
struct SectionEmails
{
    QString domaine; // empty: the entries without domain
    QString entete;  // the domain, or "Sans domaine"
    QList<Credential*> fiches;
};

/// What the e-mail accounts page shows around its rows.
struct EmailsParDomaineContent
{
    QString titre;
    QList<SectionEmails> sections;
    /// The progress line of a deletion at the host; empty while none runs.
    QString progression;
    /// The empty-state text; empty when some entry is shown.
    QString vide;
};

/// The vault's e-mail entries in `username` order (plain text order; equal names keep the store's order).
store::Query<Credential> requeteEmails();

/// The e-mail entries shown: `fiches` (the e-mail entries in `username` order), only those of `domaine`
/// (compared exactly, letter case included) when one is given, in the same order.
QList<Credential*> emailsVisibles(const QList<Credential*>& fiches, const std::optional<QString>& domaine);

/// The page for `domaine` (none: every domain), `enCours` being the address whose deletion at the host runs.
EmailsParDomaineContent emailsParDomaineContent(const QList<Credential*>& fiches,
                                                const std::optional<QString>& domaine,
                                                const std::optional<QString>& enCours,
                                                Language language);

/// One row of the page.
struct LigneEmailContent
{
    Credential* entree = nullptr;
    QString principale; // the address, or the label when there is none
    QString secondaire; // the label under it; empty: one line
    bool revelee = false;
    /// The masked bullets, the password read at the reveal, or "—" when it was empty.
    QString motDePasse;
    ThemeColor couleurMotDePasse = ThemeColor::fixed(QStringLiteral("000000"));
    bool monospace = false; // a revealed password
    QString symboleRevele;  // "eye" while hidden, "eye.slash" while shown
};

/// The row of `entree`, shown revealed with `secret` (the value read at its reveal) or masked.
LigneEmailContent ligneEmail(Credential& entree, bool revelee, const QString& secret);

/// The texts of the e-mail accounts page that are its own (the lock face's, the toolbar's and the reveal
/// and copy buttons' are those of the domain credentials page; the deletion's those of the removal dialog).
namespace emailsPage
{
QString motTitre(Language language);
QString info(Language language);
QString progression(Language language, const QString& adresse);
QString vide(Language language);
QString sansDomaine(Language language);
QString ouvrirFiche(Language language);
QString aucunMotDePasse(Language language);
} // namespace emailsPage
