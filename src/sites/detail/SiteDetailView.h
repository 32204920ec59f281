#pragma once

#include "sites/detail/SiteDetailContent.h"
#include "sites/list/SiteRowContent.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AnalyticsStore;
class AppMonitor;
class GoogleAuth;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class Site;
class SiteEditView;
class SiteGroup;
class TitreDePage;

namespace store
{
class ModelContext;
}

// The page of one site: its status card with the everyday actions, the figures of its last check, the
// detected versions, the content tracking, the shop and vault cards, the Analytics figures, the response-time
// chart, the latest checks and the notes, each card under its condition. Built again from the site whenever
// the site, its history, the monitor, the Analytics store, the sign-in or the latest versions change (the
// vault and shop cards excepted, which are kept); it reads the newest samples only, never the whole history.
class SiteDetailView : public QWidget
{
    Q_OBJECT

public:
    /// What the page reads and calls outside the site.
    struct Environment
    {
        store::ModelContext& context;
        AppMonitor& monitor;
        AnalyticsStore& analytics;
        GoogleAuth& gauth;
        /// The latest published versions.
        DerniereVersion derniere;
        /// Asks for the latest published versions to be refreshed (the versions card does when shown).
        std::function<void()> rafraichirVersions;
        /// The vault card and the shop card of the site, each in its own frame.
        std::function<QWidget*(Site&, QWidget*)> accesCard;
        std::function<QWidget*(Site&, QWidget*)> boutiqueCard;
        /// Opens the article composer of the site and the new-access editor preset to the site.
        std::function<void(Site&)> rediger;
        std::function<void(Site&)> nouvelAcces;
    };

    SiteDetailView(Site& site, Environment environment, QWidget* parent = nullptr);

    Site& site() const
    {
        return m_site;
    }
    /// The cards shown now, in page order.
    const QList<SiteCard>& cards() const
    {
        return m_cards;
    }
    /// The edit sheet while it is open.
    SiteEditView* editSheet() const;

    /// Opens the edit sheet of the site (the toolbar's button).
    void modifier();

public Q_SLOTS:
    /// Builds every card again from the site as it is now; does nothing once the site is deleted.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* statusCard(const StatusCardContent& content);
    QWidget* missingAccessCard();
    /// `card`, made by `make` the first time it is asked for.
    QWidget* keptCard(QPointer<QWidget>& card, const std::function<QWidget*(Site&, QWidget*)>& make);
    void act(SiteAction action);
    void placeEditButton();
    void updateTitle();

    Site& m_site;
    Environment m_environment;
    QList<SiteCard> m_cards;
    QVBoxLayout* m_layout;
    TitreDePage* m_titre = nullptr;
    QScrollArea* m_scroll;
    QWidget* m_column;
    QVBoxLayout* m_cardsLayout;
    QPushButton* m_editButton;
    QPointer<SiteEditView> m_editSheet;
    // The vault card and the shop card outlive the page's redrawings: the copy notice and a copy awaiting
    // the owner's authentication belong to the first, the figures loaded once per appearance and the open
    // detail sheet to the second. Each goes when its condition does (no entry left, WooCommerce gone).
    QPointer<QWidget> m_accesCard;
    QPointer<QWidget> m_boutiqueCard;
    bool m_versionsRequested = false;
};
