/*
 * Edits one provider's cPanel access, meaning host, account and API token, and starts a backup on
 * request. Host, account and the automatic-backup box write straight into the Fournisseur and save
 * through the environment. The token goes to setJetonAPI, stays in m_etat, and is read from the
 * provider the first time the card is shown. afficher rebuilds the displayed content from the
 * provider, m_etat, the language and the clock, then pushes it into the widgets, setting field
 * text only when it differs. lancer marks the request in progress and detaches demander, a
 * coroutine that awaits SauvegardeCpanel::lancer, stamps the provider on success and reports
 * through terminer only while the card still exists. Revealing the token likewise awaits a vault
 * unlock.
 */
#include "hosting/cpanel/CarteSauvegardeCpanel.h"

#include "hosting/cpanel/SauvegardeCpanel.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "platform/async/Detach.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "vault/VaultSession.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{
// The placeholder also serves as the accessible name, since the fields have no labels.
QLineEdit* carteCpanelChamp(const QString& objectName, const QString& indication)
{
    auto* champ = new QLineEdit;
    champ->setObjectName(objectName);
    champ->setPlaceholderText(indication);
    champ->setAccessibleName(indication);
    // Host names, accounts and tokens are typed as they are: no completion, no correction.
    champ->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    return champ;
}
} // namespace

