// The content of the writing, Xcode apps, console and About sections of the settings page.
#include "console/Console.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "platform/async/Detach.h"
#include "platform/text/Text.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/workspace/WebOpener.h"
#include "platform/workspace/Workspace.h"
#include "settings/APropos.h"
#include "settings/Reglage.h"
#include "settings/RubriqueLignes.h"
#include "settings/SettingsContent.h"
#include "settings/SettingsView.h"
#include "writing/Anthropic.h"
#include "writing/Illustration.h"
#include "writing/OpenAI.h"
#include "xcodeapps/XcodeAppsStore.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{
using Setting = AppSettings::Setting;

const QString servicesCompteJeton = QStringLiteral("console.token");

// A masked field that starts with `valeur` and hands every text the user gives it to `ecrire`, untrimmed: the
// field shows what was typed, the writer decides what is kept.
QLineEdit* servicesChampMasque(const QString& nom, const QString& valeur, std::function<void(const QString&)> ecrire)
{
    QLineEdit* champ = rubriqueLignes::champ(nom);
    champ->setEchoMode(QLineEdit::Password);
    champ->setText(valeur);
    QObject::connect(champ, &QLineEdit::textEdited, champ, std::move(ecrire));
    return champ;
}

} // namespace

// Builds the writing section. It has an engine choice bound to writerBackend, three masked API-key
// fields split into an Anthropic column and an OpenAI column, an OpenAI model field and a Draw
// Things address. Only the column that matches the current backend is visible.
QWidget* SettingsView::rubriqueRedaction()
{
    const auto [vue, lignes] = rubriqueLignes::colonne(QStringLiteral("redactionRubrique"));

    auto* moteur = new QComboBox;
    moteur->setObjectName(QStringLiteral("moteurChoice"));
    // The combo is bound to Setting::writerBackend, and its entries come from
    // reglages::choixMoteur; the visibility lambda below reads that same setting back.
    reglage::lier(*moteur, settings(), Setting::writerBackend, &reglages::choixMoteur);
    rubriqueLignes::ligne(*lignes, libelle(reglages::moteur(), Theme::text()), moteur);

    // The keys live only in the keychain: each keystroke goes to the writing subsystem's setter. The rows of
    // each engine are one column, shown or hidden as one.
    const auto [anthropic, lignesAnthropic] = rubriqueLignes::colonne(QStringLiteral("anthropicRows"));
    const auto [openAI, lignesOpenAI] = rubriqueLignes::colonne(QStringLiteral("openAIRows"));
    // One table drives the loop below. Each entry pairs a field's object name with the
    // SettingsState member that mirrors its text, the subsystem setter that stores the key, its
    // label, and the column it goes into. The Deep Infra key sits in the OpenAI column.
    const struct
    {
        const char* nom;
        QString SettingsState::*etat;
        bool (*ecrire)(const QString&);
        LString label;
        QVBoxLayout* lignes;
    } cles[] = {
        {"anthropicKeyField",
         &SettingsState::anthropicKey,
         &Anthropic::setApiKey,
         reglages::cleAnthropic(),
         lignesAnthropic},
        {"deepInfraKeyField",
         &SettingsState::deepInfraKey,
         &Illustration::setApiKey,
         reglages::cleDeepInfra(),
         lignesOpenAI},
        {"openAIKeyField", &SettingsState::openAIKey, &OpenAI::setApiKey, reglages::cleOpenAI(), lignesOpenAI},
    };
    for (const auto& [nom, etat, ecrire, label, lignesCle] : cles) {
        // The field starts from the mirrored text in m_etat, not from the keychain, so it shows
        // exactly what was last typed.
        QLineEdit* champ = servicesChampMasque(QLatin1String(nom),
                                               m_etat.*etat,
                                               [this, nom = nom, etat = etat, ecrire = ecrire](const QString& texte) {
                                                   // The raw text is mirrored first, so m_etat holds
                                                   // what was typed even when the setter fails.
                                                   // noterEcriture then receives the field's name and
                                                   // the setter's success flag.
                                                   m_etat.*etat = texte;
                                                   noterEcriture(QLatin1String(nom), ecrire(texte));
                                               });
        rubriqueLignes::ligne(*lignesCle, libelle(label, Theme::text()), champ, true);
        // Under each key row, refusTrousseau adds a widget keyed by the same field name and label
        // as the field.
        lignesCle->addWidget(refusTrousseau(QLatin1String(nom), label));
    }
    lignes->addWidget(anthropic);
    // This is added after the loop, so the model field sits below both the Deep Infra and OpenAI
    // key rows and hides with that column.
    QLineEdit* modele = rubriqueLignes::champ(QStringLiteral("openAIModelField"));
    reglage::lier(*modele, settings(), Setting::openAIModel);
    rubriqueLignes::ligne(*lignesOpenAI, libelle(reglages::modeleOpenAI(), Theme::text()), modele, true);
    lignes->addWidget(openAI);

    // The Draw Things address goes into the main column, so it stays visible whichever engine is
    // chosen.
    QLineEdit* drawThings = rubriqueLignes::champ(QStringLiteral("drawThingsField"));
    reglage::lier(*drawThings, settings(), Setting::drawThingsURL);
    rubriqueLignes::ligne(*lignes, libelle(reglages::adresseDrawThings(), Theme::text()), drawThings, true);

    // Only the rows of the chosen engine show; a key typed under another engine stays where it is.
    const auto montrer = [this, anthropic, openAI] {
        // clesRedaction maps the backend to a key set. A backend that maps to neither anthropic
        // nor openAI hides both columns.
        const reglages::ClesRedaction cles = reglages::clesRedaction(settings().writerBackend());
        anthropic->setVisible(cles == reglages::ClesRedaction::anthropic);
        openAI->setVisible(cles == reglages::ClesRedaction::openAI);
    };
    // Running once now makes the first layout match the stored backend before any change is
    // signalled.
    montrer();
    // With vue as context, the connection ends with the section widget. Changes to other settings
    // are ignored.
    connect(&settings(), &AppSettings::changed, vue, [montrer](Setting setting) {
        if (setting == Setting::writerBackend) {
            montrer();
        }
    });
    return vue;
}

