// The content of the general, notification, language, monitoring and Google sections of the settings page.
#include "analytics/GoogleAuth.h"
#include "hosting/deadlines/Echeances.h"
#include "model/AppSettings.h"
#include "model/Notifier.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/workspace/NotificationSettings.h"
#include "settings/Demarrage.h"
#include "settings/Reglage.h"
#include "settings/RubriqueLignes.h"
#include "settings/SettingsContent.h"
#include "settings/SettingsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{
using Setting = AppSettings::Setting;

// The entry in the autostart folder is the state: the switch shows it as it is now.
void rubriquesRelireDemarrage(QCheckBox& interrupteur)
{
    // The blocker stops toggled and stateChanged from firing when the switch only shows what is on
    // disk. clicked is never emitted by setChecked, so the write in rubriqueGenerale runs only on
    // a press by the user.
    const QSignalBlocker bloque(interrupteur);
    interrupteur.setChecked(Demarrage::actif());
}

// Reads the autostart entry again each time the switch comes on screen: the desktop's own settings or
// another session may have changed it since.
class RubriquesSuiviDemarrage : public QObject
{
public:
    // Parented to the switch, so the filter is deleted with it and needs no other owner.
    explicit RubriquesSuiviDemarrage(QCheckBox& interrupteur)
        : QObject(&interrupteur)
        , m_interrupteur(interrupteur)
    {
        interrupteur.installEventFilter(this);
    }

protected:
    // Only a Show event of the watched switch triggers a read. Returning false lets every event go
    // on to the switch, so the filter only watches and never swallows.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_interrupteur && event->type() == QEvent::Show) {
            rubriquesRelireDemarrage(m_interrupteur);
        }
        return false;
    }

private:
    // Stays valid for the filter's whole life, because the filter is a child of this switch and
    // dies with it.
    QCheckBox& m_interrupteur;
};
} // namespace

QWidget* SettingsView::rubriqueGenerale()
{
    // colonne gives the section's widget, which is returned, and the layout that every row of the
    // section is added to.
    const auto [vue, lignes] = rubriqueLignes::colonne(QStringLiteral("generalRubrique"));

    auto* apparence = new QComboBox;
    apparence->setObjectName(QStringLiteral("apparenceChoice"));
    // The combo box and the setting are tied, with the entries given by reglages::choixApparence
    // for the language.
    reglage::lier(*apparence, settings(), Setting::apparenceChoix, &reglages::choixApparence);
    rubriqueLignes::ligne(*lignes, libelle(reglages::apparence(), Theme::text()), apparence);

    // Read back after each change, so a write that failed shows as the switch going back, and each time
    // the switch shows.
    auto* demarrage = new QCheckBox;
    demarrage->setObjectName(QStringLiteral("demarrageSwitch"));
    // This read gives the first state. The follower made next reads again at each Show, and the
    // click handler reads again after each write.
    rubriquesRelireDemarrage(*demarrage);
    // Nothing keeps this pointer: the follower's parent is the switch, which owns it.
    new RubriquesSuiviDemarrage(*demarrage);
    // The switch is also the context object, so the connection ends with it.
    connect(demarrage, &QCheckBox::clicked, demarrage, [demarrage](bool actif) {
        Demarrage::setActif(actif);
        rubriquesRelireDemarrage(*demarrage);
    });
    // traduire runs this now, so the switch has its text before it first shows.
    traduire([demarrage](Language language) { demarrage->setText(reglages::demarrage().in(language)); });
    lignes->addWidget(demarrage, 0, Qt::AlignLeft);

    auto* misesAJour = new QCheckBox;
    misesAJour->setObjectName(QStringLiteral("misesAJourSwitch"));
    // Unlike autostart, this is read only once, when the section is built. Nothing reads it again
    // on Show or after setActives.
    misesAJour->setChecked(MisesAJourAuto::actives());
    connect(misesAJour, &QCheckBox::clicked, misesAJour, [](bool actives) { MisesAJourAuto::setActives(actives); });
    traduire([misesAJour](Language language) { misesAJour->setText(reglages::misesAJourAuto().in(language)); });
    lignes->addWidget(misesAJour, 0, Qt::AlignLeft);
    return vue;
}