CarteSauvegardeCpanel::CarteSauvegardeCpanel(Fournisseur& fournisseur, Environment environment, QWidget* parent)
    : CardBackground(nullptr, parent)
    , m_fournisseur(fournisseur)
    , m_environment(std::move(environment))
    , m_oeil(new SymbolButton(QStringLiteral("eye"), Theme::secondaryText(), 20))
    , m_bouton(new QPushButton)
    , m_progression(new QProgressBar)
    , m_message(new QLabel)
    , m_derniere(themed::plainLabel(QString(), Theme::secondaryText(), 1.0, QFont::Normal))
    , m_auto(new QCheckBox)
    , m_refusJeton(themed::plainLabel(QString(), Theme::down(), 1.0, QFont::Normal))
    , m_indice(themed::plainLabel(QString(), Theme::amber(), 1.0, QFont::Normal))
    , m_alerte(new QWidget)
{
    setObjectName(QStringLiteral("carteSauvegardeCpanel"));
    const Language language = AppSettings::shared().language();
    // The three fields are built in the body, once the language is known for their placeholders.
    m_hote = carteCpanelChamp(QStringLiteral("hoteField"), carteCpanel::hoteIndication(language));
    m_compte = carteCpanelChamp(QStringLiteral("compteField"), carteCpanel::compteIndication(language));
    m_jeton = carteCpanelChamp(QStringLiteral("jetonField"), carteCpanel::jetonIndication(language));
    // Hidden by default. afficher sets the echo mode from montrerJeton on each pass.
    m_jeton->setEchoMode(QLineEdit::Password);

    auto* contenu = new QWidget;
    auto* colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(12);

    auto* titre = new QHBoxLayout;
    titre->setSpacing(6);
    auto* symbole = new QLabel;
    themed::setSymbol(*symbole,
                      QStringLiteral("externaldrive.fill.badge.timemachine"),
                      Theme::text(),
                      symbols::boxFor(textstyle::pixelSize(TextStyle::headline)));
    QLabel* titreTexte = themed::plainLabel(carteCpanel::titre(language), Theme::text(), 1.0, QFont::Normal);
    titreTexte->setFont(textstyle::font(TextStyle::headline));
    titre->addWidget(symbole);
    titre->addWidget(titreTexte, 1);
    colonne->addLayout(titre);

    QLabel* description =
        themed::plainLabel(carteCpanel::description(language), Theme::secondaryText(), 1.0, QFont::Normal);
    description->setFont(textstyle::font(TextStyle::caption));
    description->setWordWrap(true);
    colonne->addWidget(description);

    auto* acces = new QHBoxLayout;
    acces->setSpacing(10);
    m_compte->setMaximumWidth(160);
    acces->addWidget(m_hote, 1);
    acces->addWidget(m_compte);
    colonne->addLayout(acces);

    auto* jeton = new QHBoxLayout;
    jeton->setSpacing(8);
    jeton->addWidget(m_jeton, 1);
    m_oeil->setObjectName(QStringLiteral("oeilButton"));
    jeton->addWidget(m_oeil);
    colonne->addLayout(jeton);
    m_refusJeton->setObjectName(QStringLiteral("refusJetonLabel"));
    m_refusJeton->setWordWrap(true);
    m_refusJeton->setFont(textstyle::font(TextStyle::caption));
    colonne->addWidget(m_refusJeton);

    auto* demande = new QHBoxLayout;
    demande->setSpacing(12);
    m_bouton->setObjectName(QStringLiteral("lancerSauvegardeButton"));
    m_bouton->setText(carteCpanel::bouton(language));
    // The default button, so Return in this card's fields starts a backup.
    m_bouton->setDefault(true);
    // The icon is drawn in the button's own text colour, taken from its palette, so it matches the
    // label.
    themed::follow(*m_bouton, [this] {
        m_bouton->setIcon(symbols::icon(QStringLiteral("arrow.down.circle.fill"),
                                        m_bouton->palette().color(QPalette::ButtonText),
                                        16));
    });
    m_progression->setObjectName(QStringLiteral("progression"));
    // A range of 0 to 0 makes the bar an indeterminate busy indicator. It is visible only while
    // enCours is set.
    m_progression->setRange(0, 0);
    m_progression->setTextVisible(false);
    m_progression->setFixedSize(40, 8);
    m_message->setObjectName(QStringLiteral("messageLabel"));
    m_message->setTextFormat(Qt::PlainText); // a server's words
    m_message->setWordWrap(true);
    m_message->setFont(textstyle::font(TextStyle::caption));
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_derniere->setObjectName(QStringLiteral("derniereDemandeLabel"));
    m_derniere->setFont(textstyle::font(TextStyle::caption2));
    demande->addWidget(m_bouton);
    demande->addWidget(m_progression);
    demande->addWidget(m_message, 1);
    demande->addWidget(m_derniere);
    colonne->addLayout(demande);

    m_auto->setObjectName(QStringLiteral("sauvegardeAutoCheck"));
    m_auto->setText(carteCpanel::interrupteur(language));
    m_auto->setFont(textstyle::font(TextStyle::caption));
    colonne->addWidget(m_auto);

    m_indice->setObjectName(QStringLiteral("indiceLabel"));
    m_indice->setText(carteCpanel::indice(language));
    m_indice->setWordWrap(true);
    m_indice->setFont(textstyle::font(TextStyle::caption2));
    colonne->addWidget(m_indice);
    m_alerte->setObjectName(QStringLiteral("alerteTrenteJours"));
    auto* alerte = new QHBoxLayout(m_alerte);
    alerte->setContentsMargins(0, 0, 0, 0);
    alerte->setSpacing(4);
    auto* alerteSymbole = new QLabel;
    themed::setSymbol(*alerteSymbole,
                      QStringLiteral("exclamationmark.triangle.fill"),
                      Theme::amber(),
                      symbols::boxFor(textstyle::pixelSize(TextStyle::caption2)));
    QLabel* alerteTexte = themed::plainLabel(carteCpanel::alerte(language), Theme::amber(), 1.0, QFont::Normal);
    alerteTexte->setFont(textstyle::font(TextStyle::caption2));
    alerte->addWidget(alerteSymbole);
    alerte->addWidget(alerteTexte, 1);
    colonne->addWidget(m_alerte);
    setContent(contenu);

    // textEdited fires only on user edits, not on setText, so afficher writing the field back
    // neither saves again nor loops.
    connect(m_hote, &QLineEdit::textEdited, this, [this](const QString& texte) {
        m_fournisseur.hoteCpanel = texte;
        m_environment.enregistrer();
        afficher();
    });
    connect(m_compte, &QLineEdit::textEdited, this, [this](const QString& texte) {
        m_fournisseur.utilisateurCpanel = texte;
        m_environment.enregistrer();
        afficher();
    });
    connect(m_jeton, &QLineEdit::textEdited, this, [this](const QString& texte) {
        // The keychain holds what the field shows; the token is not part of the store.
        m_etat.jeton = texte;
        // The token is never saved through enregistrer. A false return from setJetonAPI sets
        // jetonRefuse, which afficher turns into the refusal text.
        m_etat.jetonRefuse = !m_fournisseur.setJetonAPI(texte);
        afficher();
    });
    connect(m_oeil, &SymbolButton::clicked, this, &CarteSauvegardeCpanel::basculerJeton);
    connect(m_bouton, &QPushButton::clicked, this, &CarteSauvegardeCpanel::lancer);
    // toggled also fires on setChecked, which is why afficher blocks signals when it syncs the
    // box.
    connect(m_auto, &QCheckBox::toggled, this, [this](bool coche) {
        m_fournisseur.sauvegardeAuto = coche;
        m_environment.enregistrer();
    });
    afficher();
}

QDateTime CarteSauvegardeCpanel::maintenant() const
{
    // The environment may supply a clock. Without one, the local current time is used.
    return m_environment.now ? m_environment.now() : QDateTime::currentDateTime();
}

void CarteSauvegardeCpanel::showEvent(QShowEvent* event)
{
    CardBackground::showEvent(event);
    // The token is read from the provider once, on the first show, not when the card is built.
    // Later shows keep what m_etat holds.
    if (!m_etat.jetonCharge) {
        m_etat.jeton = m_fournisseur.jetonAPI();
        m_etat.jetonCharge = true;
        afficher();
    }
}

