#include "analytics/ecran/AnalyticsView.h"

#include "analytics/AnalyticsStore.h"
#include "analytics/GoogleAuth.h"
#include "app/navigation/SidebarItem.h"
#include "kit/StatusDot.h"
#include "model/AppSettings.h"
#include "platform/async/Detach.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/ui/typography/TitrePastille.h"
#include "platform/workspace/WebOpener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{
const ThemeColor& analyticsAccent()
{
    static const ThemeColor colour = ThemeColor::fixed(QLatin1String(analyticsPage::accent));
    return colour;
}

const ThemeColor& analyticsTeinte(analyticsPage::Teinte teinte)
{
    switch (teinte) {
    case analyticsPage::Teinte::text:
        return Theme::text();
    case analyticsPage::Teinte::ok:
        return Theme::ok();
    case analyticsPage::Teinte::secondaryText:
        break;
    }
    return Theme::secondaryText();
}

// A label on one line that shortens its text in the middle when the row is too narrow.
class AnalyticsNomElide : public QWidget
{
public:
    explicit AnalyticsNomElide(QString text)
        : m_text(std::move(text))
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumWidth(24);
        setAccessibleName(m_text);
    }

    QString shownText() const
    {
        return fontMetrics().elidedText(m_text, Qt::ElideMiddle, width());
    }
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Theme::text().resolved(this));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
    }

private:
    QString m_text;
};

// A table row whose whole rectangle, gaps between cells included, answers a click.
class AnalyticsLigneCliquable : public QWidget
{
public:
    explicit AnalyticsLigneCliquable(std::function<void()> onClick)
        : m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick) {
            m_onClick();
        }
    }

private:
    std::function<void()> m_onClick;
};

QLabel* analyticsLabel(const QString& text, const ThemeColor& colour, TextStyle style, bool wrap = true)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(textstyle::font(style));
    label->setWordWrap(wrap);
    themed::setTextColour(*label, colour);
    return label;
}

QWidget* analyticsDivider()
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
    themed::setBackground(*line, Theme::panelStroke());
    return line;
}

QProgressBar* analyticsSpinner(const QString& name)
{
    auto* progress = new QProgressBar;
    progress->setObjectName(name);
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(60, 8);
    return progress;
}

// A text button without chrome, in the link colour.
QPushButton* analyticsLink(const QString& text, const QString& name)
{
    auto* link = new QPushButton(text);
    link->setObjectName(name);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(textstyle::font(TextStyle::callout));
    themed::follow(*link, [link] {
        QPalette palette = link->palette();
        palette.setColor(QPalette::ButtonText, Theme::sky().resolved(themed::appearanceAround(*link)));
        link->setPalette(palette);
    });
    return link;
}

// The column of the setup and connect cards.
QVBoxLayout* analyticsCardColumn(QWidget* content)
{
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}

// The five columns: the first takes the width left, the four figures are of one fixed width.
QHBoxLayout* analyticsColumns(QWidget* row, int padding)
{
    auto* columns = new QHBoxLayout(row);
    columns->setContentsMargins(0, padding, 0, padding);
    columns->setSpacing(10);
    return columns;
}
} // namespace

AnalyticsView::AnalyticsView(QString property, QString host, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_property(std::move(property))
    , m_host(std::move(host))
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("analyticsView"));

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("analyticsBody"));
    m_stack = new QVBoxLayout(body);
    m_stack->setContentsMargins(20, 20, 20, 20);
    m_stack->setSpacing(0);
    m_stack->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);

    const Language language = m_environment.settings.language();
    m_titre = titrePage(scroll,
                        analyticsPage::titrePage(m_environment.store, m_property, m_host, language),
                        QStringLiteral("chart.bar.xaxis"),
                        analyticsAccent(),
                        analyticsPage::textes(language).aidePage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(m_titre);

    connect(&m_environment.settings, &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::googleClientID || setting == AppSettings::Setting::languageChoice) {
            scheduleRedraw();
        }
    });
    connect(&m_environment.auth, &GoogleAuth::isConnectedChanged, this, [this] {
        scheduleRedraw();
        restartLoadIfNeeded();
    });
    AnalyticsStore* store = &m_environment.store;
    for (auto signal : {&AnalyticsStore::propertiesChanged,
                        &AnalyticsStore::reportsChanged,
                        &AnalyticsStore::realtimeChanged,
                        &AnalyticsStore::etatsChanged,
                        &AnalyticsStore::isLoadingChanged,
                        &AnalyticsStore::lastErrorChanged}) {
        connect(store, signal, this, &AnalyticsView::scheduleRedraw);
    }

    redraw();
    restartLoadIfNeeded();
}