// Builds the footer of the writing section: two wrapped caption labels whose texts come by index
// from reglages::piedRedaction. They are rewritten when the language or the writing backend
// changes.
QWidget* SettingsView::piedRedaction()
{
    auto* pied = new QWidget;
    pied->setObjectName(QStringLiteral("redactionPied"));
    auto* lignes = new QVBoxLayout(pied);
    lignes->setContentsMargins(0, 0, 0, 0);
    lignes->setSpacing(4);
    QList<QLabel*> labels;
    for (const char* nom : {"redactionPiedMoteur", "redactionPiedDrawThings"}) {
        QLabel* label = themed::plainLabel(QString(), Theme::secondaryText(), 1.0, QFont::Normal);
        label->setObjectName(QLatin1String(nom));
        label->setWordWrap(true);
        label->setFont(textstyle::font(TextStyle::caption));
        lignes->addWidget(label);
        labels.append(label);
    }
    // ecrire takes the language as a parameter, so the same lambda serves traduire and the backend
    // handler, which passes settings().language().
    const auto ecrire = [this, labels](Language language) {
        const QStringList textes = reglages::piedRedaction(settings().writerBackend(), language);
        for (qsizetype i = 0; i < labels.size(); ++i) {
            // QList::value returns an empty string past the end. If piedRedaction yields fewer
            // than two texts, the extra labels are blanked rather than read out of range.
            labels.at(i)->setText(textes.value(i));
        }
    };
    traduire(ecrire);
    connect(&settings(), &AppSettings::changed, pied, [this, ecrire](Setting setting) {
        if (setting == Setting::writerBackend) {
            ecrire(settings().language());
        }
    });
    return pied;
}

