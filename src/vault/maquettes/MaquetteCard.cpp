/*
 * A card for one mock-up entry: a header with a tile, the label, a copy notice and an edit button,
 * then the address, login and password rows. The constructor builds the widgets once, and
 * redessiner refreshes them from the entry and from the card's state, that is m_montre, m_passe
 * and m_copie. The password is read only after the session's unlock succeeds, inside coroutines
 * that check a QPointer after the await. suivreSession masks and forgets the password when the
 * session locks, and editer keeps at most one editor open.
 */
#include "vault/maquettes/MaquetteCard.h"

#include "model/AppSettings.h"
#include "model/TextesTrousseau.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "platform/async/Detach.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Color.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/workspace/WebOpener.h"
#include "vault/Vault.h"
#include "vault/VaultSession.h"
#include "vault/editor/CredentialEditView.h"
#include "vault/liste/LibelleElide.h"
#include "vault/maquettes/MaquettesContent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace
{
// The tile's colour as a hex string, parsed by colorFromHex on each paint.
const QString maquetteTeinte = QStringLiteral("ff8a5c");

// The palette symbol on a faint square of the mock-up colour.
class MaquetteTuile : public QWidget
{
public:
    explicit MaquetteTuile(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("maquetteTile"));
        setFixedSize(32, 32);
    }

protected:
    // Fills the rounded square with the colour at 0.14 alpha, then paints the symbol in the opaque
    // colour, sized to the callout text and centred. Example: a 14 px size in the 32 px tile puts
    // the box at 9, 9.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor symbole = colorFromHex(maquetteTeinte);
        QColor fond = symbole;
        fond.setAlphaF(0.14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fond);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        const qreal cote = textstyle::pixelSize(TextStyle::callout);
        const QRectF boite((width() - cote) / 2, (height() - cote) / 2, cote, cote);
        symbols::paint(painter, boite, QStringLiteral("paintpalette.fill"), symbole);
    }
};

// The fixed 20 px width keeps the content of every row starting at the same x. The label has no
// parent until a layout takes it.
QLabel* maquetteSymbole(const QString& symbole, const ThemeColor& couleur)
{
    auto* label = new QLabel;
    label->setFixedWidth(20);
    label->setAlignment(Qt::AlignCenter);
    themed::setSymbol(*label, symbole, couleur, textstyle::pixelSize(TextStyle::caption));
    return label;
}

// A row of the card: its symbol, then what the caller adds, 8 apart.
QHBoxLayout* maquetteRangee(QWidget& rangee, const QString& symbole, const ThemeColor& couleur)
{
    // The layout is installed on rangee, and its zero margins let the row's height come from its
    // contents. The symbol sits at index 0, which redessiner relies on.
    auto* layout = new QHBoxLayout(&rangee);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(maquetteSymbole(symbole, couleur));
    return layout;
}

// The box size of every button on the card: the body text's pixel size plus 4.
int maquetteBoite()
{
    return textstyle::pixelSize(TextStyle::body) + 4;
}
} // namespace