QString AnalyticsView::loadIdentity() const
{
    return m_property + (m_environment.auth.isConnected() ? QStringLiteral("true") : QStringLiteral("false"));
}

void AnalyticsView::restartLoadIfNeeded()
{
    const QString identity = loadIdentity();
    if (identity == m_identity) {
        return;
    }
    m_identity = identity;
    // The load of the former identity stops at its next step; a store load it already started runs to its
    // end and records its real outcome.
    ++m_generation;
    async::detach(charger(this, m_generation, m_environment.store, m_environment.auth, m_property, m_host));
}

QCoro::Task<> AnalyticsView::charger(QPointer<AnalyticsView> page,
                                     quint64 generation,
                                     AnalyticsStore& store,
                                     GoogleAuth& auth,
                                     QString property,
                                     QString host)
{
    const auto current = [&page, generation] {
        return page && page->m_generation == generation;
    };
    if (!auth.isConnected()) {
        co_return;
    }
    if (store.properties().isEmpty()) {
        co_await store.loadProperties();
        if (!current()) {
            co_return;
        }
    }
    if (property.isEmpty()) {
        co_await store.loadAllReports(300);
        co_return;
    }
    co_await store.loadDetail(property, host);
    if (!current() || !host.isEmpty()) {
        co_return;
    }
    co_await store.loadHosts(property);
}

void AnalyticsView::signIn()
{
    if (m_busy) {
        return;
    }
    m_busy = true;
    m_errorText.clear();
    scheduleRedraw();
    async::detach(connecter(this, m_environment.auth, m_environment.store));
}

QCoro::Task<> AnalyticsView::connecter(QPointer<AnalyticsView> page, GoogleAuth& auth, AnalyticsStore& store)
{
    // Not owned by the page: the sign-in and its first loads run to their end when the page goes away.
    const GoogleResult<> result = co_await auth.signIn();
    if (result) {
        co_await store.loadProperties();
        co_await store.loadAllReports(300);
    } else if (const std::optional<GoogleAuthError> error = result.authError();
               !(error && error->cas == GoogleAuthError::Cas::cancelled)) {
        if (page) {
            page->m_errorText = result.errorDescription();
        }
    }
    if (page) {
        page->m_busy = false;
        page->scheduleRedraw();
    }
}

QCoro::Task<> AnalyticsView::rafraichirTout(AnalyticsStore& store)
{
    co_await store.loadProperties();
    co_await store.loadAllReports(0);
}

QCoro::Task<> AnalyticsView::rafraichirDetail(AnalyticsStore& store, QString property, QString host)
{
    co_await store.loadDetail(property, host);
    if (host.isEmpty()) {
        co_await store.loadHosts(property);
    }
}

void AnalyticsView::signOut()
{
    m_environment.auth.signOut();
    // Only the overview's lists go: the load states keep the dots' last colours.
    m_environment.store.setProperties({});
    m_environment.store.setReports({});
    m_environment.store.setRealtime({});
}

void AnalyticsView::scheduleRedraw()
{
    if (m_redrawPending) {
        return;
    }
    m_redrawPending = true;
    QMetaObject::invokeMethod(this, &AnalyticsView::redraw, Qt::QueuedConnection);
}

void AnalyticsView::redraw()
{
    m_redrawPending = false;
    ++m_redrawCount;
    m_content = analyticsPage::content(m_environment.store,
                                       m_environment.settings.googleClientID(),
                                       m_environment.auth.isConnected(),
                                       m_property,
                                       m_host,
                                       m_environment.settings.language(),
                                       QLocale());
    m_titre->pastille()->setTexte(m_content.titre);

    auto* shown = new QWidget;
    shown->setObjectName(QStringLiteral("analyticsContent"));
    auto* column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    switch (m_content.etat) {
    case analyticsPage::Etat::setup:
        column->addWidget(setupCard());
        break;
    case analyticsPage::Etat::connect:
        column->addWidget(connectCard());
        break;
    case analyticsPage::Etat::overview:
        column->addWidget(vueDEnsemble());
        break;
    case analyticsPage::Etat::property:
    case analyticsPage::Etat::host:
        column->addWidget(detailProvisoire());
        break;
    }
    // Called from the event loop or the constructor, never from a handler of the widgets it replaces.
    delete m_shown;
    m_shown = shown;
    m_stack->insertWidget(0, shown);
    shown->show(); // at once: a layout would only show it on a later turn
}