// Builds the Xcode apps row: a label, the folder field bound to xcodeDir and stretched with factor
// 1, a Choose button and a folder symbol button that reveals the folder.
QWidget* SettingsView::rubriqueApps()
{
    const auto [vue, lignes] = rubriqueLignes::colonne(QStringLiteral("appsRubrique"));
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(8);
    ligne->addWidget(libelle(reglages::dossierXcode(), Theme::text()), 0, Qt::AlignVCenter);
    QLineEdit* dossier = rubriqueLignes::champ(QStringLiteral("xcodeDirField"));
    reglage::lier(*dossier, settings(), Setting::xcodeDir);
    ligne->addWidget(dossier, 1, Qt::AlignVCenter);

    auto* choisir = new QPushButton;
    choisir->setObjectName(QStringLiteral("choisirXcodeButton"));
    connect(choisir, &QPushButton::clicked, this, &SettingsView::choisirDossierXcode);
    traduire([choisir](Language language) { choisir->setText(reglages::choisir().in(language)); });
    ligne->addWidget(choisir, 0, Qt::AlignVCenter);

    auto* reveler = new SymbolButton(QStringLiteral("folder"),
                                     Theme::sky(),
                                     symbols::boxFor(textstyle::pixelSize(TextStyle::body)) + 4);
    reveler->setObjectName(QStringLiteral("revelerXcodeButton"));
    reveler->setCursor(Qt::PointingHandCursor);
    connect(reveler, &QAbstractButton::clicked, this, &SettingsView::revelerDossierXcode);
    traduire([reveler](Language language) { reveler->setHelp(reglages::ouvrirFinder().in(language)); });
    ligne->addWidget(reveler, 0, Qt::AlignVCenter);
    lignes->addLayout(ligne);
    return vue;
}

// Asks for a folder, titled with the Choose text in the current language. Both a cancelled dialog
// (nullopt) and an empty path leave xcodeDir untouched.
void SettingsView::choisirDossierXcode()
{
    const std::optional<QString> chemin =
        Presenter::chooseFolder(this, QString(), QString(), reglages::choisir().in(settings().language()));
    if (!chemin || chemin->isEmpty()) {
        return;
    }
    // The path is stored whole: a folder in the home folder is not written back with "~".
    settings().setXcodeDir(QFileInfo(*chemin).absoluteFilePath());
}

void SettingsView::revelerDossierXcode()
{
    // The stored folder text goes through XcodeAppsStore::expandedRoot before it is revealed,
    // rather than being passed as typed. m_busBureau is handed to the reveal call.
    workspace::revealInFileManager(XcodeAppsStore::expandedRoot(settings().xcodeDir()), m_busBureau);
}

