// The content of the backup section of the settings page: the destination, the age keys, the expected
// frequency, the last backup, and the backup and restore actions.
#include "backup/SauvegardeGit.h"
#include "backup/commandes/CommandesSauvegarde.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "platform/async/Detach.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/workspace/Workspace.h"
#include "settings/Reglage.h"
#include "settings/RubriqueLignes.h"
#include "settings/SauvegardeReglages.h"
#include "settings/SettingsView.h"
#include "vault/VaultSession.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
using Setting = AppSettings::Setting;

// The keychain account of the age private key, used both to save it and to delete it in
// saisirCleAge.
const QString sauvegardeCompteCle = QStringLiteral("backup.age.secret");
constexpr int sauvegardeLargeurChemin = 260; // the reveal button's text, elided at the head past this

using SauvegardeRun = std::function<QCoro::Task<QString>(store::ModelContext&)>;

// The run used when Environment::sauvegarder is empty (chosen in sauvegarder()).
QCoro::Task<QString> sauvegardeRunParDefaut(store::ModelContext& context)
{
    co_return co_await SauvegardeGit::executer(context);
}

// The backup run. It belongs to no page: started, it goes to its end (the service stamps the date), and
// reaches the page only while the page still exists.
QCoro::Task<> sauvegardeReglagesRun(QPointer<SettingsView> vue,
                                    store::ModelContext& context,
                                    VaultSession& session,
                                    AppSettings& settings,
                                    SauvegardeRun sauvegarder)
{
    // The owner's prompt may take a long time, and the page can be closed meanwhile. This is why
    // every use of vue below is checked first.
    const bool ouvert = co_await session.unlock();
    if (!ouvert) {
        if (vue) {
            // A refusal clears the running flag, so afficher turns the backup button on again.
            vue->etat().backupStatus = reglagesSauvegarde::refusee().in(settings.language());
            vue->etat().sauvegardeEnCours = false;
            Q_EMIT vue->sauvegardeChange();
        }
        co_return;
    }
    if (vue) {
        vue->etat().backupStatus = reglagesSauvegarde::enCours().in(settings.language());
        Q_EMIT vue->sauvegardeChange();
    }
    // The run goes to its end even if the page is gone by now. Only what it reports to the page is
    // dropped.
    const QString texte = co_await sauvegarder(context);
    if (!vue) {
        co_return;
    }
    vue->etat().backupStatus = texte;
    // The revealed folder is worked out from backupDir as it is when the run ends, not when the
    // button was pressed.
    vue->etat().cheminEcrit = reglagesSauvegarde::cheminEcrit(settings.backupDir());
    vue->etat().sauvegardeEnCours = false;
    Q_EMIT vue->sauvegardeChange();
}

QCoro::Task<> sauvegardeMontrerCle(QPointer<SettingsView> vue, VaultSession& session)
{
    // The clear text is shown only after a successful unlock, and only if the page still exists.
    const bool ouvert = co_await session.unlock();
    if (!vue || !ouvert) {
        co_return; // a refusal shows nothing here
    }
    vue->etat().montrerCleAge = true;
    Q_EMIT vue->sauvegardeChange();
}

QCoro::Task<> sauvegardeCopierCle(QPointer<SettingsView> vue, VaultSession& session, AppSettings& settings)
{
    const bool ouvert = co_await session.unlock();
    if (!vue) {
        co_return;
    }
    if (ouvert) {
        // The copy is made only after a successful unlock.
        copierPresse(vue->etat().ageSecretKey); // as typed: the field's text, not the trimmed item
        vue->etat().backupStatus = reglagesSauvegarde::copie().in(settings.language());
    } else {
        vue->etat().backupStatus = reglagesSauvegarde::refusee().in(settings.language());
    }
    Q_EMIT vue->sauvegardeChange();
}

