/*
 * A modal dialog that shows a CredentialEditState as a form. The constructor makes one container
 * per section in enumeration order; the builders fill them and register closures through
 * surRafraichissement, which run once at once and again on every rafraichir. A widget edit writes
 * its state field through a pointer to member and calls modifie, which refreshes every widget and
 * emits etatChange. The refresh writes values back with editeurPoser, which blocks signals, so no
 * edit loops. The entry is loaded on first show, and saving or deleting goes through the state
 * before accept closes the dialog. The appearance follows the settings or the desktop palette.
 */
#include "vault/editor/CredentialEditView.h"

#include "model/AppSettings.h"
#include "model/TextesTrousseau.h"
#include "platform/async/Detach.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/text/Text.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/theme/WindowAppearance.h"
#include "platform/ui/typography/TextStyle.h"
#include "vault/VaultSession.h"
#include "vault/editor/ChampExtensible.h"
#include "vault/editor/CredentialEditContent.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{
// Minimum dialog size, icon tile side, symbol button size and width of the title column, in
// device-independent pixels.
constexpr int editeurLargeurMin = 460;
constexpr int editeurHauteurMin = 480;
constexpr int editeurTuile = 34;
constexpr int editeurBoutonSymbole = 22;
constexpr int editeurColonneTitres = 110;

// The kind's symbol on a tile of its tint at 15 %, drawn when painted so it follows the appearance.
class EditeurTuileIcone : public QWidget
{
public:
    EditeurTuileIcone(ThemeColor teinte, QWidget* parent)
        : QWidget(parent)
        , m_teinte(std::move(teinte))
    {
        setObjectName(QStringLiteral("ficheIcone"));
        setFixedSize(editeurTuile, editeurTuile);
    }

    const QString& symbole() const
    {
        return m_symbole;
    }
    void setSymbole(const QString& symbole)
    {
        // rafraichir calls this after every edit, so the accessible name and repaint change only
        // when the symbol really changes.
        if (symbole != m_symbole) {
            m_symbole = symbole;
            setAccessibleName(symbole);
            update();
        }
    }

protected:
    // The tint is resolved at each paint, so an appearance change repaints with the new colour.
    // The tile uses radius 9 and 15 % opacity, and the symbol sits in a centred square 1.1 times
    // the title3 size: with a 20 px title3, a 22 px square is offset 6 px within the 34 px tile.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor couleur = m_teinte.resolved(this);
        shapes::panel(painter, QRectF(rect()), 9, shapes::withOpacity(couleur, 0.15));
        const qreal cote = textstyle::pixelSize(TextStyle::title3) * 1.1;
        const QRectF boite((width() - cote) / 2, (height() - cote) / 2, cote, cote);
        symbols::paint(painter, boite, m_symbole, couleur);
    }

private:
    ThemeColor m_teinte;
    QString m_symbole;
};

// Gives each section container an object name; a value outside the enumeration gets an empty one.
QString editeurObjet(SectionEditeur section)
{
    switch (section) {
    case SectionEditeur::entete:
        return QStringLiteral("enteteSection");
    case SectionEditeur::nom:
        return QStringLiteral("nomSection");
    case SectionEditeur::typeAcces:
        return QStringLiteral("typeAccesSection");
    case SectionEditeur::compteSite:
        return QStringLiteral("compteSiteSection");
    case SectionEditeur::fournisseurIA:
        return QStringLiteral("fournisseurIASection");
    case SectionEditeur::reseauSocial:
        return QStringLiteral("reseauSocialSection");
    case SectionEditeur::typeBase:
        return QStringLiteral("typeBaseSection");
    case SectionEditeur::lignesCompte:
        return QStringLiteral("lignesCompteSection");
    case SectionEditeur::basesDuCompte:
        return QStringLiteral("basesDuCompteSection");
    case SectionEditeur::cleGoogle:
        return QStringLiteral("cleGoogleSection");
    case SectionEditeur::redirections:
        return QStringLiteral("redirectionsSection");
    case SectionEditeur::identifiants:
        return QStringLiteral("identifiantsSection");
    case SectionEditeur::notes:
        return QStringLiteral("notesSection");
    case SectionEditeur::suppression:
        return QStringLiteral("suppressionSection");
    }
    return QString();
}

