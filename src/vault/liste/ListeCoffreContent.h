#pragma once

#include "model/Language.h"
#include "model/vault/CredentialKind.h"
#include "vault/liste/VaultSections.h"

#include <QList>
#include <QString>

class Credential;

/// One line of the vault list: a section header, an entry's row, a social account's row with its state
/// line, or the empty-vault text. A row holds only what its height depends on: the list makes the row
/// itself when it comes into sight.
struct ElementListe
{
    enum class Genre {
        entete,
        ligne,
        sociale,
        vide,
    };

    Genre genre = Genre::vide;
    QString texte;               // a header's title or the empty-vault text
    Credential* entry = nullptr; // a row's entry; not owned, the context keeps it allocated
    qsizetype details = 0;       // the detail lines under an unfolded row; 0 while folded
    bool mesure = false;         // a social account that was measured: its state line says more

    /// The entry of a row; null for a header or a text.
    Credential* credential() const
    {
        return entry;
    }
};

/// One item of the vault page's toolbar.
struct ActionBarre
{
    QString symbole;
    QString texte;
    bool visible = true;
    bool actif = true;
};

/// One kind of the new-entry menu.
struct ChoixGenre
{
    CredentialKind kind = CredentialKind::other;
    QString symbole;
    QString texte;
};

/// The toolbar of the vault list, in its order: the two PDF actions, the account check, the backup menu
/// (with its two items) and the new entry (a button on a page of one kind, else a menu of every kind).
struct BarreCoffreContent
{
    QString recherche; // the search field's prompt
    ActionBarre apercuPDF;
    ActionBarre exportPDF;
    ActionBarre verifier;
    ActionBarre sauvegarde;
    ActionBarre sauvegardeChiffree;
    ActionBarre restaurer;
    ActionBarre nouvelAcces;
    /// Empty on a page of one kind: the new entry is then of that kind.
    QList<ChoixGenre> genres;
};

// What the unlocked vault page lists and offers, and the texts of its file actions.
namespace listeCoffre
{
/// The kinds whose groups the list shows, in order: the page's kind alone, else every kind in declaration
/// order.
QList<CredentialKind> genres(const VaultFiltres& filtres);

/// The lines of the list: one group per kind (the AI, Google, database and social kinds by their own
/// sections; every other kind as one section under its label, without header when it has no entry), then
/// the empty-vault text when `visiblesVide` (nothing passes the search and the filters).
QList<ElementListe> elements(const VaultListeSource& source, bool visiblesVide);

BarreCoffreContent barre(const VaultFiltres& filtres, bool sondeEnCours, Language language);

/// The social entries that the account check reads: every social entry of `credentials` (the whole vault,
/// whatever the search), in their order; on a brand's page only that brand's, an entry without brand
/// counting as the empty brand. The network filter narrows nothing.
QList<Credential*> aSonder(const QList<Credential*>& credentials, const VaultFiltres& filtres);

/// The clear-text warning before a PDF: its title, message and the destructive button's text.
QString titreEnClair(Language language);
QString messageEnClair(Language language);
QString continuerEnClair(Language language);
/// The title of the alert that reports a failed export, for the PDF and for the backup file alike.
QString titreErreurExport(Language language);

/// The default names that the save dialog offers.
inline constexpr char16_t nomPDF[] = u"Coffre-Varnetholm";
inline constexpr char16_t nomSauvegarde[] = u"Coffre-Varnetholm.sauvegarde";
} // namespace listeCoffre
