#pragma once

#include "analytics/ecran/AnalyticsContent.h"
#include "analytics/ecran/AnalyticsDetail.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class AnalyticsStore;
class AppSettings;
class GoogleAuth;
class QVBoxLayout;
class SidebarItem;
class TitreDePage;

// The Google Analytics page: the setup card until a client ID is set, the connect card until signed in,
// then the overview of every readable property, or the page of one property or one host name. Everything
// shown is read from the store; the page loads what it needs when it appears and whenever the connection
// changes. Store signals are gathered: the page draws again at most once per turn of the event loop.
class AnalyticsView : public QWidget
{
    Q_OBJECT

public:
    struct Environment
    {
        AnalyticsStore& store;
        GoogleAuth& auth;
        AppSettings& settings;
        std::function<void(const SidebarItem&)> pousser; // opens a property's page; may be empty
        std::function<void()> showSettingsWindow;        // may be empty
    };

    /// `property` empty: the overview; `host` empty: the whole property.
    AnalyticsView(QString property, QString host, Environment environment, QWidget* parent = nullptr);

    const QString& property() const
    {
        return m_property;
    }
    const QString& host() const
    {
        return m_host;
    }
    /// What the last failed sign-in said; empty after a success or a cancel.
    const QString& errorText() const
    {
        return m_errorText;
    }
    /// A sign-in started here is running.
    bool busy() const
    {
        return m_busy;
    }
    /// What the page shows now.
    const analyticsPage::Content& content() const
    {
        return m_content;
    }
    /// What the property or host page shows now; empty on the other pages.
    const analyticsDetail::Detail& detailContent() const
    {
        return m_detail;
    }
    /// How many times the page was drawn.
    int redrawCount() const
    {
        return m_redrawCount;
    }

    /// Starts the Google sign-in; the page follows through the connection's change.
    void signIn();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRedraw();
    void redraw();
    void restartLoadIfNeeded();
    QString loadIdentity() const;

    QWidget* setupCard();
    QWidget* connectCard();
    QWidget* vueDEnsemble();
    QWidget* detail(const QString& property);
    QWidget* detailSite(const QString& property, const QString& host);
    QWidget* pageDetail(const QString& property, const QString& host);
    QWidget* ligneChargement();
    void tuiles(QVBoxLayout* column, const analyticsDetail::Tuiles& tuiles);
    QWidget* tuile(const analyticsDetail::Tuile& tuile);
    QWidget* ficheTechnique(const analyticsDetail::Fiche& fiche);
    QWidget* ligneInfo(const analyticsDetail::LigneInfo& ligne);
    QWidget* parSite(const QString& property, const analyticsDetail::ParSite& table);
    void repartitions(QVBoxLayout* column, const analyticsDetail::Repartitions& section);
    QWidget* tempsReel(const analyticsDetail::TempsReel& panel);
    QWidget* repartition(const analyticsDetail::Repartition& carte);
    QWidget* graphiqueJours(const analyticsDetail::Graphique& graphique);
    /// Lays out `page` as a column opened by the toolbar row and, while the store holds one, the error card.
    QVBoxLayout* debutDePage(QWidget* page, std::function<void()> rafraichir, bool deconnexion);
    QWidget* barreOutils(std::function<void()> rafraichir, bool deconnexion);
    QWidget* messageErreur();
    QWidget* tableau();
    QWidget* enTete();
    QWidget* ligne(const analyticsPage::Ligne& ligne);
    QWidget* ligneTotal();
    QWidget* nombre(const analyticsPage::Nombre& nombre);
    void signOut();

    static QCoro::Task<> charger(QPointer<AnalyticsView> page,
                                 quint64 generation,
                                 AnalyticsStore& store,
                                 GoogleAuth& auth,
                                 QString property,
                                 QString host);
    static QCoro::Task<> connecter(QPointer<AnalyticsView> page, GoogleAuth& auth, AnalyticsStore& store);
    static QCoro::Task<> rafraichirTout(AnalyticsStore& store);
    static QCoro::Task<> rafraichirDetail(AnalyticsStore& store, QString property, QString host);

    QString m_property;
    QString m_host;
    Environment m_environment;
    QString m_errorText;
    bool m_busy = false;

    analyticsPage::Content m_content;
    analyticsDetail::Detail m_detail;
    TitreDePage* m_titre = nullptr;
    QVBoxLayout* m_stack = nullptr;
    QWidget* m_shown = nullptr;
    bool m_redrawPending = false;
    int m_redrawCount = 0;
    QString m_identity;       // the running page load's: the property and the connection state
    quint64 m_generation = 0; // a load of an older generation stops at its next step
};