// Builds the console section. It holds the address, the masked token saved to the keychain, the
// agent, a connection test row driven by m_etat, and two rows built by servicesDetectes.
QWidget* SettingsView::rubriqueConsole()
{
    const auto [vue, lignes] = rubriqueLignes::colonne(QStringLiteral("consoleRubrique"));

    // The address, stored as typed but for line breaks.
    auto* colonneAdresse = new QVBoxLayout;
    colonneAdresse->setSpacing(5);
    colonneAdresse->addWidget(libelle(reglages::adresseConsole(), Theme::secondaryText(), true));
    // One line that grows to two when a long address wraps; Return ends the editing.
    QPlainTextEdit* adresse = rubriqueLignes::zoneValeur(QStringLiteral("consoleURLField"), 2);
    reglage::lier(*adresse, settings(), Setting::consoleURL);
    colonneAdresse->addWidget(adresse);
    lignes->addLayout(colonneAdresse);

    // The token: saved at each edit, trimmed; an empty one removes the item. Never shown in clear here.
    auto* colonneJeton = new QVBoxLayout;
    colonneJeton->setSpacing(5);
    colonneJeton->addWidget(libelle(reglages::jetonConsole(), Theme::secondaryText(), true));
    colonneJeton->addWidget(
        servicesChampMasque(QStringLiteral("consoleTokenField"), m_etat.consoleToken, [this](const QString& texte) {
            // m_etat mirrors the untrimmed text the field shows, and only the trimmed form reaches
            // the keychain. For example, " abc\n" is saved as "abc", and "  " deletes the item.
            m_etat.consoleToken = texte;
            const QString jeton = text::trimmingWhiteSpaceAndLineBreaks(texte);
            // noterEcriture receives the success flag of whichever keychain call ran, under the
            // field's name.
            noterEcriture(QStringLiteral("consoleTokenField"),
                          jeton.isEmpty() ? Keychain::delete_(servicesCompteJeton)
                                          : Keychain::save(servicesCompteJeton, jeton.toUtf8()));
        }));
    colonneJeton->addWidget(refusTrousseau(QStringLiteral("consoleTokenField"), reglages::jetonConsole()));
    lignes->addLayout(colonneJeton);

    QLineEdit* agent = rubriqueLignes::champ(QStringLiteral("consoleAgentField"));
    reglage::lier(*agent, settings(), Setting::consoleAgent);
    rubriqueLignes::ligne(*lignes, libelle(reglages::agentConsole(), Theme::text()), agent, true);

    // The connection test: the button waits while a test runs; the last result stays beside it.
    auto* ligneEssai = new QHBoxLayout;
    ligneEssai->setSpacing(10);
    auto* tester = new QPushButton;
    tester->setObjectName(QStringLiteral("essaiConsoleButton"));
    themed::follow(*tester, [tester] {
        tester->setIcon(symbols::icon(QStringLiteral("bolt.horizontal.circle"), Theme::sky().resolved(tester)));
    });
    traduire([tester](Language language) { tester->setText(reglages::testerConnexion().in(language)); });
    connect(tester, &QPushButton::clicked, this, &SettingsView::essayerConsole);
    auto* attente = new QProgressBar;
    attente->setObjectName(QStringLiteral("essaiConsoleProgress"));
    // A range of 0 to 0 turns QProgressBar into an indeterminate busy bar, so no progress value is
    // ever set.
    attente->setRange(0, 0);
    attente->setTextVisible(false);
    attente->setFixedSize(48, 8);
    auto* resultat = new QWidget;
    resultat->setObjectName(QStringLiteral("essaiConsoleResultat"));
    auto* ligneResultat = new QHBoxLayout(resultat);
    ligneResultat->setContentsMargins(0, 0, 0, 0);
    ligneResultat->setSpacing(5);
    auto* symbole = new QLabel;
    symbole->setObjectName(QStringLiteral("essaiConsoleSymbole"));
    QLabel* detail = themed::plainLabel(QString(), Theme::ok(), 1.0, QFont::Normal);
    detail->setObjectName(QStringLiteral("essaiConsoleDetail"));
    detail->setFont(textstyle::font(TextStyle::caption));
    detail->setWordWrap(true);
    ligneResultat->addWidget(symbole, 0, Qt::AlignVCenter);
    ligneResultat->addWidget(detail, 1, Qt::AlignVCenter);
    ligneEssai->addWidget(tester, 0, Qt::AlignVCenter);
    ligneEssai->addWidget(attente, 0, Qt::AlignVCenter);
    ligneEssai->addWidget(resultat, 1, Qt::AlignVCenter);
    lignes->addLayout(ligneEssai);

    // Everything in the test row is derived from m_etat. While a test runs, the button is disabled
    // and the busy bar shown. The result stays hidden until a first result exists. A success then
    // gets a checkmark in the ok tint, and a failure gets a warning triangle in the down tint.
    const auto afficher = [this, tester, attente, resultat, symbole, detail] {
        tester->setEnabled(!m_etat.essaiEnCours);
        attente->setVisible(m_etat.essaiEnCours);
        resultat->setVisible(m_etat.essai.has_value());
        if (!m_etat.essai) {
            return;
        }
        const bool ok = m_etat.essai->ok;
        const QString nom =
            ok ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill");
        const ThemeColor teinte = ok ? Theme::ok() : Theme::down();
        symbole->setProperty("symbol", nom);
        // The symbol is sized to the caption text so it lines up with the detail label beside it.
        themed::setSymbol(*symbole, nom, teinte, symbols::boxFor(textstyle::pixelSize(TextStyle::caption)));
        detail->setText(m_etat.essai->detail); // the server's words: plain text
        themed::setTextColour(*detail, teinte);
    };
    // Drawn once for the current state, then redrawn on each essaiConsoleChange, for as long as
    // vue exists.
    afficher();
    connect(this, &SettingsView::essaiConsoleChange, vue, afficher);

    // Two rows come from servicesDetectes, one with a helpdesk symbol and amber tint and one with
    // a cart symbol and ok tint, keyed "helpdesk" and "shop".
    lignes->addWidget(servicesDetectes(QStringLiteral("lifepreserver.fill"),
                                       reglages::helpdesk(),
                                       Theme::amber(),
                                       QStringLiteral("helpdesk")));
    lignes->addWidget(
        servicesDetectes(QStringLiteral("cart.fill"), reglages::boutiques(), Theme::ok(), QStringLiteral("shop")));
    return vue;
}