// m_adresse starts null. The redessiner call at the end creates the address label and sets every
// text from the entry.
MaquetteCard::MaquetteCard(Credential& fiche, Environment environment, QWidget* parent)
    : CardBackground(nullptr, parent)
    , m_fiche(fiche)
    , m_environment(std::move(environment))
    , m_notice(new NoticeCopie)
    , m_titre(carteLibelle(QString(), TextStyle::headline, Theme::text()))
    , m_rangeeAdresse(new QWidget)
    , m_adresse(nullptr)
    , m_lien(new SymbolButton(QStringLiteral("arrow.up.forward.app"), Theme::sky(), maquetteBoite()))
    , m_rangeeIdentifiant(new QWidget)
    , m_identifiant(carteLibelle(QString(), TextStyle::callout, Theme::text()))
    , m_motDePasse(new QLabel)
    , m_oeil(new SymbolButton(QStringLiteral("eye"), Theme::secondaryText(), maquetteBoite()))
{
    setObjectName(QStringLiteral("maquetteCard"));
    setProperty("uid", m_fiche.uid);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Tooltips take the language once, here. The copy notices read it again on each click.
    const Language language = AppSettings::shared().language();

    auto* content = new QWidget;
    auto* colonne = new QVBoxLayout(content);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(10);

    auto* entete = new QHBoxLayout;
    entete->setSpacing(10);
    entete->addWidget(new MaquetteTuile);
    m_titre->setObjectName(QStringLiteral("titleLabel"));
    entete->addWidget(m_titre);
    entete->addStretch(1);
    entete->addWidget(m_notice);
    auto* modifier = new SymbolButton(QStringLiteral("pencil"), Theme::secondaryText(), maquetteBoite());
    modifier->setObjectName(QStringLiteral("editButton"));
    modifier->setHelp(maquettes::modifier(language));
    connect(modifier, &SymbolButton::clicked, this, &MaquetteCard::editer);
    entete->addWidget(modifier);
    colonne->addLayout(entete);

    m_rangeeAdresse->setObjectName(QStringLiteral("addressRow"));
    QHBoxLayout* adresse = maquetteRangee(*m_rangeeAdresse, QStringLiteral("globe"), Theme::sky());
    // The spacing and stretch follow the symbol, so redessiner's insertWidget(1, …) puts the
    // address label right after the symbol, before them.
    adresse->addSpacing(8);
    adresse->addStretch(1);
    m_lien->setObjectName(QStringLiteral("openButton"));
    m_lien->setHelp(maquettes::ouvrir(language));
    // The address is checked again at click time on the current hostText, and the result of
    // openWebAddress is ignored.
    connect(m_lien, &SymbolButton::clicked, this, [this] {
        if (const std::optional<QString> url = maquettes::url(m_fiche.hostText)) {
            (void)workspace::openWebAddress(*url);
        }
    });
    adresse->addWidget(m_lien);
    SymbolButton* copieAdresse = boutonCopie(&maquettes::adresse, [this] { return m_fiche.hostText; });
    copieAdresse->setObjectName(QStringLiteral("copyAddressButton"));
    adresse->addWidget(copieAdresse);
    colonne->addWidget(m_rangeeAdresse);

    m_rangeeIdentifiant->setObjectName(QStringLiteral("loginRow"));
    QHBoxLayout* identifiant =
        maquetteRangee(*m_rangeeIdentifiant, QStringLiteral("person.crop.circle"), Theme::horizon());
    m_identifiant->setObjectName(QStringLiteral("loginLabel"));
    m_identifiant->setTextInteractionFlags(Qt::TextSelectableByMouse);
    identifiant->addWidget(m_identifiant);
    identifiant->addSpacing(8);
    identifiant->addStretch(1);
    SymbolButton* copieIdentifiant = boutonCopie(&copieCarte::identifiant, [this] { return m_fiche.username; });
    copieIdentifiant->setObjectName(QStringLiteral("copyLoginButton"));
    identifiant->addWidget(copieIdentifiant);
    colonne->addWidget(m_rangeeIdentifiant);

    auto* rangeePasse = new QWidget;
    rangeePasse->setObjectName(QStringLiteral("passwordRow"));
    QHBoxLayout* passe = maquetteRangee(*rangeePasse, QStringLiteral("key.fill"), Theme::amber());
    m_motDePasse->setObjectName(QStringLiteral("passwordLabel"));
    m_motDePasse->setTextFormat(Qt::PlainText);
    passe->addWidget(m_motDePasse);
    passe->addSpacing(8);
    passe->addStretch(1);
    m_oeil->setObjectName(QStringLiteral("revealButton"));
    // detach starts the coroutine without waiting for it. Its own QPointer check covers a card
    // that goes away meanwhile.
    connect(m_oeil, &SymbolButton::clicked, this, [this] { async::detach(basculer()); });
    passe->addWidget(m_oeil);
    auto* copiePasse = new SymbolButton(QStringLiteral("doc.on.doc"), Theme::sky(), maquetteBoite());
    copiePasse->setObjectName(QStringLiteral("copyPasswordButton"));
    copiePasse->setHelp(copieCarte::copier(language));
    connect(copiePasse, &SymbolButton::clicked, this, [this] { async::detach(copierMotDePasse()); });
    passe->addWidget(copiePasse);
    colonne->addWidget(rangeePasse);

    setContent(content);
    connect(&m_environment.session, &VaultSession::unlockedChanged, this, &MaquetteCard::suivreSession);
    redessiner();
}

bool MaquetteCard::edition() const
{
    return !m_editeur.isNull();
}

CredentialEditView* MaquetteCard::editeur() const
{
    return m_editeur.data();
}

// valeur is called at click time, so the copy takes the field's current value. The notice text is
// built in the current language, with false as in the password's successful copy, while true goes
// with the refusal and read-failure texts.
SymbolButton* MaquetteCard::boutonCopie(std::function<QString(Language)> champ, std::function<QString()> valeur)
{
    auto* bouton = new SymbolButton(QStringLiteral("doc.on.doc"), Theme::sky(), maquetteBoite());
    bouton->setHelp(copieCarte::copier(AppSettings::shared().language()));
    connect(bouton, &SymbolButton::clicked, this, [this, champ = std::move(champ), valeur = std::move(valeur)] {
        m_environment.copier(valeur());
        setCopie({champ(AppSettings::shared().language()), false});
    });
    return bouton;
}