QWidget* AnalyticsView::setupCard()
{
    const analyticsPage::Textes& x = m_content.textes;
    auto* content = new QWidget;
    QVBoxLayout* column = analyticsCardColumn(content);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* symbol = new QLabel;
    themed::setSymbol(*symbol, QStringLiteral("chart.bar.xaxis"), Theme::horizon(), 18);
    titleRow->addWidget(symbol);
    titleRow->addWidget(analyticsLabel(x.titreCarte, Theme::text(), TextStyle::headline, false));
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    column->addWidget(analyticsLabel(x.aideSetup, Theme::secondaryText(), TextStyle::callout));

    auto* links = new QHBoxLayout;
    QPushButton* console = analyticsLink(QLatin1String(analyticsPage::consoleHost), QStringLiteral("consoleLink"));
    connect(console, &QPushButton::clicked, this, [] {
        (void)workspace::openWebAddress(QLatin1String(analyticsPage::consoleCredentials));
    });
    QPushButton* settings = analyticsLink(x.reglages, QStringLiteral("openSettingsButton"));
    connect(settings, &QPushButton::clicked, this, [this] {
        if (m_environment.showSettingsWindow) {
            m_environment.showSettingsWindow();
        }
    });
    links->addWidget(console);
    links->addWidget(settings);
    links->addStretch(1);
    column->addLayout(links);

    auto* card = new CardBackground(content);
    card->setObjectName(QStringLiteral("setupCard"));
    return card;
}

QWidget* AnalyticsView::connectCard()
{
    const analyticsPage::Textes& x = m_content.textes;
    auto* content = new QWidget;
    QVBoxLayout* column = analyticsCardColumn(content);
    column->addWidget(analyticsLabel(x.titreCarte, Theme::text(), TextStyle::headline, false));
    if (m_busy) {
        column->addWidget(analyticsSpinner(QStringLiteral("signInProgress")), 0, Qt::AlignLeft);
    } else {
        auto* button = new QPushButton(x.connexion);
        button->setObjectName(QStringLiteral("signInButton"));
        button->setDefault(true);
        themed::follow(*button, [button] {
            button->setIcon(symbols::icon(QStringLiteral("person.crop.circle.badge.checkmark"),
                                          Theme::text().resolved(themed::appearanceAround(*button)),
                                          16));
        });
        connect(button, &QPushButton::clicked, this, &AnalyticsView::signIn);
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    if (!m_errorText.isEmpty()) {
        QLabel* error = analyticsLabel(m_errorText, Theme::down(), TextStyle::caption);
        error->setObjectName(QStringLiteral("signInError"));
        error->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(error);
    }
    auto* card = new CardBackground(content);
    card->setObjectName(QStringLiteral("connectCard"));
    return card;
}

QWidget* AnalyticsView::barreOutils(std::function<void()> rafraichir, bool deconnexion)
{
    const analyticsPage::Textes& x = m_content.textes;
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("barreOutils"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addStretch(1);
    if (m_content.overview.isLoading) {
        row->addWidget(analyticsSpinner(QStringLiteral("refreshProgress")));
    } else {
        auto* refresh = new QPushButton(x.rafraichir);
        refresh->setObjectName(QStringLiteral("refreshButton"));
        themed::follow(*refresh, [refresh] {
            refresh->setIcon(symbols::icon(QStringLiteral("arrow.clockwise"),
                                           Theme::text().resolved(themed::appearanceAround(*refresh)),
                                           16));
        });
        connect(refresh, &QPushButton::clicked, this, std::move(rafraichir));
        row->addWidget(refresh);
    }
    if (deconnexion) {
        auto* signOut = new QPushButton(x.deconnexion);
        signOut->setObjectName(QStringLiteral("signOutButton"));
        themed::follow(*signOut, [signOut] {
            QPalette palette = signOut->palette();
            palette.setColor(QPalette::ButtonText, Theme::down().resolved(themed::appearanceAround(*signOut)));
            signOut->setPalette(palette);
        });
        connect(signOut, &QPushButton::clicked, this, &AnalyticsView::signOut);
        row->addWidget(signOut);
    }
    return bar;
}

QWidget* AnalyticsView::messageErreur()
{
    QLabel* text = analyticsLabel(m_content.overview.erreur, Theme::down(), TextStyle::caption);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* card = new CardBackground(text);
    card->setObjectName(QStringLiteral("errorCard"));
    return card;
}

QWidget* AnalyticsView::vueDEnsemble()
{
    auto* overview = new QWidget;
    QVBoxLayout* column = debutDePage(
        overview,
        [store = &m_environment.store] { async::detach(rafraichirTout(*store)); },
        true);
    if (m_content.overview.vide) {
        auto* card =
            new CardBackground(analyticsLabel(m_content.textes.vide, Theme::secondaryText(), TextStyle::callout));
        card->setObjectName(QStringLiteral("emptyCard"));
        column->addWidget(card);
        return overview;
    }
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    stack->addWidget(analyticsLabel(m_content.textes.periode, Theme::secondaryText(), TextStyle::caption));
    stack->addWidget(tableau());
    stack->addWidget(analyticsLabel(m_content.textes.legende, Theme::secondaryText(), TextStyle::caption));
    auto* card = new CardBackground(content);
    card->setObjectName(QStringLiteral("tableCard"));
    column->addWidget(card);
    return overview;
}

QWidget* AnalyticsView::detailProvisoire()
{
    auto* detail = new QWidget;
    debutDePage(
        detail,
        [store = &m_environment.store, property = m_property, host = m_host] {
            async::detach(rafraichirDetail(*store, property, host));
        },
        false);
    return detail;
}

QVBoxLayout* AnalyticsView::debutDePage(QWidget* page, std::function<void()> rafraichir, bool deconnexion)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(barreOutils(std::move(rafraichir), deconnexion));
    if (!m_content.overview.erreur.isEmpty()) {
        column->addWidget(messageErreur());
    }
    return column;
}

QWidget* AnalyticsView::tableau()
{
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("propertiesTable"));
    auto* rows = new QVBoxLayout(table);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(enTete());
    rows->addWidget(analyticsDivider());
    for (const analyticsPage::Ligne& each : m_content.overview.lignes) {
        rows->addWidget(ligne(each));
        rows->addWidget(analyticsDivider());
    }
    rows->addWidget(ligneTotal());
    return table;
}

