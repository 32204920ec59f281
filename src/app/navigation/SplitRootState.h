#pragma once

#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "navigation/SidebarItem.h"
#include "platform/store/LiveQuery.h"

#include <QObject>
#include <QString>

#include <optional>

class MailboxStore;

namespace store
{
class ModelContext;
}

// What the main window's split view keeps while it lives: the live queries its sidebar reads, the selected
// page, the open or closed state of every sidebar group, the flags that raise the add sheets, the entry whose
// removal is being asked and the last failed deletion at a host, and which columns show. Nothing of it is
// saved: a new split view (a new window, a language change) starts again from the initial values. Main
// thread only. Every setter emits only on a real change.
class SplitRootState : public QObject
{
    Q_OBJECT

public:
    /// The Boolean view states: thirteen sidebar groups, then the five add sheets.
    enum class Flag {
        coffreOuvert,
        analyseOuvert,
        googleOuvert,
        accesOuvert,
        iaOuvert,
        basesOuvert,
        contactsOuvert,
        socialOuvert, // the vault's social sub-group and the console's social-network group alike
        helpdeskOuvert,
        boutiquesOuvert,
        devOuvert,
        emailsOuvert,
        mailboxOuvert,
        ajoutFournisseur,
        ajoutEmail,
        ajoutDomaine,
        ajoutSiteDev,
        ajoutMaquette,
    };
    static constexpr int flagCount = 18;

    /// Which columns of the split view show.
    enum class Colonnes {
        toutes,
        detailSeul,
    };

    /// The queries read `contexte`, which must outlive the state; `boites` is the one shared mailbox store.
    SplitRootState(store::ModelContext& contexte, MailboxStore& boites, QObject* parent = nullptr);

    /// The initial value of a flag: the analytics, helpdesk and development groups open, everything else
    /// closed.
    static bool initialValue(Flag flag);

    // The live queries, in store order unless said otherwise.
    const store::LiveQuery<Site>& sites() const
    {
        return m_sites;
    }
    const store::LiveQuery<DevSite>& chantiers() const
    {
        return m_chantiers;
    }
    const store::LiveQuery<DevDomaine>& fichesDomaines() const
    {
        return m_fichesDomaines;
    }
    /// Entries whose stored kind is 7 (social network), whatever their other fields.
    const store::LiveQuery<Credential>& comptesSociaux() const
    {
        return m_comptesSociaux;
    }
    /// Entries whose stored kind is 2 (e-mail).
    const store::LiveQuery<Credential>& fichesEmail() const
    {
        return m_fichesEmail;
    }
    /// Entries whose stored kind is 8 (client mock-up), by label.
    const store::LiveQuery<Credential>& maquettes() const
    {
        return m_maquettes;
    }
    /// Providers by `ordre`.
    const store::LiveQuery<Fournisseur>& lesFournisseurs() const
    {
        return m_lesFournisseurs;
    }
    const store::LiveQuery<DomaineGere>& domainesGeres() const
    {
        return m_domainesGeres;
    }

    /// The selected page; empty shows the dashboard without highlighting its row.
    const std::optional<SidebarItem>& selection() const
    {
        return m_selection;
    }
    void setSelection(const std::optional<SidebarItem>& selection);

    bool flag(Flag flag) const
    {
        return m_flags[int(flag)];
    }
    void setFlag(Flag flag, bool value);

    /// The e-mail entry whose removal is being asked; non-null presents the removal dialog.
    Credential* adresseASupprimer() const
    {
        return m_adresseASupprimer;
    }
    void setAdresseASupprimer(Credential* entree);

    /// The text of the last failed deletion at a host; present shows the error alert.
    const std::optional<QString>& erreurSuppressionBoite() const
    {
        return m_erreurSuppressionBoite;
    }
    void setErreurSuppressionBoite(const std::optional<QString>& erreur);

    Colonnes colonnes() const
    {
        return m_colonnes;
    }
    void setColonnes(Colonnes colonnes);

    store::ModelContext& contexte() const
    {
        return m_contexte;
    }
    MailboxStore& boites() const
    {
        return m_boites;
    }

Q_SIGNALS:
    void selectionChanged();
    void flagChanged(SplitRootState::Flag flag, bool value);
    void adresseASupprimerChanged();
    void erreurSuppressionBoiteChanged();
    void colonnesChanged();

private:
    store::ModelContext& m_contexte;
    MailboxStore& m_boites;
    store::LiveQuery<Site> m_sites;
    store::LiveQuery<DevSite> m_chantiers;
    store::LiveQuery<DevDomaine> m_fichesDomaines;
    store::LiveQuery<Credential> m_comptesSociaux;
    store::LiveQuery<Credential> m_fichesEmail;
    store::LiveQuery<Credential> m_maquettes;
    store::LiveQuery<Fournisseur> m_lesFournisseurs;
    store::LiveQuery<DomaineGere> m_domainesGeres;
    std::optional<SidebarItem> m_selection = SidebarItem::section(AppSection::dashboard);
    bool m_flags[flagCount];
    Credential* m_adresseASupprimer = nullptr;
    std::optional<QString> m_erreurSuppressionBoite;
    Colonnes m_colonnes = Colonnes::toutes;
};