// Starts a console connection test in the background. The flag is set and signalled before the
// wait, and the result, cleared flag and second signal come after it.
void SettingsView::essayerConsole()
{
    if (m_etat.essaiEnCours) {
        return; // one test at a time
    }
    m_etat.essaiEnCours = true;
    Q_EMIT essaiConsoleChange();
    // The coroutine lambda captures nothing and gets the view as a QPointer parameter. Parameters
    // are kept in the coroutine frame, while the lambda temporary is gone after the first
    // suspension; the QPointer turns null if the view is destroyed meanwhile.
    async::detach([](QPointer<SettingsView> vue) -> QCoro::Task<> {
        EssaiConsole essai = co_await Console::shared().essayer();
        if (!vue) {
            co_return; // the page closed while the test ran
        }
        // The previous result is replaced only now, so the last outcome stays on screen while a
        // new test runs.
        vue->m_etat.essai = std::move(essai);
        vue->m_etat.essaiEnCours = false;
        Q_EMIT vue->essaiConsoleChange();
    }(QPointer<SettingsView>(this)));
}

// Builds the About section: a mouse-selectable version row, and a flat link button showing the
// publisher's domain. The link's text colour follows the theme, and a click opens the publisher's
// address.
QWidget* SettingsView::rubriqueAPropos()
{
    const auto [vue, lignes] = rubriqueLignes::colonne(QStringLiteral("aproposRubrique"));
    QLabel* version = themed::plainLabel(appVersion(), Theme::secondaryText(), 1.0, QFont::Normal);
    version->setObjectName(QStringLiteral("versionValue"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QLabel* titre = libelle(reglages::version(), Theme::text());
    titre->setObjectName(QStringLiteral("versionLabel"));
    rubriqueLignes::ligne(*lignes, titre, version);

    auto* lien = new QPushButton(apropos::domaineEditeur());
    lien->setObjectName(QStringLiteral("editeurLink"));
    lien->setFlat(true);
    lien->setCursor(Qt::PointingHandCursor);
    lien->setToolTip(apropos::adresseEditeur());
    themed::follow(*lien, [lien] {
        QPalette palette = lien->palette();
        palette.setColor(QPalette::ButtonText, Theme::sky().resolved(lien));
        lien->setPalette(palette);
    });
    // The slot reads apropos::adresseEditeur again at click time, instead of keeping a copy of the
    // tooltip text.
    connect(lien, &QPushButton::clicked, lien, [] { workspace::openWebAddress(apropos::adresseEditeur()); });
    lignes->addWidget(lien, 0, Qt::AlignLeft);
    return vue;
}

QString SettingsView::appVersion()
{
    return apropos::appVersion();
}