void CarteSauvegardeCpanel::afficher()
{
    // The same content function gives lancer its guard, so the button's enabled state and the
    // guard cannot disagree.
    const CarteSauvegardeCpanelContent content =
        carteSauvegardeCpanelContent(m_fournisseur, m_etat, AppSettings::shared().language(), maintenant());
    // setText is called only on a real difference, so a field being typed in keeps its cursor
    // position.
    if (m_hote->text() != m_fournisseur.hoteCpanel) {
        m_hote->setText(m_fournisseur.hoteCpanel);
    }
    if (m_compte->text() != m_fournisseur.utilisateurCpanel) {
        m_compte->setText(m_fournisseur.utilisateurCpanel);
    }
    if (m_jeton->text() != m_etat.jeton) {
        m_jeton->setText(m_etat.jeton);
    }
    m_jeton->setEchoMode(m_etat.montrerJeton ? QLineEdit::Normal : QLineEdit::Password);
    m_oeil->setSymbol(content.symboleOeil);
    m_bouton->setEnabled(content.boutonActif);
    m_progression->setVisible(m_etat.enCours);
    m_message->setText(m_etat.message);
    m_message->setVisible(!m_etat.message.isEmpty());
    themed::setTextColour(*m_message, content.couleurMessage);
    m_derniere->setText(content.derniereDemande);
    m_derniere->setVisible(!content.derniereDemande.isEmpty());
    if (m_auto->isChecked() != m_fournisseur.sauvegardeAuto) {
        // Without the blocker, syncing the box would run the toggled handler and save the provider
        // again.
        const QSignalBlocker silence(m_auto);
        m_auto->setChecked(m_fournisseur.sauvegardeAuto);
    }
    m_indice->setVisible(content.indice);
    m_alerte->setVisible(content.alerte);
    m_refusJeton->setText(content.refusJeton);
    m_refusJeton->setVisible(!content.refusJeton.isEmpty());
}

void CarteSauvegardeCpanel::basculerJeton()
{
    // Hiding the token needs no unlock and takes effect at once.
    if (m_etat.montrerJeton) {
        m_etat.montrerJeton = false;
        afficher();
        return;
    }
    // The card is passed as a QPointer, so the coroutine can tell if the card was destroyed while
    // the unlock was pending.
    async::detach(reveler(this, m_environment.session));
}

QCoro::Task<> CarteSauvegardeCpanel::reveler(QPointer<CarteSauvegardeCpanel> carte, VaultSession& session)
{
    const bool ouvert = co_await session.unlock();
    // A destroyed card or a refused unlock ends the coroutine with no change to the state.
    if (!carte || !ouvert) {
        co_return; // a refusal leaves the token hidden, without a word
    }
    carte->m_etat.montrerJeton = true;
    carte->afficher();
}

void CarteSauvegardeCpanel::lancer()
{
    const CarteSauvegardeCpanelContent content =
        carteSauvegardeCpanelContent(m_fournisseur, m_etat, AppSettings::shared().language(), maintenant());
    // If the content says the button is inactive, for example while a request is already in
    // progress, the call does nothing.
    if (!content.boutonActif) {
        return;
    }
    m_etat.enCours = true;
    m_etat.message.clear();
    afficher();
    // The coroutine receives copies of the callbacks and values plus a raw provider pointer, never
    // card members, so it does not depend on the card staying alive. Host and account are trimmed;
    // the token is sent as typed.
    async::detach(demander(this,
                           &m_fournisseur,
                           m_environment.enregistrer,
                           m_environment.now,
                           text::trimmingWhiteSpace(m_fournisseur.hoteCpanel),
                           text::trimmingWhiteSpace(m_fournisseur.utilisateurCpanel),
                           m_etat.jeton));
}

QCoro::Task<> CarteSauvegardeCpanel::demander(QPointer<CarteSauvegardeCpanel> carte,
                                              Fournisseur* fournisseur,
                                              std::function<void()> enregistrer,
                                              std::function<QDateTime()> now,
                                              QString hote,
                                              QString utilisateur,
                                              QString jeton)
{
    const Result<void> resultat = co_await SauvegardeCpanel::lancer(hote, utilisateur, jeton);
    if (resultat) {
        // The host took the request: the provider is stamped even when the card has gone meanwhile (the
        // context keeps its records allocated).
        fournisseur->derniereSauvegarde = now ? now() : QDateTime::currentDateTime();
        // The stamp is saved through the copied callback, which does not need the card.
        enregistrer();
    }
    // After the card is gone, only the provider stamp and the save remain, with no message.
    if (!carte) {
        co_return;
    }
    // Success shows the localised success text. Failure shows the error message from the result,
    // displayed as plain text.
    carte->terminer(bool(resultat),
                    resultat ? carteCpanel::succes(AppSettings::shared().language()) : resultat.errorMessage());
}

void CarteSauvegardeCpanel::terminer(bool succes, const QString& message)
{
    m_etat.enCours = false;
    m_etat.message = message;
    // enEchec is kept for the content computation, which picks the message colour from it.
    m_etat.enEchec = !succes;
    afficher();
}