QWidget* SettingsView::rubriqueNotifications()
{
    const auto [vue, lignes] = rubriqueLignes::colonne(QStringLiteral("notificationsRubrique"));

    // One row per notification switch: the setting it writes, its label and its object name. The
    // loop below builds one check box from each row.
    const struct
    {
        Setting setting;
        LString texte;
        const char* nom;
    } interrupteurs[] = {
        {Setting::notifPannes, reglages::notifPannes(), "notifPannesSwitch"},
        {Setting::notifEcheances, reglages::notifEcheances(), "notifEcheancesSwitch"},
        {Setting::notifSauvegardes, reglages::notifSauvegardes(), "notifSauvegardesSwitch"},
        {Setting::notifVeille, reglages::notifVeille(), "notifVeilleSwitch"},
    };
    for (const auto& [setting, texte, nom] : interrupteurs) {
        auto* interrupteur = new QCheckBox;
        interrupteur->setObjectName(QLatin1String(nom));
        reglage::lier(*interrupteur, settings(), setting);
        // The label is copied into the lambda by an init-capture. The table is local to this
        // function, but the lambda lives on for every later change of language.
        traduire([interrupteur, texte = texte](Language language) { interrupteur->setText(texte.in(language)); });
        lignes->addWidget(interrupteur, 0, Qt::AlignLeft);
    }

    // Each keystroke stores the whole text and plans the reminders again; the text becomes days only there.
    QLineEdit* relances = rubriqueLignes::champ(QStringLiteral("relancesField"));
    reglage::lier(*relances, settings(), Setting::relancesJours, [this] { Echeances::replanifier(context()); });
    rubriqueLignes::ligne(*lignes, libelle(reglages::relancesJours(), Theme::text()), relances, true);

    // choix points to the function that lists a picker's entries for a language, so every language
    // gets its own entries.
    const struct
    {
        Setting setting;
        LString texte;
        QList<ChoixReglage> (*choix)(Language);
        const char* nom;
    } choix[] = {
        {Setting::relanceAutoJours, reglages::relanceAuto(), &reglages::choixRelanceAuto, "relanceAutoChoice"},
        {Setting::heureRappel, reglages::heureRappel(), &reglages::choixHeureRappel, "heureRappelChoice"},
        {Setting::seuilCertificatJours,
         reglages::seuilCertificat(),
         &reglages::choixSeuilCertificat,
         "seuilCertificatChoice"},
        {Setting::historiqueJours, reglages::historique(), &reglages::choixHistorique, "historiqueChoice"},
    };
    // One combo box per row, each tied to its setting and put on a labelled row.
    for (const auto& [setting, texte, choixPour, nom] : choix) {
        auto* picker = new QComboBox;
        picker->setObjectName(QLatin1String(nom));
        reglage::lier(*picker, settings(), setting, choixPour);
        rubriqueLignes::ligne(*lignes, libelle(texte, Theme::text()), picker);
    }

    auto* actions = new QHBoxLayout;
    auto* essai = new QPushButton;
    essai->setObjectName(QStringLiteral("essaiButton"));
    // The test button is active only while site-down notices are on. The connection below keeps it
    // in step with each later change of that one setting.
    essai->setEnabled(settings().notifPannes());
    connect(&settings(), &AppSettings::changed, essai, [this, essai](Setting setting) {
        if (setting == Setting::notifPannes) {
            essai->setEnabled(settings().notifPannes());
        }
    });
    // envoyerEssai checks the setting again, because it is public and can be called without this
    // button.
    connect(essai, &QPushButton::clicked, this, &SettingsView::envoyerEssai);
    traduire([essai](Language language) { essai->setText(reglages::boutonEssai().in(language)); });
    auto* systeme = new QPushButton;
    systeme->setObjectName(QStringLiteral("reglagesSystemeButton"));
    systeme->setFlat(true);
    systeme->setFont(textstyle::font(TextStyle::caption));
    systeme->setCursor(Qt::PointingHandCursor);
    // Opens the desktop's own notification settings; nothing is stored here.
    connect(systeme, &QPushButton::clicked, systeme, [] { workspace::openNotificationSettings(); });
    traduire([systeme](Language language) { systeme->setText(reglages::reglagesSysteme().in(language)); });
    actions->addWidget(essai, 0, Qt::AlignVCenter);
    // The stretch pushes the system-settings link to the right edge, away from the test button.
    actions->addStretch(1);
    actions->addWidget(systeme, 0, Qt::AlignVCenter);
    lignes->addLayout(actions);
    return vue;
}

void SettingsView::envoyerEssai()
{
    // While site-down notices are off, nothing is sent, matching the disabled button.
    if (!settings().notifPannes()) {
        return;
    }
    // The language is read at the moment of sending, so the notice follows the current setting and
    // not the one in use when the page was built.
    const Language language = settings().language();
    Notifier::envoyer(reglages::titreEssai().in(language),
                      reglages::corpsEssai().in(language),
                      reglages::idEssai,
                      Notifier::Categorie::pannes);
}