// Sets a field's text only when it differs, so a field being typed in keeps its cursor.
void editeurPoser(QLineEdit& champ, const QString& texte)
{
    if (champ.text() != texte) {
        // QLineEdit::setText emits textChanged, so blocking keeps the refresh from being taken for
        // an edit.
        const QSignalBlocker bloque(champ);
        champ.setText(texte);
    }
}

void editeurPoser(QPlainTextEdit& champ, const QString& texte)
{
    if (champ.toPlainText() != texte) {
        // setPlainText emits textChanged, which the notes, copiable and secret fields handle by
        // writing the state and calling modifie. Without the blocker, each refresh would start
        // another one.
        const QSignalBlocker bloque(champ);
        champ.setPlainText(texte);
    }
}

QLabel* editeurTitre(const QString& titre, QWidget* parent)
{
    auto* label = new QLabel(titre, parent);
    // Plain text, so a title is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    themed::setTextColour(*label, Theme::secondaryText());
    return label;
}

// A field's title in the column of titles, level with the field's first line.
QLabel* editeurTitreChamp(const QString& titre, QWidget* parent)
{
    QLabel* label = editeurTitre(titre, parent);
    label->setMinimumWidth(editeurColonneTitres);
    // Takes the height of a default line edit, so the title is centred on a single-line field;
    // rangee aligns it to the top beside a multi-line one.
    label->setMinimumHeight(QLineEdit().sizeHint().height());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}
} // namespace

// The state is created and owned here. The entry is not loaded yet; showEvent does that.
CredentialEditView::CredentialEditView(store::ModelContext& context,
                                       Credential* credential,
                                       CredentialKind kind,
                                       std::optional<DBEntryType> dbType,
                                       Site* initialSite,
                                       VaultSession& session,
                                       QWidget* parent)
    : QDialog(parent)
    , m_etat(std::make_unique<CredentialEditState>(context, credential, kind, dbType, initialSite))
    , m_session(session)
{
    setObjectName(QStringLiteral("credentialEditView"));
    setModal(true);
    setWindowTitle(QString()); // the header row names the kind
    setMinimumSize(editeurLargeurMin, editeurHauteurMin);
    resize(540, 640);
    construire();
    appliquerApparence();
    // A change of the chosen appearance in the settings is applied at once.
    connect(&AppSettings::shared(), &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::apparenceChoix) {
            appliquerApparence();
        }
    });
    // Redrawn from the store as it changes: the derived lists read every entry.
    connect(&m_etat->sites(), &store::LiveQueryBase::changed, this, &CredentialEditView::rafraichir);
    connect(&m_etat->tousLesAcces(), &store::LiveQueryBase::changed, this, &CredentialEditView::rafraichir);
    // The first refresh shows the defaults and the kind's sections, before showEvent loads the
    // entry.
    rafraichir();
}

CredentialEditView::~CredentialEditView() = default;

