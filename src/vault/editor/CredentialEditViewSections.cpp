// The sections of the credential editor that name and place the entry: its name with its linked site or
// brand, the access type and the account of a site access, the provider of an AI key, the network of a
// social account and the type of a database entry.

#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/ui/theme/Theme.h"
#include "vault/editor/ChoixSymboles.h"
#include "vault/editor/CredentialEditContent.h"
#include "vault/editor/CredentialEditView.h"
#include "vault/editor/LienEditeur.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace
{
// The date and the hours and minutes, in the order of the language's locale.
QString sectionsFormatDate(Language language)
{
    // The locale comes from the language's raw value, so the date part follows that language's own
    // short date convention.
    const QLocale locale(language::rawValue(language));
    // Hours and minutes are appended as HH:mm, a 24-hour clock, whatever the locale. A locale
    // whose short format were d/M/yy would give the display format d/M/yy HH:mm.
    return locale.dateFormat(QLocale::ShortFormat) + QStringLiteral(" HH:mm");
}
} // namespace

// Builds the name card: a text field bound to label, then the picker that links the entry. Both
// pickers keep a list of options shared by their change handler and their refresh closure, so a
// row index chosen by the user maps back to the options the combo was last filled with.
void CredentialEditView::construireNom()
{
    // Read once and captured by value in the refresh closures, so options rebuilt later still use
    // the language read when the card was built.
    const Language language = AppSettings::shared().language();
    const CredentialKind kind = m_etat->kind();
    QVBoxLayout* lignes = carte(SectionEditeur::nom);
    const QString nom =
        pick(language, QStringLiteral("Nom"), QStringLiteral("Name"), QStringLiteral("Nombre"), QStringLiteral("Name"));
    // The field is tied to the state's label member through the pointer to member, and the same
    // translated word labels its row.
    QLineEdit* champNom = champTexte(nom, &CredentialEditState::label);
    champNom->setObjectName(QStringLiteral("nomField"));
    lignes->addWidget(rangee(nom, champNom));

    // Which picker follows the name depends on the kind: social entries get a brand picker, google
    // entries get none, and every other kind gets a linked-site picker.
    if (kind == CredentialKind::social) {
        // A brand loaded from the entry that no site gives any more stays as it is, shown but not offered.
        auto* marques = new ChoixSymboles(this);
        marques->setObjectName(QStringLiteral("marquePicker"));
        lignes->addWidget(rangee(pick(language,
                                      QStringLiteral("Marque"),
                                      QStringLiteral("Brand"),
                                      QStringLiteral("Marca"),
                                      QStringLiteral("Marke")),
                                 marques));
        // Held by shared_ptr because both lambdas below outlive this call and must see the same
        // list: the refresh closure replaces its contents and the change handler reads them. It
        // starts empty, so the first refresh that yields any option fills the combo.
        const auto options = std::make_shared<QList<editeurContenu::OptionMarque>>();
        // A user choice copies the chosen option's value into marque. Index -1, which a QComboBox
        // reports with no current item, fails the range check, so a brand matching no option is
        // not overwritten.
        connect(marques, &QComboBox::currentIndexChanged, this, [this, options](int index) {
            if (index >= 0 && index < options->size()) {
                m_etat->marque = options->at(index).valeur;
                modifie();
            }
        });
        // Each refresh recomputes the brand options from the site list's results in the captured
        // language. It rebuilds the combo only when that list changed, so an unchanged combo keeps
        // its rows.
        surRafraichissement([this, marques, options, language] {
            const QList<editeurContenu::OptionMarque> nouvelles =
                editeurContenu::optionsMarque(m_etat->sites().results(), language);
            // QList equality compares element by element, so a change in order alone also triggers
            // a rebuild.
            if (nouvelles != *options) {
                *options = nouvelles;
                const QSignalBlocker bloque(marques); // a first option added selects itself: not a choice
                marques->vider();
                for (const editeurContenu::OptionMarque& option : nouvelles) {
                    marques->ajouter(option.texte);
                }
            }
            // Finds the option whose value equals the state's brand. The loop does not stop at a
            // match, so with duplicate values the last one wins; choisie stays -1 when no option
            // carries the brand.
            int choisie = -1;
            for (qsizetype i = 0; i < options->size(); ++i) {
                if (options->at(i).valeur == m_etat->marque) {
                    choisie = int(i);
                }
            }
            // A QComboBox shows its placeholder text while no item is current, so a brand that no
            // option carries is still displayed through it.
            marques->setPlaceholderText(m_etat->marque);
            // Called without a QSignalBlocker; any resulting change signal either carries -1,
            // which the handler ignores, or the index just matched, whose value the state already
            // holds.
            marques->choisir(choisie);
        });
    } else if (kind != CredentialKind::google) {
        auto* sites = new ChoixSymboles(this);
        sites->setObjectName(QStringLiteral("sitePicker"));
        lignes->addWidget(rangee(pick(language,
                                      QStringLiteral("Site lié"),
                                      QStringLiteral("Linked site"),
                                      QStringLiteral("Sitio vinculado"),
                                      QStringLiteral("Verknüpfte Website")),
                                 sites));
        // The same shared-options scheme as the brand picker, keyed on the site reference instead
        // of a brand value.
        const auto options = std::make_shared<QList<editeurContenu::OptionSite>>();
        connect(sites, &QComboBox::currentIndexChanged, this, [this, options](int index) {
            if (index >= 0 && index < options->size()) {
                // Stores the chosen option's site reference; as with brands, -1 is rejected, so a
                // siteRef matching no option keeps its value.
                m_etat->siteRef = options->at(index).site;
                modifie();
            }
        });
        // Unlike the brand picker, no placeholder is set here for a siteRef that matches no
        // option.
        surRafraichissement([this, sites, options, language] {
            const QList<editeurContenu::OptionSite> nouvelles =
                editeurContenu::optionsSite(m_etat->sites().results(), language);
            if (nouvelles != *options) {
                *options = nouvelles;
                const QSignalBlocker bloque(sites); // a first option added selects itself: not a choice
                sites->vider();
                for (const editeurContenu::OptionSite& option : nouvelles) {
                    sites->ajouter(option.texte);
                }
            }
            int choisie = -1;
            for (qsizetype i = 0; i < options->size(); ++i) {
                // The whole site reference is compared, and as with brands the last match wins.
                if (options->at(i).site == m_etat->siteRef) {
                    choisie = int(i);
                }
            }
            sites->choisir(choisie);
        });
    }
}