// A push button with a symbol in the text colour.
QPushButton* sauvegardeBouton(const QString& nom, const QString& symbole)
{
    // The icon is 16 pixels, drawn in the theme's text colour resolved for this button.
    auto* bouton = new QPushButton;
    bouton->setObjectName(nom);
    themed::follow(*bouton,
                   [bouton, symbole] { bouton->setIcon(symbols::icon(symbole, Theme::text().resolved(bouton), 16)); });
    return bouton;
}
} // namespace

VaultSession& SettingsView::session() const
{
    // When the environment gives no session, every call goes to the shared one.
    return m_environment.session ? *m_environment.session : VaultSession::shared();
}

QWidget* SettingsView::rubriqueSauvegarde()
{
    const auto [vue, lignes] = rubriqueLignes::colonne(QStringLiteral("sauvegardeRubrique"));

    // 1. The destination folder.
    auto* ligneDossier = new QHBoxLayout;
    ligneDossier->setSpacing(8);
    ligneDossier->addWidget(libelle(reglagesSauvegarde::dossierDestination(), Theme::text()), 0, Qt::AlignVCenter);
    QLineEdit* dossier = rubriqueLignes::champ(QStringLiteral("backupDirField"));
    reglage::lier(*dossier, settings(), Setting::backupDir);
    ligneDossier->addWidget(dossier, 1, Qt::AlignVCenter);
    auto* choisir = new QPushButton;
    choisir->setObjectName(QStringLiteral("choisirBackupButton"));
    connect(choisir, &QPushButton::clicked, this, &SettingsView::choisirDossier);
    traduire([choisir](Language language) { choisir->setText(reglages::choisir().in(language)); });
    ligneDossier->addWidget(choisir, 0, Qt::AlignVCenter);
    lignes->addLayout(ligneDossier);

    // 2. The public key: one line growing to two; Return ends the editing.
    auto* colonnePublique = new QVBoxLayout;
    colonnePublique->setSpacing(5);
    colonnePublique->addWidget(libelle(reglagesSauvegarde::clePublique(), Theme::secondaryText(), true));
    // The public key goes straight to its setting through reglage::lier. The private key below
    // goes through m_etat and the keychain instead.
    QPlainTextEdit* publique = rubriqueLignes::zoneValeur(QStringLiteral("agePublicKeyField"), 2);
    reglage::lier(*publique, settings(), Setting::agePublicKey);
    colonnePublique->addWidget(publique);
    lignes->addLayout(colonnePublique);

    // 3. The private key: masked, or in clear on up to three lines once the owner has authenticated. Both
    // fields hold what was typed; the keychain gets it trimmed.
    auto* colonnePrivee = new QVBoxLayout;
    colonnePrivee->setSpacing(5);
    colonnePrivee->addWidget(libelle(reglagesSauvegarde::clePrivee(), Theme::secondaryText(), true));
    auto* lignePrivee = new QHBoxLayout;
    lignePrivee->setSpacing(8);
    QLineEdit* masquee = rubriqueLignes::champ(QStringLiteral("ageSecretKeyField"));
    masquee->setEchoMode(QLineEdit::Password);
    // Both private-key fields start from the key text held in the page's state.
    masquee->setText(m_etat.ageSecretKey);
    // textEdited fires only on user edits and not on setText. So the sync at 703 does not call
    // saisirCleAge, and nothing is written again.
    connect(masquee, &QLineEdit::textEdited, this, &SettingsView::saisirCleAge);
    QPlainTextEdit* claire = rubriqueLignes::zone(QStringLiteral("ageSecretKeyShownField"), 3);
    {
        // Without the blocker, this first fill would fire textChanged and save the key that was
        // just loaded.
        const QSignalBlocker bloque(claire);
        claire->setPlainText(m_etat.ageSecretKey);
    }
    connect(claire, &QPlainTextEdit::textChanged, this, [this, claire] {
        // Saving happens only when the text differs from the state. Text that is already there
        // triggers no keychain write.
        if (claire->toPlainText() != m_etat.ageSecretKey) {
            saisirCleAge(claire->toPlainText());
        }
    });
    // Both symbol buttons use the body text's symbol box plus 4 pixels.
    const int boite = symbols::boxFor(textstyle::pixelSize(TextStyle::body)) + 4;
    auto* oeil = new SymbolButton(QStringLiteral("eye"), Theme::secondaryText(), boite);
    oeil->setObjectName(QStringLiteral("montrerCleAgeButton"));
    oeil->setCursor(Qt::PointingHandCursor);
    connect(oeil, &QAbstractButton::clicked, this, &SettingsView::basculerCleAge);
    auto* copier = new SymbolButton(QStringLiteral("doc.on.doc"), Theme::sky(), boite);
    copier->setObjectName(QStringLiteral("copierCleAgeButton"));
    copier->setCursor(Qt::PointingHandCursor);
    connect(copier, &QAbstractButton::clicked, this, &SettingsView::copierCleAge);
    traduire([copier](Language language) { copier->setHelp(reglagesSauvegarde::copier().in(language)); });
    lignePrivee->addWidget(masquee, 1, Qt::AlignVCenter);
    // Both fields sit in the same row. afficher shows exactly one of them, according to
    // montrerCleAge.
    lignePrivee->addWidget(claire, 1, Qt::AlignVCenter);
    lignePrivee->addWidget(oeil, 0, Qt::AlignVCenter);
    lignePrivee->addWidget(copier, 0, Qt::AlignVCenter);
    colonnePrivee->addLayout(lignePrivee);
    // The field name must match the one passed to noterEcriture in saisirCleAge, or refusals never
    // reach this line.
    colonnePrivee->addWidget(refusTrousseau(QStringLiteral("ageSecretKeyField"), reglagesSauvegarde::clePrivee()));
    lignes->addLayout(colonnePrivee);

    // 4. The expected frequency: it only says when a backup counts as late.
    auto* frequence = new QComboBox;
    frequence->setObjectName(QStringLiteral("backupFrequencyChoice"));
    reglage::lier(*frequence, settings(), Setting::backupFrequencyDays, &reglagesSauvegarde::choixFrequence);
    rubriqueLignes::ligne(*lignes, libelle(reglagesSauvegarde::frequence(), Theme::text()), frequence);

    // 5. The last backup.
    QLabel* derniere = themed::plainLabel(QString(), Theme::secondaryText(), 1.0, QFont::Normal);
    derniere->setObjectName(QStringLiteral("derniereSauvegardeValue"));
    rubriqueLignes::ligne(*lignes, libelle(reglagesSauvegarde::derniereSauvegarde(), Theme::text()), derniere);
    // ligneDerniere turns the last backup date and whether it is late into a text and a colour.
    // Both are set together.
    const auto ecrireDerniere = [this, derniere](Language language) {
        const reglagesSauvegarde::LigneDerniere ligne =
            reglagesSauvegarde::ligneDerniere(settings().lastBackupAt(), settings().backupEnRetard(), language);
        derniere->setText(ligne.texte);
        themed::setTextColour(*derniere, ligne.couleur);
    };
    traduire(ecrireDerniere);
    connect(&settings(), &AppSettings::changed, derniere, [this, ecrireDerniere](Setting setting) {
        // Lateness depends on the expected frequency, so a change of frequency rewrites the line
        // even with the same date.
        if (setting == Setting::lastBackupAt || setting == Setting::backupFrequencyDays) {
            ecrireDerniere(settings().language());
        }
    });

    // 6. The actions, the status and the folder of the last run.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    QPushButton* sauvegarder =
        sauvegardeBouton(QStringLiteral("sauvegarderButton"), QStringLiteral("externaldrive.badge.timemachine"));
    connect(sauvegarder, &QPushButton::clicked, this, &SettingsView::sauvegarder);
    traduire([sauvegarder](Language language) {
        sauvegarder->setText(reglagesSauvegarde::sauvegarderMaintenant().in(language));
    });
    QPushButton* restaurer =
        sauvegardeBouton(QStringLiteral("restaurerButton"), QStringLiteral("clock.arrow.circlepath"));
    connect(restaurer, &QPushButton::clicked, this, &SettingsView::restaurer);
    traduire([restaurer](Language language) { restaurer->setText(reglagesSauvegarde::restaurer().in(language)); });
    // Empty until some action writes backupStatus; afficher hides it while empty.
    QLabel* statut = themed::plainLabel(QString(), Theme::secondaryText(), 1.0, QFont::Normal);
    statut->setObjectName(QStringLiteral("backupStatusLabel"));
    statut->setFont(textstyle::font(TextStyle::caption));
    statut->setWordWrap(true);
    auto* chemin = new QToolButton;
    chemin->setObjectName(QStringLiteral("revelerCheminButton"));
    chemin->setAutoRaise(true);
    chemin->setCursor(Qt::PointingHandCursor);
    chemin->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    chemin->setFont(textstyle::font(TextStyle::caption));
    themed::follow(*chemin, [chemin] {
        const QColor ciel = Theme::sky().resolved(chemin);
        chemin->setIcon(symbols::icon(QStringLiteral("folder"), ciel, 14));
        QPalette palette = chemin->palette();
        palette.setColor(QPalette::ButtonText, ciel);
        chemin->setPalette(palette);
    });
    connect(chemin, &QToolButton::clicked, this, &SettingsView::revelerCheminEcrit);
    traduire([chemin](Language language) { chemin->setToolTip(reglages::ouvrirFinder().in(language)); });
    actions->addWidget(sauvegarder, 0, Qt::AlignVCenter);
    actions->addWidget(restaurer, 0, Qt::AlignVCenter);
    actions->addStretch(1);
    lignes->addLayout(actions);
    // The status and the folder under the buttons: at the settings window's width a message beside them
    // would be squeezed into a narrow column.
    auto* suite = new QHBoxLayout;
    suite->setSpacing(8);
    suite->addWidget(statut, 1, Qt::AlignVCenter);
    suite->addWidget(chemin, 0, Qt::AlignVCenter);
    lignes->addLayout(suite);

    // The one place where m_etat becomes widget state. It runs once now and again at each
    // sauvegardeChange, so every action changes only m_etat and emits.
    const auto afficher = [this, masquee, claire, oeil, copier, sauvegarder, statut, chemin] {
        const bool montrer = m_etat.montrerCleAge;
        masquee->setVisible(!montrer);
        claire->setVisible(montrer);
        oeil->setSymbol(montrer ? QStringLiteral("eye.slash") : QStringLiteral("eye"));
        // There is nothing to copy while the key text is empty.
        copier->setVisible(!m_etat.ageSecretKey.isEmpty());
        sauvegarder->setEnabled(!m_etat.sauvegardeEnCours);
        statut->setText(m_etat.backupStatus);
        statut->setVisible(!m_etat.backupStatus.isEmpty());
        // The full path stays in the "chemin" property. The visible text is cut at the head, so a
        // path wider than 260 pixels shows as an ellipsis followed by its last folders.
        chemin->setProperty("chemin", m_etat.cheminEcrit);
        chemin->setText(chemin->fontMetrics().elidedText(m_etat.cheminEcrit, Qt::ElideLeft, sauvegardeLargeurChemin));
        chemin->setVisible(!m_etat.cheminEcrit.isEmpty());
    };
    afficher();
    // The section widget is the context object, so these connections end when the section is
    // destroyed.
    connect(this, &SettingsView::sauvegardeChange, vue, afficher);
    // The other field follows what is typed in one, without writing again.
    connect(this, &SettingsView::sauvegardeChange, vue, [this, masquee, claire] {
        if (masquee->text() != m_etat.ageSecretKey) {
            masquee->setText(m_etat.ageSecretKey);
        }
        if (claire->toPlainText() != m_etat.ageSecretKey) {
            const QSignalBlocker bloque(claire);
            claire->setPlainText(m_etat.ageSecretKey);
        }
    });
    // The key shown in clear goes back under the mask as soon as the vault locks again.
    connect(&session(), &VaultSession::unlockedChanged, vue, [this](bool ouvert) {
        if (!ouvert && m_etat.montrerCleAge) {
            m_etat.montrerCleAge = false;
            Q_EMIT sauvegardeChange();
        }
    });
    return vue;
}