void CredentialEditView::construire()
{
    const Language language = AppSettings::shared().language();
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    auto* barre = new QWidget(this);
    barre->setObjectName(QStringLiteral("barreOutils"));
    // Left empty here: construireBarre adds its buttons and sets its margins.
    m_barreOutils = new QHBoxLayout(barre);
    m_barreOutils->setContentsMargins(20, 0, 20, 0);
    pile->addWidget(barre);

    // Under the buttons, while the keychain refused a secret at the last save: what and why. The sheet
    // stays open with everything typed.
    auto* refus = new QLabel(this);
    refus->setObjectName(QStringLiteral("erreurTrousseauLabel"));
    refus->setTextFormat(Qt::PlainText);
    refus->setWordWrap(true);
    refus->setContentsMargins(20, 8, 20, 0);
    themed::setTextColour(*refus, Theme::down());
    pile->addWidget(refus);
    // The label's visibility follows secretRefuse on every refresh, so it stays hidden until a
    // save is refused.
    surRafraichissement([this, refus] {
        const std::optional<ChampSecret> refuse = m_etat->secretRefuse;
        refus->setVisible(refuse.has_value());
        if (refuse) {
            const Language langue = AppSettings::shared().language();
            // The refused secret is mapped to the content's identifier field, so the message names
            // it with its kind-specific title.
            const auto champ = *refuse == ChampSecret::password ? editeurContenu::ChampIdentifiant::motDePasse
                                                                : editeurContenu::ChampIdentifiant::clePrivee;
            refus->setText(
                textesTrousseau::ecritureRefusee(editeurContenu::titreIdentifiant(champ, m_etat->kind(), langue),
                                                 langue));
        }
    });

    auto* defilement = new QScrollArea(this);
    defilement->setObjectName(QStringLiteral("formulaire"));
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidgetResizable(true);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement->viewport()->setAutoFillBackground(false); // the night background shows through
    auto* colonne = new QWidget(defilement);
    auto* sections = new QVBoxLayout(colonne);
    sections->setContentsMargins(20, 18, 20, 18);
    sections->setSpacing(18);
    // Every section gets a container, shown or not; rafraichir hides those montre rejects and
    // those left empty.
    for (int i = int(SectionEditeur::entete); i <= int(SectionEditeur::suppression); ++i) {
        const auto section = SectionEditeur(i);
        auto* conteneur = new QWidget(colonne);
        conteneur->setObjectName(editeurObjet(section));
        auto* contenu = new QVBoxLayout(conteneur);
        contenu->setContentsMargins(0, 0, 0, 0);
        contenu->setSpacing(8);
        sections->addWidget(conteneur);
        m_sections[section] = conteneur;
    }
    // The stretch keeps the sections packed at the top when they are shorter than the view.
    sections->addStretch(1);
    defilement->setWidget(colonne);
    colonne->setAutoFillBackground(false); // setWidget turned it on
    pile->addWidget(defilement, 1);

    // 1. The header row: the symbol of the entry on its tinted tile, and the kind's name.
    QWidget* entete = m_sections[SectionEditeur::entete];
    auto* rangee = new QHBoxLayout();
    rangee->setSpacing(11);
    m_icone = new EditeurTuileIcone(credentialKind::tint(m_etat->kind()), entete);
    m_nomGenre = new QLabel(credentialKind::label(m_etat->kind()).in(language), entete);
    m_nomGenre->setObjectName(QStringLiteral("genreLabel"));
    m_nomGenre->setTextFormat(Qt::PlainText);
    m_nomGenre->setFont(textstyle::font(TextStyle::title3, QFont::Bold));
    themed::setTextColour(*m_nomGenre, Theme::text());
    rangee->addWidget(m_icone, 0, Qt::AlignVCenter);
    rangee->addWidget(m_nomGenre, 0, Qt::AlignVCenter);
    rangee->addStretch(1);
    // The header container's layout is the QVBoxLayout made in the loop above, so the cast holds.
    static_cast<QVBoxLayout*>(entete->layout())->addLayout(rangee);

    // These run after every container exists, since carte and pied look sections up with at().
    construireNom();
    construireCompteSite();
    construireIA();
    construireSocial();
    construireTypeBase();
    construireComptesBase();
    construireGoogle();
    construireIdentifiants();
    construireBarre();

    // 13. Notes: 2 to 6 growing lines, the header and the placeholder the same word.
    const QString motNotes = pick(language,
                                  QStringLiteral("Notes"),
                                  QStringLiteral("Notes"),
                                  QStringLiteral("Notas"),
                                  QStringLiteral("Notizen"));
    QWidget* notes = m_sections[SectionEditeur::notes];
    notes->layout()->addWidget(editeurTitre(motNotes, notes));
    m_notes = new ChampExtensible(2, 6);
    m_notes->setObjectName(QStringLiteral("notesField"));
    m_notes->setPlaceholderText(motNotes);
    notes->layout()->addWidget(new CardBackground(m_notes, notes));
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        m_etat->notes = m_notes->toPlainText();
        modifie();
    });
    // Registered without the immediate run that surRafraichissement makes; the refresh at the end
    // of the constructor fills the field.
    m_misesAJour.append([this] { editeurPoser(*m_notes, m_etat->notes); });

    // 14. Delete: asks first; the confirmation presents itself from confirmDelete.
    QWidget* suppression = m_sections[SectionEditeur::suppression];
    m_supprimer = new QPushButton(motsCommuns::supprimer(language));
    m_supprimer->setObjectName(QStringLiteral("deleteButton"));
    m_supprimer->setAutoDefault(false);
    m_supprimer->setFlat(true);
    m_supprimer->setCursor(Qt::PointingHandCursor);
    // The red of Theme::down is resolved against the button each time the theme calls this back.
    themed::follow(*m_supprimer, [bouton = m_supprimer] {
        QPalette palette = bouton->palette();
        palette.setColor(QPalette::ButtonText, Theme::down().resolved(bouton));
        bouton->setPalette(palette);
    });
    suppression->layout()->addWidget(new CardBackground(m_supprimer, suppression));
    // confirmDelete is raised and refreshed before the box opens; confirmerSuppression returns
    // only once the box has been answered.
    connect(m_supprimer, &QPushButton::clicked, this, [this] {
        m_etat->confirmDelete = true;
        modifie();
        confirmerSuppression();
    });
}