QWidget* AnalyticsView::enTete()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("enTete"));
    QHBoxLayout* columns = analyticsColumns(header, 8);
    const auto& labels = m_content.textes.colonnes;
    for (int index = 0; index < int(labels.size()); ++index) {
        QLabel* label = analyticsLabel(labels[index], Theme::secondaryText(), TextStyle::caption, false);
        if (index == 0) {
            columns->addWidget(label, 1);
        } else {
            label->setFixedWidth(analyticsPage::largeurNombre);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            columns->addWidget(label);
        }
    }
    return header;
}

QWidget* AnalyticsView::ligne(const analyticsPage::Ligne& ligne)
{
    auto* row = new AnalyticsLigneCliquable([this, property = ligne.property] {
        if (m_environment.pousser) {
            m_environment.pousser(SidebarItem::gaProperty(property));
        }
    });
    row->setObjectName(QStringLiteral("propertyRow"));
    row->setAccessibleName(ligne.nom);
    QHBoxLayout* columns = analyticsColumns(row, 9);

    auto* nameCell = new QHBoxLayout;
    nameCell->setSpacing(7);
    auto* dot = new StatusDot(ligne.etat, 8);
    dot->setObjectName(QStringLiteral("propertyDot"));
    nameCell->addWidget(dot);
    auto* symbol = new QLabel;
    themed::setSymbol(*symbol,
                      QStringLiteral("chart.bar.fill"),
                      analyticsAccent(),
                      textstyle::pixelSize(TextStyle::caption));
    nameCell->addWidget(symbol);
    auto* name = new AnalyticsNomElide(ligne.nom);
    name->setObjectName(QStringLiteral("propertyName"));
    nameCell->addWidget(name, 1);
    columns->addLayout(nameCell, 1);
    for (const analyticsPage::Nombre& each : ligne.nombres) {
        columns->addWidget(nombre(each));
    }
    return row;
}

QWidget* AnalyticsView::ligneTotal()
{
    const analyticsPage::LigneTotal& total = m_content.overview.total;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("totalsRow"));
    QHBoxLayout* columns = analyticsColumns(row, 9);
    QLabel* label = analyticsLabel(total.libelle, Theme::text(), TextStyle::body, false);
    label->setFont(textstyle::font(TextStyle::body, QFont::DemiBold));
    columns->addWidget(label, 1);
    for (const analyticsPage::Nombre& each : total.nombres) {
        columns->addWidget(nombre(each));
    }
    return row;
}

QWidget* AnalyticsView::nombre(const analyticsPage::Nombre& nombre)
{
    QLabel* cell = analyticsLabel(nombre.texte, analyticsTeinte(nombre.teinte), TextStyle::body, false);
    cell->setObjectName(QStringLiteral("nombre"));
    cell->setFont(textstyle::font(TextStyle::body, nombre.gras ? QFont::DemiBold : QFont::Normal));
    cell->setFixedWidth(analyticsPage::largeurNombre);
    cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The row answers clicks over its cells too.
    cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    return cell;
}

void AnalyticsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::night().resolved(this));
}
