#pragma once

#include "model/Language.h"
#include "settings/SettingsState.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <map>

class AppSettings;
class EnteteSection;
class GoogleAuth;
class InfoBulle;
class QLabel;
class QVBoxLayout;
class ThemeColor;
class TitreDePage;
class VaultSession;

namespace store
{
class ModelContext;
}

// The settings page, in its own window and in the main window's settings section: one column of ten
// collapsible sections under the page header. Every control writes its setting at each change; there is
// no save step. A language change re-titles every text of the page in place; nothing is rebuilt. The
// page's state is made once with the page: a new page (the window reopened) reads the keys again and opens
// every section.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    /// The content and the footer of a section, built inside the page (texts through traduire()).
    struct Rubrique
    {
        std::function<QWidget*(SettingsView&)> contenu;
        std::function<QWidget*(SettingsView&)> pied; // empty: the section has no footer
    };

    struct Environment
    {
        store::ModelContext& context;
        AppSettings& settings;
        GoogleAuth& google;
        /// The sections built elsewhere, by key ("sauvegarde"); a section with neither its own content here
        /// nor an entry says that it is not available yet.
        std::map<QString, Rubrique> rubriques;
        /// The gate in front of the age private key; null: VaultSession::shared(). Must outlive the page.
        VaultSession* session = nullptr;
        /// The full backup run (returns the text to show); empty: SauvegardeGit::executer.
        std::function<QCoro::Task<QString>(store::ModelContext&)> sauvegarder = {};
        /// The restore dialogue; empty: SauvegardeComplete::restaurerDepuisMenu.
        std::function<void(store::ModelContext*)> restaurer = {};
    };

    explicit SettingsView(Environment environment, QWidget* parent = nullptr);

    store::ModelContext& context() const
    {
        return m_environment.context;
    }
    AppSettings& settings() const
    {
        return m_environment.settings;
    }
    SettingsState& etat()
    {
        return m_etat;
    }
    const SettingsState& etat() const
    {
        return m_etat;
    }

    /// Folds or unfolds a section.
    void basculer(const QString& cle);
    bool deplie(const QString& cle) const
    {
        return m_etat.depliees.contains(cle);
    }

    /// Runs `texte` with the interface language now, and again at every change of language.
    void traduire(std::function<void(Language)> texte);
    /// A label showing `texte` in the interface language, in `couleur`, in the caption font when `legende`.
    QLabel* libelle(const LString& texte, const ThemeColor& couleur, bool legende = false);
    /// The line under the secret field named `champ` (`quoi` is its label): what the keychain refused and why,
    /// shown while the last text typed there was refused.
    QLabel* refusTrousseau(const QString& champ, const LString& quoi);
    /// Notes whether the keychain took the text typed in the secret field named `champ`.
    void noterEcriture(const QString& champ, bool ecrit);

    /// The header row of a section: the clickable symbol, title and chevron, then the information bubble
    /// when there is a text.
    QWidget* entete(const QString& cle,
                    const LString& titre,
                    const QString& icone,
                    const ThemeColor& teinte,
                    const LString& info);
    /// `vue` on the panel row background, shown only while the section `cle` is unfolded.
    QWidget* tiroir(const QString& cle, QWidget* vue);
    /// The row of the console services of `prefixe` found among the sites.
    QWidget*
    servicesDetectes(const QString& icone, const LString& label, const ThemeColor& teinte, const QString& prefixe);

    // The sections' content built here.
    QWidget* rubriqueGenerale();
    QWidget* rubriqueNotifications();
    QWidget* rubriqueLangue();
    QWidget* rubriqueSurveillance();
    QWidget* rubriqueGoogle();
    QWidget* rubriqueRedaction();
    /// The writing footer: where the engine's key comes from, then what Draw Things needs.
    QWidget* piedRedaction();
    QWidget* rubriqueApps();
    QWidget* rubriqueConsole();
    QWidget* rubriqueSauvegarde();
    QWidget* rubriqueAPropos();
    /// A caption footer in the secondary colour.
    QWidget* pied(const LString& texte);

    /// Asks for the Xcode projects folder and stores its absolute path; a cancel changes nothing.
    void choisirDossierXcode();
    /// Shows the Xcode projects folder in the file manager, a leading "~" expanded first.
    void revelerDossierXcode();
    /// Asks for the backup folder and stores its absolute path; a cancel changes nothing.
    void choisirDossier();
    /// Runs the full backup after the owner's authentication; the button waits from the press to the end.
    void sauvegarder();
    /// Restores a backup through the File menu's dialogue, with the page's store.
    void restaurer();
    /// Hides the age private key at once, or shows it after the owner's authentication.
    void basculerCleAge();
    /// Copies the age private key as typed after the owner's authentication.
    void copierCleAge();
    /// The private-key field changed: keeps the text and saves it trimmed (empty: the item goes).
    void saisirCleAge(const QString& texte);
    /// Reveals the folder of the last run from the backup section.
    void revelerCheminEcrit();
    VaultSession& session() const;

    /// Tries the saved console address and token; the button waits while it runs.
    void essayerConsole();
    /// The version of this build: short version, then the build number in parentheses.
    static QString appVersion();
    /// The bus on which the file manager is asked to reveal a folder (a private one in tests).
    void setBusBureau(const QDBusConnection& bus)
    {
        m_busBureau = bus;
    }

    /// Sends the test notice (nothing while site-down notices are off).
    void envoyerEssai();

Q_SIGNALS:
    /// The console test started or ended.
    void essaiConsoleChange();
    /// The backup section's state changed (status, run, shown key, written folder).
    void sauvegardeChange();
    /// The keychain took or refused the text of a secret field.
    void refusTrousseauChange();

private:
    void retitrer();
    Rubrique rubrique(const QString& cle);

    Environment m_environment;
    SettingsState m_etat;
    TitreDePage* m_titre = nullptr;
    QList<std::function<void(Language)>> m_textes;
    QHash<QString, EnteteSection*> m_entetes;
    QMultiHash<QString, QWidget*> m_tiroirs;
    QDBusConnection m_busBureau = QDBusConnection::sessionBus();
};