void CredentialEditView::construireBarre()
{
    const Language language = AppSettings::shared().language();
    auto* annuler = new QPushButton(motsCommuns::annuler(language));
    annuler->setObjectName(QStringLiteral("cancelButton"));
    annuler->setAutoDefault(false);
    // Every edit, lines added included, goes with the sheet: nothing was written before the save.
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    auto* enregistrer = new QPushButton(pick(language,
                                             QStringLiteral("Enregistrer"),
                                             QStringLiteral("Save"),
                                             QStringLiteral("Guardar"),
                                             QStringLiteral("Sichern")));
    enregistrer->setObjectName(QStringLiteral("saveButton"));
    // Enter saves. The other buttons are not auto-default, so focus on them does not take Enter
    // away.
    enregistrer->setDefault(true);
    connect(enregistrer, &QPushButton::clicked, this, &CredentialEditView::enregistrer);
    m_barreOutils->setContentsMargins(20, 12, 20, 0);
    m_barreOutils->addWidget(annuler);
    m_barreOutils->addStretch(1);
    m_barreOutils->addWidget(enregistrer);
    // Save is enabled only with a label that is not blank, and this is checked again on each
    // refresh.
    surRafraichissement(
        [this, enregistrer] { enregistrer->setEnabled(!text::trimmingWhiteSpace(m_etat->label).isEmpty()); });
}

void CredentialEditView::confirmerSuppression()
{
    const Language language = AppSettings::shared().language();
    const QString titre =
        pick(language,
             QStringLiteral("Supprimer cet accès ? Le secret sera aussi retiré du trousseau."),
             QStringLiteral("Delete this credential? Its secret will also be removed from the keychain."),
             QStringLiteral("¿Eliminar este acceso? El secreto también se retirará del llavero."),
             QStringLiteral("Diesen Zugang löschen? Das Geheimnis wird auch aus dem Schlüsselbund entfernt."));
    // The question is the box's text as well as its title, so it shows wherever the desktop puts titles.
    const std::optional<int> choix = Presenter::choose(this,
                                                       QMessageBox::Warning,
                                                       titre,
                                                       titre,
                                                       {motsCommuns::supprimer(language)},
                                                       motsCommuns::annuler(language));
    // Cleared whatever the answer, since the box is gone.
    m_etat->confirmDelete = false;
    // The delete word is the only listed choice, index 0; a cancel or a dismissed box gives
    // another value or nothing, and nothing compares unequal to 0.
    if (choix != 0) {
        modifie();
        return;
    }
    // The sheet closes whatever the store answered: a refusal is shown by the save-failure banner.
    (void)m_etat->supprimer();
    // Closes whether or not the store took the deletion.
    accept();
}

