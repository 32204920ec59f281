#pragma once

#include "xcodeapps/ecran/XcodeAppsContent.h"

#include <QDBusConnection>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class AppSettings;
class BoutonBarre;
class Clock;
class QAction;
class QLabel;
class QProgressBar;
class QVBoxLayout;
class SidebarItem;
class TagBadge;
class XcodeAppsStore;

// The page of the local Xcode app projects: the card that backs their repositories up, then one card per
// app with its icon, version, identifier, App Store state, git state and listing. It redraws whenever the
// store or the backup settings change, rebuilding only the cards whose content changed, and scans at each
// appearance only while the store is empty. Pictures are read once each, off the GUI thread.
class XcodeAppsView : public QWidget
{
    Q_OBJECT

public:
    using Sauvegarde = std::function<QCoro::Task<QString>(QString destination, QString cle, QString dossierXcode)>;

    struct Environment
    {
        XcodeAppsStore& store;
        AppSettings& settings;
        /// Opens a page one level deeper (the settings page from the set-up link); may be empty.
        std::function<void(const SidebarItem&)> pousser = {};
        /// The repository backup; empty: SauvegardeXcode::executer.
        Sauvegarde sauvegarder = {};
        /// The artwork downloads' time limit; the app's clock when null. Must outlive the page.
        Clock* clock = nullptr;
        /// The bus of the file manager that reveals a project folder.
        QDBusConnection bus = QDBusConnection::sessionBus();
    };

    explicit XcodeAppsView(Environment environment, QWidget* parent = nullptr);

    const XcodeAppsContent& content() const
    {
        return m_content;
    }
    /// The actions of an app card's context menu, made children of `parent`.
    QList<QAction*> menuActions(const XcodeCarteApp& carte, QObject* parent);
    /// Starts the backup of the repositories with the settings as they are now.
    void lancerSauvegarde();
    /// Where an artwork download stands: not asked, loading, loaded (a picture) or failed (a null picture).
    std::optional<QPixmap> artwork(const QString& adresse) const;
    /// Where the reading of a project's picture stands: not asked, reading, read (the picture scaled to the
    /// icon's square) or failed (a null picture).
    std::optional<QPixmap> icone(const QString& chemin) const;

    // Reached by the backup run, the artwork downloads and the picture readings, which may outlive the page.
    void finirSauvegarde(const QString& statut);
    void recevoirArtwork(const QString& adresse, const QPixmap& image);
    void recevoirIcone(const QString& chemin, const QImage& image);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // An app card on the page, with the content it was built from.
    struct CarteAffichee
    {
        XcodeCarteApp contenu;
        QWidget* carte = nullptr;
        QWidget* carre = nullptr;   // the icon's square
        QWidget* place = nullptr;   // the store badge's place in the head's row
        TagBadge* badge = nullptr;  // the store badge last shown, hidden while the lookup runs
        QWidget* attente = nullptr; // the spinner shown while the lookup runs
    };

    void refresh();
    QWidget* carteSauvegarde();
    CarteAffichee carteApp(const XcodeCarteApp& carte);
    static void montrerBadge(CarteAffichee& affichee, const XcodeCarteApp& carte);
    QWidget* carreIcone(const XcodeCarteApp& carte);
    void ouvrirMenu(const XcodeCarteApp& carte, const QPoint& globalPos);
    Clock& clock() const;

    Environment m_environment;
    bool m_sauvegardeEnCours = false;
    QString m_sauvegardeStatut;
    XcodeAppsContent m_content;
    BoutonBarre* m_rafraichir;
    QProgressBar* m_chargement;
    QVBoxLayout* m_cartes;
    QWidget* m_carteSauvegarde = nullptr;
    XcodeCarteSauvegarde m_sauvegardeAffichee;
    QList<CarteAffichee> m_cartesAffichees;
    QLabel* m_ligneVide;
    QHash<QString, QPixmap> m_artworks; // a null picture: the download failed
    QSet<QString> m_telechargements;    // downloads under way
    QHash<QString, QPixmap> m_icones;   // a null picture: the file does not load as a picture
    QSet<QString> m_lectures;           // readings under way
};
