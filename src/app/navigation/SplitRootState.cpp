/*
 * Keeps the split view's transient state: live queries built once from the model context, the
 * selected sidebar item, eighteen Boolean flags, the entry pending removal, the last deletion
 * error and the column mode. Each setter compares the new value with the stored one and emits its
 * signal only when they differ, so setting the same value again stays silent.
 */
#include "app/navigation/SplitRootState.h"

#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "platform/text/Text.h"

namespace
{
// On the stored number itself, not the typed kind: an entry of an unknown kind is in none of them.
store::Query<Credential> ofKind(CredentialKind kind)
{
    return store::Query<Credential>().where(&Credential::kindRaw, store::Op::equal, qint64(kind));
}
} // namespace

// A query built from an empty query reads every row of its type. The mockups are sorted by label
// through text::lessThan, and the providers by their ordre field.
SplitRootState::SplitRootState(store::ModelContext& contexte, MailboxStore& boites, QObject* parent)
    : QObject(parent)
    , m_contexte(contexte)
    , m_boites(boites)
    , m_sites(contexte, {}, this)
    , m_chantiers(contexte, {}, this)
    , m_fichesDomaines(contexte, {}, this)
    , m_comptesSociaux(contexte, ofKind(CredentialKind::social), this)
    , m_fichesEmail(contexte, ofKind(CredentialKind::email), this)
    , m_maquettes(contexte, ofKind(CredentialKind::maquette).sortBy(&Credential::label, text::lessThan), this)
    , m_lesFournisseurs(contexte, store::Query<Fournisseur>().sortBy(&Fournisseur::ordre), this)
    , m_domainesGeres(contexte, {}, this)
{
    // m_flags has no initializer, so every slot must be filled here before flag() is read. Flag(i)
    // relies on the enum numbering its eighteen members 0 to 17 in declaration order.
    for (int i = 0; i < flagCount; ++i) {
        m_flags[i] = initialValue(Flag(i));
    }
}

bool SplitRootState::initialValue(Flag flag)
{
    // Every other flag starts false, including all five add-sheet flags.
    return flag == Flag::analyseOuvert || flag == Flag::helpdeskOuvert || flag == Flag::devOuvert;
}

void SplitRootState::setSelection(const std::optional<SidebarItem>& selection)
{
    // Two empty optionals compare equal, so clearing a selection that is already empty emits
    // nothing.
    if (selection == m_selection) {
        return;
    }
    m_selection = selection;
    Q_EMIT selectionChanged();
}

void SplitRootState::setFlag(Flag flag, bool value)
{
    if (m_flags[int(flag)] == value) {
        return;
    }
    m_flags[int(flag)] = value;
    Q_EMIT flagChanged(flag, value);
}

void SplitRootState::setAdresseASupprimer(Credential* entree)
{
    // The comparison is by address, not by the entry's contents.
    if (entree == m_adresseASupprimer) {
        return;
    }
    m_adresseASupprimer = entree;
    Q_EMIT adresseASupprimerChanged();
}

void SplitRootState::setErreurSuppressionBoite(const std::optional<QString>& erreur)
{
    if (erreur == m_erreurSuppressionBoite) {
        return;
    }
    m_erreurSuppressionBoite = erreur;
    Q_EMIT erreurSuppressionBoiteChanged();
}

void SplitRootState::setColonnes(Colonnes colonnes)
{
    if (colonnes == m_colonnes) {
        return;
    }
    m_colonnes = colonnes;
    Q_EMIT colonnesChanged();
}