// Adds an optional headline, then a card whose empty vertical layout is returned for the builder
// to fill with rows.
QVBoxLayout* CredentialEditView::carte(SectionEditeur section, const QString& entete)
{
    QWidget* conteneur = m_sections.at(section);
    if (!entete.isEmpty()) {
        QLabel* titre = editeurTitre(entete, conteneur);
        titre->setObjectName(QStringLiteral("enteteLabel"));
        titre->setFont(textstyle::font(TextStyle::headline));
        themed::setTextColour(*titre, Theme::text());
        conteneur->layout()->addWidget(titre);
    }
    auto* contenu = new QWidget;
    auto* lignes = new QVBoxLayout(contenu);
    lignes->setContentsMargins(0, 0, 0, 0);
    lignes->setSpacing(10);
    conteneur->layout()->addWidget(new CardBackground(contenu, conteneur));
    return lignes;
}

// A wrapped caption under a section's card.
QLabel* CredentialEditView::pied(SectionEditeur section, const QString& texte)
{
    QWidget* conteneur = m_sections.at(section);
    QLabel* label = editeurTitre(texte, conteneur);
    label->setObjectName(QStringLiteral("piedLabel"));
    label->setFont(textstyle::font(TextStyle::caption));
    label->setWordWrap(true);
    conteneur->layout()->addWidget(label);
    return label;
}

// The title sits in the fixed column at the top, and the control is reparented into the row and
// takes the remaining width.
QWidget* CredentialEditView::rangee(const QString& titre, QWidget* controle)
{
    auto* rangee = new QWidget(this);
    auto* disposition = new QHBoxLayout(rangee);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(editeurTitreChamp(titre, rangee), 0, Qt::AlignTop);
    controle->setParent(rangee);
    disposition->addWidget(controle, 1);
    return rangee;
}

// The member pointer picks which QString field of the state the line edit is bound to, so one
// builder serves every plain text field.
QLineEdit* CredentialEditView::champTexte(const QString& titre, QString CredentialEditState::*texte)
{
    auto* champ = new QLineEdit(this);
    champ->setPlaceholderText(titre);
    champ->setAccessibleName(titre);
    champ->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // textEdited fires only for the user's typing, not for setText, so the refresh never writes
    // back through here.
    connect(champ, &QLineEdit::textEdited, this, [this, texte](const QString& saisi) {
        (*m_etat).*texte = saisi;
        modifie();
    });
    surRafraichissement([this, champ, texte] { editeurPoser(*champ, (*m_etat).*texte); });
    return champ;
}

QWidget* CredentialEditView::section(SectionEditeur section) const
{
    return m_sections.at(section);
}

// Runs at once, so the widget matches the state as it is built, and then on every rafraichir, in
// registration order.
void CredentialEditView::surRafraichissement(std::function<void()> miseAJour)
{
    miseAJour();
    m_misesAJour.append(std::move(miseAJour));
}

// Updates the header symbol, then each section's visibility, then every registered closure.
void CredentialEditView::rafraichir()
{
    static_cast<EditeurTuileIcone*>(m_icone)->setSymbole(m_etat->ficheIcone());
    for (const auto& [section, conteneur] : m_sections) {
        // A section nothing was built into yet takes no room either.
        conteneur->setVisible(m_etat->montre(section) && conteneur->layout()->count() > 0);
    }
    // as_const keeps the list from detaching while it is iterated.
    for (const std::function<void()>& miseAJour : std::as_const(m_misesAJour)) {
        miseAJour();
    }
}

// Every user edit comes through here: the whole form is refreshed, then etatChange is emitted.
void CredentialEditView::modifie()
{
    rafraichir();
    Q_EMIT etatChange();
}