void SettingsView::choisirDossier()
{
    const std::optional<QString> chemin =
        Presenter::chooseFolder(this, QString(), QString(), reglages::choisir().in(settings().language()));
    // A nullopt result or an empty path counts as a cancel, and the stored folder stays as it was.
    if (!chemin || chemin->isEmpty()) {
        return;
    }
    // The path is stored whole: a folder in the home folder is not written back with "~".
    settings().setBackupDir(QFileInfo(*chemin).absoluteFilePath());
}

void SettingsView::sauvegarder()
{
    // A press while a run is under way does nothing. The flag is cleared only by the run itself,
    // at its end or on refusal.
    if (m_etat.sauvegardeEnCours) {
        return;
    }
    // Inactive from the press: the owner's prompt does not block this window, and a second press while it
    // asks must not start a second run.
    m_etat.sauvegardeEnCours = true;
    Q_EMIT sauvegardeChange();
    // An empty std::function in the environment falls back to SauvegardeGit::executer.
    SauvegardeRun run = m_environment.sauvegarder ? m_environment.sauvegarder : SauvegardeRun(&sauvegardeRunParDefaut);
    // The coroutine is detached from the page. The QPointer lets it notice that the page is gone,
    // without keeping the page alive.
    async::detach(
        sauvegardeReglagesRun(QPointer<SettingsView>(this), context(), session(), settings(), std::move(run)));
}