void CredentialEditView::construireCompteSite()
{
    // Only site access entries get these two cards: the access type picker and the account card
    // with its join date.
    if (m_etat->kind() != CredentialKind::siteAccess) {
        return;
    }
    const Language language = AppSettings::shared().language();

    // 3. The access type: the seven roles in their declared order.
    auto* roles = new ChoixSymboles(this);
    roles->setObjectName(QStringLiteral("accesPicker"));
    // Row i of the combo is allCases[i]; the change handler and the refresh both rely on this
    // one-to-one order.
    for (const AccessRole role : accessRole::allCases) {
        roles->ajouter(accessRole::label(role).in(language));
    }
    carte(SectionEditeur::typeAcces)
        ->addWidget(rangee(pick(language,
                                QStringLiteral("Type d'accès"),
                                QStringLiteral("Access type"),
                                QStringLiteral("Tipo de acceso"),
                                QStringLiteral("Zugriffstyp")),
                           roles));
    connect(roles, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The range check drops -1, and any row beyond allCases, before indexing the array.
        if (index >= 0 && index < int(accessRole::allCases.size())) {
            m_etat->accessRole = accessRole::allCases[size_t(index)];
            modifie();
        }
    });
    surRafraichissement([this, roles] {
        // Maps the stored role back to its row by its position in allCases: for example, the third
        // role in allCases selects row 2.
        const auto trouve = std::find(accessRole::allCases.begin(), accessRole::allCases.end(), m_etat->accessRole);
        roles->choisir(int(trouve - accessRole::allCases.begin()));
    });

    // 4. The account on the site.
    QVBoxLayout* lignes = carte(SectionEditeur::compteSite,
                                pick(language,
                                     QStringLiteral("Compte sur le site"),
                                     QStringLiteral("Account on the site"),
                                     QStringLiteral("Cuenta en el sitio"),
                                     QStringLiteral("Konto auf der Website")));
    // champCopiable ties this field to displayName through the pointer to member; the email,
    // groups and ID fields below are bound the same way.
    lignes->addWidget(champCopiable(pick(language,
                                         QStringLiteral("Nom affiché"),
                                         QStringLiteral("Display name"),
                                         QStringLiteral("Nombre visible"),
                                         QStringLiteral("Anzeigename")),
                                    &CredentialEditState::displayName));
    lignes->addWidget(champCopiable(pick(language,
                                         QStringLiteral("E-mail du compte"),
                                         QStringLiteral("Account email"),
                                         QStringLiteral("Correo de la cuenta"),
                                         QStringLiteral("E-Mail des Kontos")),
                                    &CredentialEditState::accountEmail));
    lignes->addWidget(champCopiable(pick(language,
                                         QStringLiteral("Groupes"),
                                         QStringLiteral("Groups"),
                                         QStringLiteral("Grupos"),
                                         QStringLiteral("Gruppen")),
                                    &CredentialEditState::accountGroups));
    lignes->addWidget(champCopiable(pick(language,
                                         QStringLiteral("ID sur le site"),
                                         QStringLiteral("ID on the site"),
                                         QStringLiteral("ID en el sitio"),
                                         QStringLiteral("ID auf der Website")),
                                    &CredentialEditState::accountID));

    // joinedKnown only decides whether the date row shows; the date itself is kept apart in
    // joinedAt.
    auto* connue = new QCheckBox(pick(language,
                                      QStringLiteral("Date d'inscription connue"),
                                      QStringLiteral("Join date known"),
                                      QStringLiteral("Fecha de registro conocida"),
                                      QStringLiteral("Beitrittsdatum bekannt")));
    connue->setObjectName(QStringLiteral("dateConnueSwitch"));
    lignes->addWidget(connue);
    auto* date = new QDateTimeEdit;
    date->setObjectName(QStringLiteral("inscritLePicker"));
    // The calendar popup lets the date be picked from a month view, while the display format adds
    // hours and minutes after the locale's short date.
    date->setCalendarPopup(true);
    date->setDisplayFormat(sectionsFormatDate(language));
    // Hidden with the switch off, the picker keeps its date: the state is not cleared.
    QWidget* rangeeDate = rangee(pick(language,
                                      QStringLiteral("Inscrit le"),
                                      QStringLiteral("Joined"),
                                      QStringLiteral("Registrado el"),
                                      QStringLiteral("Beigetreten am")),
                                 date);
    lignes->addWidget(rangeeDate);
    connect(connue, &QCheckBox::toggled, this, [this](bool on) {
        m_etat->joinedKnown = on;
        modifie();
    });
    // The editor's value is stored as it comes, in local time. The refresh compares it against the
    // state converted to local time, so a value just stored is not found different and is not set
    // back.
    connect(date, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& choisie) {
        m_etat->joinedAt = choisie;
        modifie();
    });
    // The refresh pushes the state into the widgets under signal blockers, so these writes do not
    // come back through the handlers as user edits that call modifie.
    surRafraichissement([this, connue, date, rangeeDate] {
        if (connue->isChecked() != m_etat->joinedKnown) {
            const QSignalBlocker bloque(connue);
            connue->setChecked(m_etat->joinedKnown);
        }
        // joinedAt may carry any time spec; it is shown converted to local time, so an entry
        // stored in UTC appears at the local clock time.
        const QDateTime locale = m_etat->joinedAt.toLocalTime();
        if (date->dateTime() != locale) {
            const QSignalBlocker bloque(date);
            date->setDateTime(locale);
        }
        // Set from joinedKnown on every refresh, which also covers the state first loaded from the
        // entry.
        rangeeDate->setVisible(m_etat->joinedKnown);
    });
}