QWidget* CredentialEditView::champCopiable(const QString& titre,
                                           QString CredentialEditState::*texte,
                                           std::optional<Qt::Orientation> axe)
{
    auto* rangee = new QWidget(this);
    auto* disposition = new QHBoxLayout(rangee);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(editeurTitreChamp(titre, rangee), 0, Qt::AlignTop);
    // Only a vertical axis gives a growing field of 1 to 4 lines; no axis and a horizontal one
    // both give a line edit.
    if (axe == Qt::Vertical) {
        auto* champ = new ChampExtensible(1, 4, rangee);
        champ->setPlaceholderText(titre);
        champ->setAccessibleName(titre);
        disposition->addWidget(champ, 1);
        connect(champ, &QPlainTextEdit::textChanged, this, [this, champ, texte] {
            (*m_etat).*texte = champ->toPlainText();
            modifie();
        });
        surRafraichissement([this, champ, texte] { editeurPoser(*champ, (*m_etat).*texte); });
    } else {
        auto* champ = new QLineEdit(rangee);
        champ->setPlaceholderText(titre);
        champ->setAccessibleName(titre);
        champ->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        disposition->addWidget(champ, 1);
        connect(champ, &QLineEdit::textEdited, this, [this, texte](const QString& saisi) {
            (*m_etat).*texte = saisi;
            modifie();
        });
        surRafraichissement([this, champ, texte] { editeurPoser(*champ, (*m_etat).*texte); });
    }
    QWidget* copie = boutonCopie(titre, [this, texte] { return (*m_etat).*texte; });
    disposition->addWidget(copie, 0, Qt::AlignTop);
    // The copy button appears only while the field holds text.
    surRafraichissement([this, copie, texte] { copie->setVisible(!((*m_etat).*texte).isEmpty()); });
    return rangee;
}

QWidget* CredentialEditView::champSecret(const QString& titre, QString CredentialEditState::*texte)
{
    auto* rangee = new QWidget(this);
    auto* disposition = new QHBoxLayout(rangee);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(editeurTitreChamp(titre, rangee), 0, Qt::AlignTop);

    // The secret is bound to two widgets, a masked line and a growing plain field. Both are kept
    // equal on each refresh, and montrerSecrets picks which one is visible.
    auto* masque = new QLineEdit(rangee);
    masque->setObjectName(QStringLiteral("secretMasque"));
    masque->setEchoMode(QLineEdit::Password);
    masque->setPlaceholderText(titre);
    masque->setAccessibleName(titre);
    disposition->addWidget(masque, 1);
    auto* clair = new ChampExtensible(1, 4, rangee);
    clair->setObjectName(QStringLiteral("secretClair"));
    clair->setPlaceholderText(titre);
    clair->setAccessibleName(titre);
    disposition->addWidget(clair, 1);
    connect(masque, &QLineEdit::textEdited, this, [this, texte](const QString& saisi) {
        (*m_etat).*texte = saisi;
        modifie();
    });
    connect(clair, &QPlainTextEdit::textChanged, this, [this, clair, texte] {
        (*m_etat).*texte = clair->toPlainText();
        modifie();
    });

    auto* oeil = new SymbolButton(QStringLiteral("eye"), Theme::secondaryText(), editeurBoutonSymbole, rangee);
    oeil->setObjectName(QStringLiteral("revealButton"));
    disposition->addWidget(oeil, 0, Qt::AlignTop);
    // When the secrets are loaded, the click toggles them. Otherwise it starts the unlock, and the
    // click changes nothing until that succeeds.
    connect(oeil, &SymbolButton::clicked, this, [this] {
        if (m_etat->basculerSecrets()) {
            modifie();
        } else {
            // The coroutine runs on its own; the click handler does not wait for it.
            async::detach(reveler());
        }
    });

    QWidget* copie = boutonCopie(titre, [this, texte] { return (*m_etat).*texte; });
    disposition->addWidget(copie, 0, Qt::AlignTop);
    surRafraichissement([this, masque, clair, oeil, copie, texte, titre] {
        const QString& valeur = (*m_etat).*texte;
        const bool montre = m_etat->montrerSecrets;
        editeurPoser(*masque, valeur);
        editeurPoser(*clair, valeur);
        // A stored secret that could not be read says so where its text would be.
        const bool illisible =
            texte == &CredentialEditState::password ? m_etat->passwordIllisible : m_etat->privateKeyIllisible;
        const QString indication =
            illisible ? textesTrousseau::secretIllisible(AppSettings::shared().language()) : titre;
        masque->setPlaceholderText(indication);
        clair->setPlaceholderText(indication);
        masque->setVisible(!montre);
        clair->setVisible(montre);
        oeil->setSymbol(montre ? QStringLiteral("eye.slash") : QStringLiteral("eye"));
        copie->setVisible(!valeur.isEmpty());
    });
    return rangee;
}