// Safe to call repeatedly: every visible field is set from the entry and the card's state each
// time.
void MaquetteCard::redessiner()
{
    m_titre->setText(m_fiche.label);

    // The address exactly as stored, a row of spaces included; the link only for a web address.
    m_rangeeAdresse->setVisible(!m_fiche.hostText.isEmpty());
    // The address label is replaced only when the stored text differs, so an unchanged address
    // keeps its widget. The first call finds m_adresse null and inserts the label. Later calls
    // swap it in place and leave the old one to deleteLater.
    auto* adresse = qobject_cast<LibelleElide*>(m_adresse);
    if (!adresse || adresse->texteEntier() != m_fiche.hostText) {
        auto* nouvelle = new LibelleElide(m_fiche.hostText, Qt::ElideMiddle);
        nouvelle->setObjectName(QStringLiteral("addressLabel"));
        nouvelle->setFont(textstyle::font(TextStyle::callout));
        nouvelle->setTextInteractionFlags(Qt::TextSelectableByMouse);
        themed::setTextColour(*nouvelle, Theme::text());
        // Relies on the row's layout being the QHBoxLayout that maquetteRangee installed in the
        // constructor.
        auto* rangee = static_cast<QHBoxLayout*>(m_rangeeAdresse->layout());
        if (m_adresse) {
            rangee->replaceWidget(m_adresse, nouvelle);
            m_adresse->deleteLater();
        } else {
            rangee->insertWidget(1, nouvelle);
        }
        m_adresse = nouvelle;
    }
    m_lien->setVisible(maquettes::url(m_fiche.hostText).has_value());

    m_rangeeIdentifiant->setVisible(!m_fiche.username.isEmpty());
    m_identifiant->setText(m_fiche.username);

    // When shown, the password is monospace, selectable and in the text colour. When masked, the
    // mask text cannot be selected and uses the secondary colour.
    if (m_montre) {
        QFont mono = textstyle::font(TextStyle::callout);
        mono.setStyleHint(QFont::Monospace);
        mono.setFamily(QStringLiteral("monospace"));
        m_motDePasse->setFont(mono);
        m_motDePasse->setText(m_passe);
        m_motDePasse->setTextInteractionFlags(Qt::TextSelectableByMouse);
        themed::setTextColour(*m_motDePasse, Theme::text());
    } else {
        m_motDePasse->setFont(textstyle::font(TextStyle::callout));
        m_motDePasse->setText(maquettes::masque());
        m_motDePasse->setTextInteractionFlags(Qt::NoTextInteraction);
        themed::setTextColour(*m_motDePasse, Theme::secondaryText());
    }
    m_oeil->setSymbol(m_montre ? QStringLiteral("eye.slash") : QStringLiteral("eye"));
    // The last notice is shown again on each redraw, so a refresh never drops it.
    m_notice->afficher(m_copie);
}

// Hiding needs no unlock and happens at once, while showing goes through session.unlock(). The
// card can be deleted during the await, so self is checked before any member is touched. Hiding
// leaves m_passe in place, and only suivreSession clears it.
QCoro::Task<> MaquetteCard::basculer()
{
    if (m_montre) {
        m_montre = false;
        redessiner();
        co_return;
    }
    QPointer<MaquetteCard> self(this);
    const bool ouvert = co_await m_environment.session.unlock();
    if (!self) {
        co_return; // the card left the page meanwhile
    }
    if (!ouvert) {
        setCopie({copieCarte::refus(AppSettings::shared().language()), true});
        co_return;
    }
    const std::optional<QString> passe = Vault::passwordSiLisible(m_fiche);
    if (!passe) {
        setCopie({textesTrousseau::lectureImpossible(AppSettings::shared().language()), true});
        co_return; // masked: an empty value would read as "no password"
    }
    m_passe = *passe;
    m_montre = true;
    redessiner();
}

// Uses the same unlock and deletion check as basculer but never changes m_montre, so a masked
// password stays masked after the copy.
QCoro::Task<> MaquetteCard::copierMotDePasse()
{
    QPointer<MaquetteCard> self(this);
    const bool ouvert = co_await m_environment.session.unlock();
    if (!self) {
        co_return;
    }
    if (!ouvert) {
        setCopie({copieCarte::refus(AppSettings::shared().language()), true});
        co_return;
    }
    const std::optional<QString> motDePasse = Vault::passwordSiLisible(m_fiche);
    if (!motDePasse) {
        setCopie({textesTrousseau::lectureImpossible(AppSettings::shared().language()), true});
        co_return;
    }
    if (motDePasse->isEmpty()) {
        co_return; // nothing stored: nothing to copy, the notice stays as it was
    }
    m_environment.copier(*motDePasse);
    setCopie({copieCarte::motDePasse(AppSettings::shared().language()), false});
}

// m_editeur is a guarded pointer: a second click while the editor is open does nothing.
// WA_DeleteOnClose deletes the dialog, and open() returns at once without waiting for it to close.
void MaquetteCard::editer()
{
    if (m_editeur) {
        return;
    }
    m_editeur = new CredentialEditView(m_environment.context,
                                       &m_fiche,
                                       CredentialKind::maquette,
                                       std::nullopt,
                                       nullptr,
                                       m_environment.session,
                                       this);
    m_editeur->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_editeur, &QDialog::finished, this, [this] {
        m_editeur = nullptr; // closed: it goes later, but a new one may open now
    });
    m_editeur->open();
}

// Stored as well as shown, so later redessiner calls keep the same notice on screen.
void MaquetteCard::setCopie(const CopieCarte& copie)
{
    m_copie = copie;
    m_notice->afficher(m_copie);
}

// Unlocking does nothing here, since the password is read again on the next reveal.
void MaquetteCard::suivreSession(bool unlocked)
{
    // A password stays in clear only while the vault is open: the lock masks it and forgets it.
    if (!unlocked && m_montre) {
        m_montre = false;
        m_passe.clear();
        redessiner();
    }
}