void CredentialEditView::construireIA()
{
    // For AI key entries: a provider picker showing each provider's symbol, and a link that
    // lienClesIA builds from the provider. Both are kept in step with aiProvider on refresh.
    if (m_etat->kind() != CredentialKind::ai) {
        return;
    }
    const Language language = AppSettings::shared().language();
    QVBoxLayout* lignes = carte(SectionEditeur::fournisseurIA);
    auto* fournisseurs = new ChoixSymboles(this);
    fournisseurs->setObjectName(QStringLiteral("fournisseurPicker"));
    for (const AIProvider fournisseur : aiProvider::allCases) {
        fournisseurs->ajouter(aiProvider::label(fournisseur).in(language),
                              aiProvider::symbol(fournisseur),
                              Theme::text());
    }
    lignes->addWidget(rangee(pick(language,
                                  QStringLiteral("Fournisseur"),
                                  QStringLiteral("Provider"),
                                  QStringLiteral("Proveedor"),
                                  QStringLiteral("Anbieter")),
                             fournisseurs));
    // setLien hides the button whenever lienClesIA returns no link for the provider.
    auto* lien = new LienEditeur(this);
    lien->setObjectName(QStringLiteral("clesIALink"));
    lignes->addWidget(lien, 0, Qt::AlignLeft);
    connect(fournisseurs, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < int(aiProvider::allCases.size())) {
            m_etat->aiProvider = aiProvider::allCases[size_t(index)];
            modifie();
        }
    });
    surRafraichissement([this, fournisseurs, lien, language] {
        const auto trouve = std::find(aiProvider::allCases.begin(), aiProvider::allCases.end(), m_etat->aiProvider);
        fournisseurs->choisir(int(trouve - aiProvider::allCases.begin()));
        // Recomputed on each refresh, so the link follows a newly chosen provider.
        lien->setLien(editeurContenu::lienClesIA(m_etat->aiProvider, language));
    });
}

