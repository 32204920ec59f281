// The sections of the credential editor that hold what opens a service: the accounts of a database and the
// databases of a login, the Google key with its redirect addresses, and the identifiers of every kind with
// the notice of the last copy.

#include "model/AppSettings.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "vault/editor/ChoixSymboles.h"
#include "vault/editor/CredentialEditContent.h"
#include "vault/editor/CredentialEditView.h"
#include "vault/editor/LienEditeur.h"
#include "vault/editor/ListeLignes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>

namespace
{
// Side of the square symbols in these sections; the label around each symbol is fixed at 20 by 20
// (16 + 4), so the symbol sits centred with 2 on each side.
constexpr int clesSymbole = 16;

// A label drawn in a theme colour, used for database names and the copy notice.
QLabel* clesLibelle(const QString& texte, const ThemeColor& couleur, QWidget* parent)
{
    auto* label = new QLabel(texte, parent);
    // Plain text keeps a name from the store that contains angle brackets or entities from being
    // read as rich text.
    label->setTextFormat(Qt::PlainText); // names come from the store
    themed::setTextColour(*label, couleur);
    return label;
}

// A square label holding one named symbol in `couleur`, sized from clesSymbole so every row's icon
// column has the same width.
QLabel* clesSymboleLabel(const QString& symbole, const ThemeColor& couleur, QWidget* parent)
{
    auto* label = new QLabel(parent);
    themed::setSymbol(*label, symbole, couleur, clesSymbole);
    label->setFixedSize(clesSymbole + 4, clesSymbole + 4);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

// Builds two cards for a database entry, the accounts that open it and the databases a login
// opens, and returns at once for any other kind. Both cards are always built here; which of them
// takes room is left to each section's condition, and their content is kept current through the
// updates registered with surRafraichissement().
void CredentialEditView::construireComptesBase()
{
    if (m_etat->kind() != CredentialKind::database) {
        return;
    }
    // The language is read once, so the texts built here stay in the language in force when the
    // sheet was built.
    const Language language = AppSettings::shared().language();

    // 8. The accounts that open the database, line by line, with the logins the vault knows in a menu.
    QVBoxLayout* lignes = carte(SectionEditeur::lignesCompte,
                                pick(language,
                                     QStringLiteral("Comptes ayant accès"),
                                     QStringLiteral("Accounts with access"),
                                     QStringLiteral("Cuentas con acceso"),
                                     QStringLiteral("Konten mit Zugriff")));
    // The editable list works on the state's lignesCompte: the four strings are the placeholder of
    // a line, the remove and add labels and an empty title, and the lambda is asked for the logins
    // the vault knows whenever it needs them, so the menu follows the state rather than a copy.
    auto* comptes = new ListeLignes(*this,
                                    &CredentialEditState::lignesCompte,
                                    {QStringLiteral("user_db"),
                                     pick(language,
                                          QStringLiteral("Retirer ce compte"),
                                          QStringLiteral("Remove this account"),
                                          QStringLiteral("Quitar esta cuenta"),
                                          QStringLiteral("Konto entfernen")),
                                     pick(language,
                                          QStringLiteral("Ajouter un compte"),
                                          QStringLiteral("Add an account"),
                                          QStringLiteral("Añadir una cuenta"),
                                          QStringLiteral("Konto hinzufügen")),
                                     QString()},
                                    [this] { return m_etat->comptesConnus(); });
    // The object name lets the sheet's style sheet and tests find this list.
    comptes->setObjectName(QStringLiteral("comptesLignes"));
    lignes->addWidget(comptes);
    pied(SectionEditeur::lignesCompte,
         pick(language,
              QStringLiteral("Chez un hébergeur mutualisé, plusieurs comptes MySQL peuvent ouvrir la même base. "
                             "Ajoutez-en autant que nécessaire : chacun apparaîtra sous le nom de la base, et la fiche "
                             "du compte listera en retour les bases qu'il ouvre."),
              QStringLiteral("On shared hosting, several MySQL accounts may open the same database. Add as many as "
                             "needed: each one appears under the database name, and the account's own entry lists, in "
                             "return, the databases it opens."),
              QStringLiteral("En un alojamiento compartido, varias cuentas MySQL pueden abrir la misma base. Añada "
                             "tantas como haga falta: cada una aparecerá bajo el nombre de la base, y la ficha de la "
                             "cuenta enumerará a su vez las bases que abre."),
              QStringLiteral("Beim geteilten Hosting können mehrere MySQL-Konten dieselbe Datenbank öffnen. Fügen Sie "
                             "so viele hinzu, wie nötig: Jedes erscheint unter dem Datenbanknamen, und der Eintrag des "
                             "Kontos listet umgekehrt die Datenbanken auf, die es öffnet.")));
    // Without this the list would keep showing the lines it was built with after the state
    // changes.
    surRafraichissement([comptes] { comptes->rafraichir(); });

    // 9. The databases this login opens, read only.
    QVBoxLayout* bases = carte(SectionEditeur::basesDuCompte,
                               pick(language,
                                    QStringLiteral("Bases ouvertes par ce compte"),
                                    QStringLiteral("Databases this account opens"),
                                    QStringLiteral("Bases que abre esta cuenta"),
                                    QStringLiteral("Datenbanken, die dieses Konto öffnet")));
    // Created without a parent; addWidget() below puts it inside the card, which then owns it.
    auto* liste = new QWidget;
    liste->setObjectName(QStringLiteral("basesListe"));
    auto* rangees = new QVBoxLayout(liste);
    rangees->setContentsMargins(0, 0, 0, 0);
    rangees->setSpacing(8);
    bases->addWidget(liste);
    // The names last drawn, shared by every copy of the lambda so they survive from one redraw to
    // the next.
    auto montrees = std::make_shared<QStringList>();
    // Rebuilds the read-only rows only when the list of databases changed: if ["a", "b"] is shown
    // and basesDeCeCompte() again gives ["a", "b"], nothing is touched; if it gives ["a"], both
    // rows are deleted and one is built.
    surRafraichissement([this, liste, rangees, montrees] {
        // Working out basesDeCeCompte() is skipped unless the entry is a database login, and
        // montrees is left as it was, so the rows are rebuilt at the first redraw after the entry
        // becomes one.
        if (m_etat->kind() != CredentialKind::database || m_etat->dbEntryType != DBEntryType::identifiant) {
            return; // not shown: the list is not worked out
        }
        const QStringList noms = m_etat->basesDeCeCompte();
        if (noms == *montrees) {
            return;
        }
        *montrees = noms;
        // takeAt(0) returns null once the layout is empty, which ends the loop; each row widget is
        // deleted along with its layout item, and deleting a null widget does nothing.
        while (QLayoutItem* item = rangees->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const QString& nom : noms) {
            // Each row is a child of the list widget, so it goes when the list or the loop above
            // deletes it.
            auto* rangee = new QWidget(liste);
            rangee->setObjectName(QStringLiteral("baseRow"));
            rangee->setAccessibleName(nom);
            auto* disposition = new QHBoxLayout(rangee);
            disposition->setContentsMargins(0, 0, 0, 0);
            disposition->setSpacing(8);
            disposition->addWidget(clesSymboleLabel(QStringLiteral("cylinder.split.1x2.fill"), Theme::text(), rangee));
            disposition->addWidget(clesLibelle(nom, Theme::text(), rangee), 1);
            rangees->addWidget(rangee);
        }
    });
}

// Builds the Google key card and the card of redirect addresses, and returns at once for any other
// kind. Both pickers are filled in the order of their allCases arrays, so a picker index and a
// position in that array mean the same thing in the handlers and in the redraw below.
void CredentialEditView::construireGoogle()
{
    if (m_etat->kind() != CredentialKind::google) {
        return;
    }
    const Language language = AppSettings::shared().language();

    // 10. The Google key: its type, the application type of an OAuth client, the project and the console.
    QVBoxLayout* lignes = carte(SectionEditeur::cleGoogle);
    // ChoixSymboles is used as a QComboBox, as the connections below show; each key type gets its
    // label in the current language and its symbol.
    auto* types = new ChoixSymboles(this);
    types->setObjectName(QStringLiteral("typeClePicker"));
    for (const GoogleKeyType type : googleKeyType::allCases) {
        types->ajouter(googleKeyType::label(type).in(language), googleKeyType::symbol(type), Theme::text());
    }
    lignes->addWidget(rangee(pick(language,
                                  QStringLiteral("Type de clé"),
                                  QStringLiteral("Key type"),
                                  QStringLiteral("Tipo de clave"),
                                  QStringLiteral("Schlüsseltyp")),
                             types));
    // The application types get a label only, with no symbol.
    auto* applications = new ChoixSymboles(this);
    applications->setObjectName(QStringLiteral("typeApplicationPicker"));
    for (const OAuthClientType type : oauthClientType::allCases) {
        applications->ajouter(oauthClientType::label(type).in(language));
    }
    // Kept in a variable because the redraw shows this row only for an OAuth client.
    QWidget* rangeeApplication = rangee(pick(language,
                                             QStringLiteral("Type d'application"),
                                             QStringLiteral("Application type"),
                                             QStringLiteral("Tipo de aplicación"),
                                             QStringLiteral("Anwendungstyp")),
                                        applications);
    lignes->addWidget(rangeeApplication);
    // A copyable field bound to googleProject; typing into it edits the state, and the redraw then
    // rebuilds the console link from the new value.
    QWidget* projet = champCopiable(pick(language,
                                         QStringLiteral("Projet Google (identifiant)"),
                                         QStringLiteral("Google project (ID)"),
                                         QStringLiteral("Proyecto de Google (ID)"),
                                         QStringLiteral("Google-Projekt (ID)")),
                                    &CredentialEditState::googleProject);
    projet->setObjectName(QStringLiteral("projetRow"));
    lignes->addWidget(projet);
    auto* console = new LienEditeur(this);
    console->setObjectName(QStringLiteral("consoleLink"));
    lignes->addWidget(console, 0, Qt::AlignLeft);
    QLabel* explication = pied(
        SectionEditeur::cleGoogle,
        pick(language,
             QStringLiteral("L'identifiant du projet Cloud, par exemple « my-project-123456 ». Renseigné, le lien "
                            "ci-dessus ouvre la console directement sur ce projet ; sinon Google affiche le dernier "
                            "projet consulté."),
             QStringLiteral("The Cloud project ID, for example “my-project-123456”. Once set, the link above opens the "
                            "console straight on that project; otherwise Google shows the last project you visited."),
             QStringLiteral("El ID del proyecto de Cloud, por ejemplo «my-project-123456». Si se indica, el enlace de "
                            "arriba abre la consola directamente en ese proyecto; si no, Google muestra el último "
                            "proyecto consultado."),
             QStringLiteral("Die Cloud-Projekt-ID, zum Beispiel „my-project-123456“. Ist sie gesetzt, öffnet der Link "
                            "oben die Konsole direkt in diesem Projekt; sonst zeigt Google das zuletzt besuchte "
                            "Projekt.")));
    // A combo box reports index -1 when it has no current item; the bounds check ignores that and
    // any index outside allCases, so the state is only given a listed type.
    connect(types, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < int(googleKeyType::allCases.size())) {
            m_etat->googleType = googleKeyType::allCases[size_t(index)];
            modifie();
        }
    });
    // The same mapping for the application type: index n becomes oauthClientType::allCases[n].
    connect(applications, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < int(oauthClientType::allCases.size())) {
            m_etat->oauthType = oauthClientType::allCases[size_t(index)];
            modifie();
        }
    });
    // Brings the card in line with the state: selects both pickers at the position of the state's
    // values in allCases, then shows or hides the dependent rows and rebuilds the console link.
    surRafraichissement([this, types, applications, rangeeApplication, projet, console, explication, language] {
        const GoogleKeyType type = m_etat->googleType;
        const auto trouve = std::find(googleKeyType::allCases.begin(), googleKeyType::allCases.end(), type);
        types->choisir(int(trouve - googleKeyType::allCases.begin()));
        const auto application =
            std::find(oauthClientType::allCases.begin(), oauthClientType::allCases.end(), m_etat->oauthType);
        applications->choisir(int(application - oauthClientType::allCases.begin()));
        // The application type only means something for an OAuth client, so its row is hidden for
        // every other key type.
        rangeeApplication->setVisible(type == GoogleKeyType::oauth);
        // The project field and its explanation use the same test, so the explanation never shows
        // without the field it explains.
        projet->setVisible(editeurContenu::projetGoogleMontre(type));
        explication->setVisible(editeurContenu::projetGoogleMontre(type));
        // The link depends on both the key type and the project typed so far, which is why it is
        // rebuilt at every redraw rather than once.
        console->setLien(editeurContenu::lienConsoleGoogle(type, m_etat->googleProject, language));
    });

    // 11. The authorised redirect addresses of an OAuth client, line by line.
    const QString titre = editeurContenu::titreRedirections(language);
    QVBoxLayout* uris = carte(SectionEditeur::redirections, titre);
    // A list over the state's lignesURI, with a URL placeholder; the empty last argument gives it
    // nothing to offer in a menu, unlike the account list above.
    auto* lignesURI = new ListeLignes(*this,
                                      &CredentialEditState::lignesURI,
                                      {QStringLiteral("https://\u2026"),
                                       pick(language,
                                            QStringLiteral("Retirer cet URI"),
                                            QStringLiteral("Remove this URI"),
                                            QStringLiteral("Quitar este URI"),
                                            QStringLiteral("Diesen URI entfernen")),
                                       pick(language,
                                            QStringLiteral("Ajouter un URI"),
                                            QStringLiteral("Add a URI"),
                                            QStringLiteral("Añadir un URI"),
                                            QStringLiteral("URI hinzufügen")),
                                       titre},
                                      {});
    lignesURI->setObjectName(QStringLiteral("urisLignes"));
    uris->addWidget(lignesURI);
    pied(SectionEditeur::redirections,
         pick(language,
              QStringLiteral("Un URI par ligne. Une même clé sert souvent plusieurs sites : gardez ici la liste exacte "
                             "déclarée dans la console Google, sans quoi la connexion échoue avec « "
                             "redirect_uri_mismatch »."),
              QStringLiteral("One URI per line. A single key often serves several sites: keep here the exact list "
                             "declared in the Google console, otherwise sign-in fails with “redirect_uri_mismatch”."),
              QStringLiteral("Un URI por línea. Una misma clave sirve a menudo varios sitios: mantenga aquí la lista "
                             "exacta declarada en la consola de Google, de lo contrario la conexión falla con "
                             "«redirect_uri_mismatch»."),
              QStringLiteral("Ein URI pro Zeile. Ein Schlüssel dient oft mehreren Websites: Halten Sie hier genau die "
                             "in der Google-Konsole hinterlegte Liste fest, sonst schlägt die Anmeldung mit "
                             "„redirect_uri_mismatch“ fehl.")));
    // Keeps the lines of addresses in step with the state after each change.
    surRafraichissement([lignesURI] { lignesURI->rafraichir(); });
}