QWidget* CredentialEditView::boutonCopie(const QString& titre, std::function<QString()> valeur)
{
    auto* bouton = new SymbolButton(QStringLiteral("doc.on.doc"), Theme::sky(), editeurBoutonSymbole, this);
    bouton->setObjectName(QStringLiteral("copyButton"));
    bouton->setHelp(pick(AppSettings::shared().language(),
                         QStringLiteral("Copier"),
                         QStringLiteral("Copy"),
                         QStringLiteral("Copiar"),
                         QStringLiteral("Kopieren")));
    // The value is fetched at click time, so the copy takes the field's latest text. The copied
    // field's title is recorded in the state.
    connect(bouton, &SymbolButton::clicked, this, [this, titre, valeur = std::move(valeur)] {
        copierPresse(valeur());
        m_etat->copie = titre;
        modifie();
    });
    return bouton;
}

QWidget* CredentialEditView::boutonCopie(const QString& titre, const QString& valeur)
{
    // For a fixed text, captured by value.
    return boutonCopie(titre, [valeur] { return valeur; });
}

QCoro::Task<> CredentialEditView::reveler()
{
    // The QPointer shows whether the dialog still exists after the await, and the session is taken
    // before it, so the await does not go through this.
    QPointer<CredentialEditView> self(this);
    VaultSession& session = m_session;
    const bool ouvert = co_await session.unlock();
    // A sheet closed meanwhile is gone with its state: nothing is read for it.
    if (!self || !ouvert) {
        co_return;
    }
    // Reached only with the dialog alive and the vault opened.
    m_etat->secretsDeverrouilles();
    modifie();
}

void CredentialEditView::enregistrer()
{
    if (!m_etat->enregistrer()) {
        rafraichir(); // the keychain refused a secret: the sheet stays open and says so
        return;
    }
    accept();
}

// Loads only on the first show, so a later show does not overwrite what was typed. The session's
// lock state decides whether the secrets are read.
void CredentialEditView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_charge) {
        m_charge = true;
        m_etat->charger(m_session.unlocked());
        rafraichir();
    }
}

void CredentialEditView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The night colour is painted under the dialog's own painting; the scroll area and column are
    // transparent, so it shows through.
    painter.fillRect(rect(), Theme::night().resolved(this));
    QDialog::paintEvent(event);
}

void CredentialEditView::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Following the desktop, the sheet takes the application's new palette as it comes.
    if (event->type() == QEvent::ApplicationPaletteChange && !AppSettings::shared().schema()) {
        appliquerApparence();
    }
}

void CredentialEditView::appliquerApparence()
{
    // No appearance is set when no scheme is chosen, so windowappearance::apply receives nothing;
    // otherwise the chosen scheme maps to dark or light.
    std::optional<Appearance> apparence;
    if (const std::optional<AppSettings::ColorScheme> schema = AppSettings::shared().schema()) {
        apparence = *schema == AppSettings::ColorScheme::dark ? Appearance::dark : Appearance::light;
    }
    windowappearance::apply(*this, apparence, Theme::sky());
}