void CredentialEditView::construireSocial()
{
    // For social entries: the network picker, two address fields each with a link under it, a
    // settings link for the network and an explanatory footer.
    if (m_etat->kind() != CredentialKind::social) {
        return;
    }
    const Language language = AppSettings::shared().language();
    QVBoxLayout* lignes = carte(SectionEditeur::reseauSocial);
    auto* reseaux = new ChoixSymboles(this);
    reseaux->setObjectName(QStringLiteral("reseauPicker"));
    for (const SocialNetwork reseau : socialNetwork::allCases) {
        reseaux->ajouter(socialNetwork::nom(reseau, language),
                         socialNetwork::symbol(reseau),
                         socialNetwork::teinte(reseau));
    }
    lignes->addWidget(rangee(pick(language,
                                  QStringLiteral("Réseau"),
                                  QStringLiteral("Network"),
                                  QStringLiteral("Red"),
                                  QStringLiteral("Netzwerk")),
                             reseaux));
    lignes->addWidget(champCopiable(pick(language,
                                         QStringLiteral("Adresse publique du profil"),
                                         QStringLiteral("Public profile address"),
                                         QStringLiteral("Dirección pública del perfil"),
                                         QStringLiteral("Öffentliche Profiladresse")),
                                    &CredentialEditState::hostText));
    // Derived from hostText on refresh; when lienProfil yields no link, the button hides and takes
    // no room.
    auto* profil = new LienEditeur(this);
    profil->setObjectName(QStringLiteral("profilLink"));
    lignes->addWidget(profil, 0, Qt::AlignLeft);
    lignes->addWidget(champCopiable(pick(language,
                                         QStringLiteral("Adresse de connexion"),
                                         QStringLiteral("Sign-in address"),
                                         QStringLiteral("Dirección de acceso"),
                                         QStringLiteral("Anmeldeadresse")),
                                    &CredentialEditState::loginURL));
    auto* connexion = new LienEditeur(this);
    connexion->setObjectName(QStringLiteral("connexionLink"));
    lignes->addWidget(connexion, 0, Qt::AlignLeft);
    auto* reglages = new LienEditeur(this);
    reglages->setObjectName(QStringLiteral("reglagesLink"));
    lignes->addWidget(reglages, 0, Qt::AlignLeft);
    // The footer text is fixed per language and is chosen once, when the card is built.
    pied(SectionEditeur::reseauSocial,
         pick(language,
              QStringLiteral("Un compte par marque et par réseau. La fiche garde l'adresse publique du profil, "
                             "l'adresse de connexion et le mot de passe, et ouvre d'un clic la page de réglages du "
                             "réseau — celle où l'on corrige vraiment un pseudo ou une page. Les comptes diffèrent "
                             "d'une marque à l'autre : ils se rangent donc par domaine."),
              QStringLiteral("One account per brand and per network. The entry keeps the public profile address, the "
                             "sign-in address and the password, and opens the network's settings page in one click — "
                             "the page where a handle or a page is actually fixed. Accounts differ from brand to "
                             "brand, hence the grouping by domain."),
              QStringLiteral("Una cuenta por marca y por red. La ficha guarda la dirección pública del perfil, la "
                             "dirección de acceso y la contraseña, y abre con un clic la página de ajustes de la red. "
                             "Las cuentas difieren de una marca a otra, de ahí la agrupación por dominio."),
              QStringLiteral("Ein Konto je Marke und Netzwerk. Der Eintrag hält die öffentliche Profiladresse, die "
                             "Anmeldeadresse und das Passwort bereit und öffnet mit einem Klick die Einstellungsseite "
                             "des Netzwerks. Die Konten unterscheiden sich je Marke, daher die Gruppierung nach "
                             "Domain.")));
    connect(reseaux, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < int(socialNetwork::allCases.size())) {
            m_etat->reseau = socialNetwork::allCases[size_t(index)];
            modifie();
        }
    });
    // All three links are rebuilt from the state on every refresh, so an edited address or a newly
    // chosen network shows in them at the next refresh.
    surRafraichissement([this, reseaux, profil, connexion, reglages, language] {
        const auto trouve = std::find(socialNetwork::allCases.begin(), socialNetwork::allCases.end(), m_etat->reseau);
        reseaux->choisir(int(trouve - socialNetwork::allCases.begin()));
        profil->setLien(editeurContenu::lienProfil(m_etat->hostText, language));
        connexion->setLien(editeurContenu::lienConnexion(m_etat->loginURL, language));
        reglages->setLien(editeurContenu::lienReglages(m_etat->reseau, language));
    });
}

void CredentialEditView::construireTypeBase()
{
    // Database entries only: a picker of entry types, each with its symbol in the text colour.
    if (m_etat->kind() != CredentialKind::database) {
        return;
    }
    const Language language = AppSettings::shared().language();
    auto* types = new ChoixSymboles(this);
    types->setObjectName(QStringLiteral("typeBasePicker"));
    for (const DBEntryType type : dbEntryType::allCases) {
        types->ajouter(dbEntryType::label(type).in(language), dbEntryType::symbol(type), Theme::text());
    }
    carte(SectionEditeur::typeBase)
        ->addWidget(rangee(pick(language,
                                QStringLiteral("Nature de la fiche"),
                                QStringLiteral("Entry type"),
                                QStringLiteral("Tipo de ficha"),
                                QStringLiteral("Art des Eintrags")),
                           types));
    // The chosen row is mapped through dbEntryType::allCases, and -1 is rejected as in the other
    // pickers.
    connect(types, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < int(dbEntryType::allCases.size())) {
            m_etat->dbEntryType = dbEntryType::allCases[size_t(index)];
            modifie();
        }
    });
    surRafraichissement([this, types] { types->choisir(m_etat->dbEntryType == DBEntryType::identifiant ? 1 : 0); });
}