QWidget* SettingsView::rubriqueLangue()
{
    const auto [vue, lignes] = rubriqueLignes::colonne(QStringLiteral("langueRubrique"));
    auto* langue = new QComboBox;
    langue->setObjectName(QStringLiteral("langueChoice"));
    // Only the setting is written here. The page's texts follow through the callbacks registered
    // with traduire.
    reglage::lier(*langue, settings(), Setting::languageChoice, &reglages::choixLangue);
    rubriqueLignes::ligne(*lignes, libelle(reglages::langue(), Theme::text()), langue);
    return vue;
}

QWidget* SettingsView::rubriqueSurveillance()
{
    const auto [vue, lignes] = rubriqueLignes::colonne(QStringLiteral("surveillanceRubrique"));
    auto* intervalle = new QComboBox;
    intervalle->setObjectName(QStringLiteral("intervalleChoice"));
    // The entries come from reglages::choixIntervalle and are stored in Setting::refreshMinutes.
    reglage::lier(*intervalle, settings(), Setting::refreshMinutes, &reglages::choixIntervalle);
    rubriqueLignes::ligne(*lignes, libelle(reglages::intervalle(), Theme::text()), intervalle);

    QLineEdit* versions = rubriqueLignes::champ(QStringLiteral("versionsField"));
    reglage::lier(*versions, settings(), Setting::versionsEndpoint);
    rubriqueLignes::ligne(*lignes, libelle(reglages::versionsEndpoint(), Theme::text()), versions, true);

    auto* verrouillage = new QComboBox;
    verrouillage->setObjectName(QStringLiteral("verrouillageChoice"));
    // The auto-lock delay of the vault is stored in Setting::vaultAutoLockMinutes, with entries
    // from reglages::choixVerrouillage.
    reglage::lier(*verrouillage, settings(), Setting::vaultAutoLockMinutes, &reglages::choixVerrouillage);
    rubriqueLignes::ligne(*lignes, libelle(reglages::verrouillage(), Theme::text()), verrouillage);
    return vue;
}

QWidget* SettingsView::rubriqueGoogle()
{
    const auto [vue, lignes] = rubriqueLignes::colonne(QStringLiteral("googleRubrique"));
    QLineEdit* client = rubriqueLignes::champ(QStringLiteral("clientIDField"));
    reglage::lier(*client, settings(), Setting::googleClientID);
    rubriqueLignes::ligne(*lignes, libelle(reglages::clientID(), Theme::text()), client, true);

    // The lambda at 426 captures this reference, so it refers to the environment's GoogleAuth and
    // not to a local copy.
    GoogleAuth& google = m_environment.google;
    auto* connecte = new QWidget;
    connecte->setObjectName(QStringLiteral("googleConnecteRow"));
    auto* ligne = new QHBoxLayout(connecte);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(6);
    auto* symbole = new QLabel;
    themed::setSymbol(*symbole,
                      QStringLiteral("checkmark.circle.fill"),
                      Theme::ok(),
                      symbols::boxFor(textstyle::pixelSize(TextStyle::body)));
    auto* deconnecter = new QPushButton;
    deconnecter->setObjectName(QStringLiteral("deconnecterButton"));
    // The button's text takes the down colour, resolved for this button, through its palette's
    // ButtonText role.
    themed::follow(*deconnecter, [deconnecter] {
        QPalette palette = deconnecter->palette();
        palette.setColor(QPalette::ButtonText, Theme::down().resolved(deconnecter));
        deconnecter->setPalette(palette);
    });
    // Signing out asks nothing: the tokens go, and with them this row.
    connect(deconnecter, &QPushButton::clicked, this, [this] { m_environment.google.signOut(); });
    traduire([deconnecter](Language language) { deconnecter->setText(reglages::deconnecter().in(language)); });
    ligne->addWidget(symbole, 0, Qt::AlignVCenter);
    ligne->addWidget(libelle(reglages::googleConnecte(), Theme::ok()), 0, Qt::AlignVCenter);
    ligne->addStretch(1);
    ligne->addWidget(deconnecter, 0, Qt::AlignVCenter);
    // The row shows only while the account is connected, so signing out hides it through
    // isConnectedChanged.
    connecte->setVisible(google.isConnected());
    connect(&google, &GoogleAuth::isConnectedChanged, connecte, [connecte, &google] {
        connecte->setVisible(google.isConnected());
    });
    lignes->addWidget(connecte);
    return vue;
}