// Builds every identifier row the kind may ever need, once, and lets each redraw show only the
// rows that editeurContenu::rangeesIdentifiants() lists for the state at that moment; this way a
// change of database type or of the stored password only hides and shows rows, and fields keep
// their widgets. It also adds the notice of the last copy under the card.
void CredentialEditView::construireIdentifiants()
{
    using editeurContenu::ChampIdentifiant;
    const Language language = AppSettings::shared().language();
    const CredentialKind kind = m_etat->kind();
    QVBoxLayout* lignes = carte(SectionEditeur::identifiants);

    // Every row the kind can show, whatever the database type and the stored password: the state decides
    // which are visible at each redraw.
    QList<ChampIdentifiant> possibles;
    // Rows are gathered for every database type and both values of the stored-password flag, so
    // that any combination the state can reach finds its row already built.
    for (const DBEntryType type : dbEntryType::allCases) {
        for (const bool stocke : {false, true}) {
            const auto rangees =
                editeurContenu::rangeesIdentifiants(kind, type, stocke, QStringLiteral("https://m.invalid"), language);
            for (const editeurContenu::RangeeIdentifiant& r : rangees) {
                // The same field comes back for many combinations; it is kept once so only one
                // widget is built for it.
                if (!possibles.contains(r.champ)) {
                    possibles.append(r.champ);
                }
            }
        }
    }
    // Sorting by the enum's order fixes the order of rows on screen, whatever order the
    // combinations produced them in.
    std::sort(possibles.begin(), possibles.end());

    // Field to row, shared with the redraw lambda, which uses it to show or hide each row.
    auto construites = std::make_shared<std::map<ChampIdentifiant, QWidget*>>();
    // Stays null when the kind never offers the mockup link; the redraw checks for that before
    // using it.
    LienEditeur* maquette = nullptr;
    for (const ChampIdentifiant champ : possibles) {
        const QString titre = editeurContenu::titreIdentifiant(champ, kind, language);
        QWidget* rangeeChamp = nullptr;
        switch (champ) {
        case ChampIdentifiant::partenaire:
            rangeeChamp = champCopiable(titre, &CredentialEditState::partner);
            break;
        case ChampIdentifiant::identifiant:
            rangeeChamp = champCopiable(titre, &CredentialEditState::username);
            break;
        case ChampIdentifiant::nomBase:
            rangeeChamp = champCopiable(titre, &CredentialEditState::databaseName);
            break;
        case ChampIdentifiant::clePublique:
        // The public key and the tracking code both edit the state's publicKey, each on 1 to 4
        // growing lines.
        case ChampIdentifiant::codeSuivi:
            rangeeChamp = champCopiable(titre, &CredentialEditState::publicKey, Qt::Vertical);
            break;
        case ChampIdentifiant::clePrivee:
            // The private key and the password go through champSecret(), so they are masked and
            // share one eye.
            rangeeChamp = champSecret(titre, &CredentialEditState::privateKey);
            break;
        case ChampIdentifiant::motDePasse:
            rangeeChamp = champSecret(titre, &CredentialEditState::password);
            break;
        case ChampIdentifiant::adresse:
            rangeeChamp = champCopiable(titre, &CredentialEditState::hostText);
            break;
        // The mockup link is a bare link, not a titled row; it is built here and filled in by the
        // redraw.
        case ChampIdentifiant::lienMaquette:
            maquette = new LienEditeur(this);
            maquette->setObjectName(QStringLiteral("maquetteLink"));
            rangeeChamp = maquette;
            break;
        // The port is an editable text field in a titled row, without the copy button the other
        // text rows have.
        case ChampIdentifiant::port: {
            QLineEdit* port = champTexte(titre, &CredentialEditState::portText);
            port->setObjectName(QStringLiteral("portField"));
            rangeeChamp = rangee(titre, port);
            break;
        }
        }
        // The link keeps its own name; every other row gets the same object name, and the title
        // given as its accessible name below tells them apart.
        rangeeChamp->setObjectName(champ == ChampIdentifiant::lienMaquette ? QStringLiteral("maquetteLink")
                                                                           : QStringLiteral("identifiantRow"));
        rangeeChamp->setAccessibleName(titre);
        // The link is aligned left so it keeps its own width instead of stretching across the
        // card.
        lignes->addWidget(rangeeChamp, 0, champ == ChampIdentifiant::lienMaquette ? Qt::AlignLeft : Qt::Alignment());
        (*construites)[champ] = rangeeChamp;
    }

    // 6. The notice of the last copy, in the footer.
    QWidget* conteneur = section(SectionEditeur::identifiants);
    auto* notice = new QWidget(conteneur);
    notice->setObjectName(QStringLiteral("copieNotice"));
    auto* ligneNotice = new QHBoxLayout(notice);
    ligneNotice->setContentsMargins(0, 0, 0, 0);
    ligneNotice->setSpacing(6);
    // The checkmark and the text both use the theme's ok colour.
    ligneNotice->addWidget(clesSymboleLabel(QStringLiteral("checkmark.circle.fill"), Theme::ok(), notice));
    QLabel* texteNotice = clesLibelle(QString(), Theme::ok(), notice);
    texteNotice->setObjectName(QStringLiteral("copieNoticeLabel"));
    texteNotice->setFont(textstyle::font(TextStyle::caption));
    ligneNotice->addWidget(texteNotice, 1);
    conteneur->layout()->addWidget(notice);

    // Works out the shown rows again from the state, this time with the actual host text, and
    // hides every built row the state does not list.
    surRafraichissement([this, construites, maquette, notice, texteNotice, language] {
        QList<ChampIdentifiant> montres;
        for (const editeurContenu::RangeeIdentifiant& r : editeurContenu::rangeesIdentifiants(m_etat->kind(),
                                                                                              m_etat->dbEntryType,
                                                                                              m_etat->motDePasseStocke,
                                                                                              m_etat->hostText,
                                                                                              language)) {
            montres.append(r.champ);
        }
        for (const auto& [champ, widget] : *construites) {
            // The link row is left out of this show-and-hide; only its link is set, below.
            if (champ != ChampIdentifiant::lienMaquette) {
                widget->setVisible(montres.contains(champ));
            }
        }
        if (maquette) {
            // The mockup link is rebuilt from the host text, so it follows what is typed in the
            // address field.
            maquette->setLien(editeurContenu::lienMaquette(m_etat->hostText, language));
        }
        // The notice shows only while noticeCopie() gives a text for the state's last copy, and is
        // hidden whenever that text is empty.
        const QString texte = editeurContenu::noticeCopie(m_etat->copie, language);
        texteNotice->setText(texte);
        notice->setVisible(!texte.isEmpty());
    });
}