void SettingsView::restaurer()
{
    // The injected dialogue, when set, replaces the File menu's restore; both get the page's
    // store.
    if (m_environment.restaurer) {
        m_environment.restaurer(&context());
    } else {
        SauvegardeComplete::restaurerDepuisMenu(&context());
    }
}

void SettingsView::basculerCleAge()
{
    if (m_etat.montrerCleAge) {
        m_etat.montrerCleAge = false; // hiding asks nobody
        Q_EMIT sauvegardeChange();
        return;
    }
    // Showing needs an unlock, so the flag is set later, by sauvegardeMontrerCle.
    async::detach(sauvegardeMontrerCle(QPointer<SettingsView>(this), session()));
}

void SettingsView::copierCleAge()
{
    async::detach(sauvegardeCopierCle(QPointer<SettingsView>(this), session(), settings()));
}

void SettingsView::saisirCleAge(const QString& texte)
{
    // The state keeps the text exactly as typed. cleAgeGardee gives the form that is stored.
    m_etat.ageSecretKey = texte;
    const QString cle = reglagesSauvegarde::cleAgeGardee(texte);
    // A key that is empty once reduced deletes the keychain item. Any other key is saved as UTF-8
    // bytes. In both cases the success flag goes to the refusal line.
    noterEcriture(QStringLiteral("ageSecretKeyField"),
                  cle.isEmpty() ? Keychain::delete_(sauvegardeCompteCle)
                                : Keychain::save(sauvegardeCompteCle, cle.toUtf8()));
    // The emit updates the other field, the copy button and the rest of the section through
    // afficher.
    Q_EMIT sauvegardeChange();
}

void SettingsView::revelerCheminEcrit()
{
    // Before any run the path is empty, and the button is hidden.
    if (!m_etat.cheminEcrit.isEmpty()) {
        workspace::revealInFileManager(m_etat.cheminEcrit, m_busBureau);
    }
}
