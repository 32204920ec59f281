/*
 * Builds the Xcode apps page: a toolbar with a refresh button, then a scrolling column holding the
 * backup card, one card per app, and a line for an empty folder. refresh recomputes the content
 * through xcodeAppsContent and builds again only the cards whose content changed; it runs on store
 * changes, on the backup settings, and around a backup run. Listing artwork is downloaded over
 * HTTP and project icons are read off the GUI thread. Results are cached by address or path in
 * m_artworks and m_icones, and m_telechargements and m_lectures record the work in flight so each
 * is started once. recevoirArtwork and recevoirIcone then fill the squares already shown. Each
 * coroutine holds the page through a QPointer, so an answer that arrives after the page is gone is
 * dropped.
 */
#include "xcodeapps/ecran/XcodeAppsView.h"

#include "backup/xcode/SauvegardeXcode.h"
#include "kit/FaceListe.h"
#include "model/AppSettings.h"
#include "navigation/AppSection.h"
#include "navigation/SidebarItem.h"
#include "platform/async/AppClock.h"
#include "platform/async/Detach.h"
#include "platform/net/Http.h"
#include "platform/text/web/Url.h"
#include "platform/ui/controls/BoutonBarre.h"
#include "platform/ui/controls/BusyIndicator.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/MenuContextuel.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/controls/TagBadge.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/workspace/WebOpener.h"
#include "platform/workspace/Workspace.h"
#include "xcodeapps/XcodeAppsStore.h"

#include <QAction>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace
{
constexpr int xcodeMarge = 20;
constexpr int xcodeEntreBlocs = 12;
constexpr int xcodeCoteIcone = 38;
constexpr int xcodeCoteSauvegarde = 34;
// Corner radius shared by every rounded square on the page.
constexpr int xcodeRayon = 9;
// An artwork that does not come within this time is given up: the square stays transparent.
constexpr std::chrono::seconds xcodeLimiteArtwork{20};
// Body cap for one downloaded artwork: 4 × 1024 × 1024 = 4,194,304 bytes.
constexpr qint64 xcodeTailleArtworkMax = 4 * 1024 * 1024;

// A rounded square holding a picture clipped to its corners, or a symbol on a wash of its tint, or nothing.
class XcodeCarre : public QWidget
{
public:
    // The square is fixed at cote by cote pixels, for example 38 for an app icon and 34 for the
    // backup symbol.
    XcodeCarre(int cote, QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(cote, cote);
    }

    // An image set here is drawn instead of the symbol, even if a symbol was set before.
    void setImage(const QPixmap& image)
    {
        m_image = image;
        update();
    }
    void setSymbole(const QString& nom, const ThemeColor& teinte, qreal opacite, int taille)
    {
        m_symbole = nom;
        m_teinte = teinte;
        m_opacite = opacite;
        m_taille = taille;
        update();
    }
    const QPixmap& image() const
    {
        return m_image;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath forme;
        forme.addRoundedRect(QRectF(rect()), xcodeRayon, xcodeRayon);
        // The image wins over the symbol and is clipped to the rounded corners, stretched to the
        // whole square.
        if (!m_image.isNull()) {
            peintre.setClipPath(forme);
            peintre.drawPixmap(rect(), m_image);
            return;
        }
        if (m_symbole.isEmpty()) {
            return; // transparent while an artwork loads, and when it cannot be loaded
        }
        // The wash uses the tint at m_opacite alpha (0.14 gives a faint square), while the symbol
        // keeps the full tint. The symbol is centred in a box m_taille wide: in a 38-pixel square
        // with a 16-pixel box, it starts 11 pixels from each edge.
        QColor fond = m_teinte.resolved(this);
        fond.setAlphaF(m_opacite);
        peintre.fillPath(forme, fond);
        const qreal boite = m_taille;
        const QRectF centre((width() - boite) / 2, (height() - boite) / 2, boite, boite);
        symbols::paint(peintre, centre, m_symbole, m_teinte.resolved(this));
    }

private:
    QPixmap m_image;
    QString m_symbole;
    ThemeColor m_teinte = Theme::amber();
    // With the default opacity of 0, a symbol set with opacity 0 would show no wash.
    qreal m_opacite = 0;
    int m_taille = 0;
};

// The square of an app without a picture of its own.
void xcodeMarteau(XcodeCarre& carre)
{
    // The fallback for a missing, unreadable or unloaded project picture: an amber hammer on a 14
    // percent amber wash, sized for callout text.
    carre.setSymbole(QStringLiteral("hammer.fill"),
                     Theme::amber(),
                     0.14,
                     symbols::boxFor(textstyle::pixelSize(TextStyle::callout)));
}

// The object name is set only when one is given, so unnamed labels keep Qt's empty name.
QLabel* xcodeTexte(const QString& texte, const ThemeColor& couleur, TextStyle style, const QString& nom = QString())
{
    QLabel* label = themed::plainLabel(texte, couleur, 1.0, QFont::Normal);
    label->setFont(textstyle::font(style));
    if (!nom.isEmpty()) {
        label->setObjectName(nom);
    }
    return label;
}

QLabel* xcodeSymbole(const QString& nom, const ThemeColor& teinte, TextStyle style)
{
    auto* label = new QLabel;
    label->setProperty("symbol", nom);
    themed::setSymbol(*label, nom, teinte, symbols::boxFor(textstyle::pixelSize(style)));
    return label;
}

QHBoxLayout* xcodeRangee(int espace)
{
    auto* rangee = new QHBoxLayout;
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(espace);
    return rangee;
}

// Every argument is taken by value so that it outlives the caller's frame across the co_await. The
// page is checked through the QPointer only after the run, because the page may have been closed
// during it.
QCoro::Task<> xcodeSauvegarderRun(QPointer<XcodeAppsView> vue,
                                  XcodeAppsView::Sauvegarde sauvegarder,
                                  QString destination,
                                  QString cle,
                                  QString dossierXcode)
{
    // The run goes to its end even when the page goes: the service stamps the date, which every page shows.
    const QString statut = co_await sauvegarder(std::move(destination), std::move(cle), std::move(dossierXcode));
    if (vue) {
        vue->finirSauvegarde(statut);
    }
}

// The runner used when the environment injects none.
QCoro::Task<QString> xcodeSauvegardeParDefaut(QString destination, QString cle, QString dossierXcode)
{
    co_return co_await SauvegardeXcode::executer(std::move(destination), std::move(cle), std::move(dossierXcode));
}

// One listing picture, within a time limit; any failure gives a null picture.
QCoro::Task<> xcodeTelechargerArtwork(QPointer<XcodeAppsView> vue, QString adresse, Clock* clock)
{
    // The image stays null on an unparsable address, a transport failure, a status other than 200
    // or a body that does not decode. Any redirect is followed, both timeouts are 20 seconds, and
    // the page's clock is handed to the request.
    QPixmap image;
    const std::optional<Url> url = Url::parse(adresse);
    if (url) {
        HttpRequest requete;
        requete.url = url->toQUrl();
        requete.redirects = RedirectPolicy::any;
        requete.idleTimeout = xcodeLimiteArtwork;
        requete.totalTimeout = xcodeLimiteArtwork;
        requete.maxBodyBytes = xcodeTailleArtworkMax;
        requete.clock = clock;
        const HttpExchange echange = co_await http::exchange(std::move(requete));
        if (echange.response && echange.response->status == 200) {
            QImage lue;
            if (lue.loadFromData(echange.response->body)) {
                image = QPixmap::fromImage(lue);
            }
        }
    }
    // The answer goes back even when it is null, so the address leaves the pending set and is
    // cached as failed. It is then never tried again while the page lives.
    if (vue) {
        vue->recevoirArtwork(adresse, image);
    }
}

// The project's picture scaled to `taille`; a null picture when the file does not load as one.
QImage xcodeIconeLue(const QString& chemin, const QSize& taille)
{
    const QImage lue(chemin);
    if (lue.isNull()) {
        return {};
    }
    // The aspect ratio is ignored, so a non-square picture is stretched to fill the square.
    return lue.scaled(taille, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A project's picture, read and scaled off the GUI thread: a 1024-pixel icon takes tens of milliseconds.
QCoro::Task<> xcodeLireIcone(QPointer<XcodeAppsView> vue, QString chemin, QSize taille)
{
    // The read and the scaling run on a Qt Concurrent worker, and a QImage comes back because the
    // QPixmap is made afterwards in recevoirIcone.
    QFuture<QImage> lecture = QtConcurrent::run(&xcodeIconeLue, chemin, taille);
    const QImage image = co_await lecture;
    if (vue) {
        vue->recevoirIcone(chemin, image);
    }
}
} // namespace

// m_ligneVide is built in the initializer list because it is placed into m_cartes below, before
// the first refresh.
XcodeAppsView::XcodeAppsView(Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_rafraichir(new BoutonBarre(QStringLiteral("arrow.clockwise"), Theme::sky()))
    , m_chargement(busy::indicator(QSize(BoutonBarre::frameWidth, 8)))
    , m_cartes(new QVBoxLayout)
    , m_ligneVide(xcodeTexte(QString(), Theme::secondaryText(), TextStyle::body, QStringLiteral("emptyLine")))
{
    setObjectName(QStringLiteral("xcodeAppsView"));
    const Language language = m_environment.settings.language();

    auto* contenu = new QWidget;
    auto* colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);
    auto* barre = xcodeRangee(8);
    barre->setContentsMargins(xcodeMarge, 0, xcodeMarge, 0);
    barre->addStretch(1);
    m_rafraichir->setObjectName(QStringLiteral("refreshButton"));
    m_rafraichir->setToolTip(xcodeTextes::verifier().in(language));
    m_rafraichir->setAccessibleName(xcodeTextes::verifier().in(language));
    // The refresh is detached: its outcome reaches the page only through the store's changed
    // signal, which is connected below.
    connect(m_rafraichir, &BoutonBarre::clicked, this, [this] { async::detach(m_environment.store.refresh()); });
    m_chargement->setObjectName(QStringLiteral("loadingProgress"));
    // The button keeps its room while the bar shows in its place: the row keeps its height, and the cards
    // below are not moved (and drawn again) at each start and end of a refresh.
    QSizePolicy place = m_rafraichir->sizePolicy();
    // Retaining the size when hidden keeps the button's room while the progress bar shows in its
    // place.
    place.setRetainSizeWhenHidden(true);
    m_rafraichir->setSizePolicy(place);
    barre->addWidget(m_rafraichir);
    barre->addWidget(m_chargement);
    colonne->addLayout(barre);

    auto* feuille = new QWidget;
    feuille->setObjectName(QStringLiteral("xcodeAppsColumn"));
    feuille->setAutoFillBackground(false);
    auto* pile = new QVBoxLayout(feuille);
    pile->setContentsMargins(xcodeMarge, 4, xcodeMarge, xcodeMarge);
    pile->setSpacing(0);
    m_cartes->setContentsMargins(0, 0, 0, 0);
    m_cartes->setSpacing(xcodeEntreBlocs);
    pile->addLayout(m_cartes);
    pile->addStretch(1);
    m_ligneVide->setContentsMargins(xcodeMarge, xcodeMarge, xcodeMarge, xcodeMarge);
    // The empty line is the column's only widget until refresh lays out the backup card and the
    // app cards ahead of it.
    m_cartes->addWidget(m_ligneVide);
    auto* defilement = new QScrollArea;
    defilement->setObjectName(QStringLiteral("xcodeAppsScroll"));
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidgetResizable(true);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    defilement->setWidget(feuille);
    defilement->setAutoFillBackground(false);
    defilement->viewport()->setAutoFillBackground(false);
    colonne->addWidget(defilement, 1);

    themed::setBackground(*this, Theme::night());
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 8, 0, 0);
    page->addWidget(titrePage(contenu,
                              xcodeTextes::titre().in(language),
                              QStringLiteral("hammer.fill"),
                              Theme::amber(),
                              xcodeTextes::info().in(language)));

    connect(&m_environment.store, &XcodeAppsStore::changed, this, &XcodeAppsView::refresh);
    connect(&m_environment.settings, &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        using S = AppSettings::Setting;
        // Only these five settings feed XcodeAppsEtat and its derived flags. Any other setting
        // change leaves the page as it is.
        if (setting == S::lastXcodeBackupAt || setting == S::backupDir || setting == S::agePublicKey
            || setting == S::backupFrequencyDays || setting == S::xcodeDir) {
            refresh();
        }
    });
    // The first refresh builds the backup card and shows whatever apps the store already holds.
    refresh();
}

void XcodeAppsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page shown again while the store holds apps (the dashboard may have scanned) does not scan again.
    if (m_environment.store.apps().isEmpty()) {
        async::detach(m_environment.store.refresh());
    }
}

Clock& XcodeAppsView::clock() const
{
    // An injected clock wins; otherwise the application clock is used.
    return m_environment.clock ? *m_environment.clock : async::appClock();
}

void XcodeAppsView::refresh()
{
    AppSettings& settings = m_environment.settings;
    // The fields follow XcodeAppsEtat's declaration order: backup stamp, late flag, configured
    // flag, folder, running flag, last status.
    const XcodeAppsEtat etat{settings.lastXcodeBackupAt(),
                             settings.xcodeBackupEnRetard(),
                             SauvegardeXcode::configuree(),
                             settings.xcodeDir(),
                             m_sauvegardeEnCours,
                             m_sauvegardeStatut};
    m_content =
        xcodeAppsContent(m_environment.store.apps(), m_environment.store.isLoading(), etat, settings.language());

    // Exactly one of the two shows: the progress bar while the store loads, the button otherwise.
    m_rafraichir->setVisible(!m_content.chargement);
    m_chargement->setVisible(m_content.chargement);

    // The page redraws at each lookup answer: only the cards whose content changed are built again, the
    // others are put back as they are, and the column is laid out again only when its cards changed. A card
    // thrown away may hold the click being handled: deleted later.
    QList<QWidget*> jetees;
    // The backup card is built again only when its value differs from the one shown; on the first
    // call there is no card yet, so one is always built.
    if (!m_carteSauvegarde || m_sauvegardeAffichee != m_content.sauvegarde) {
        if (m_carteSauvegarde) {
            jetees.append(m_carteSauvegarde);
        }
        m_carteSauvegarde = carteSauvegarde();
        m_sauvegardeAffichee = m_content.sauvegarde;
    }
    // The old cards are moved out, and each match is erased once it is claimed. This way two apps
    // with equal content each take a distinct widget, and whatever is left at the end is thrown
    // away.
    QList<CarteAffichee> anciennes = std::exchange(m_cartesAffichees, {});
    for (const XcodeCarteApp& carte : std::as_const(m_content.apps)) {
        const auto gardee = std::find_if(anciennes.begin(), anciennes.end(), [&carte](const CarteAffichee& a) {
            return a.contenu == carte;
        });
        // A refresh turns every badge to its spinner, then back one lookup after the other: a card whose
        // badge alone changed keeps everything else.
        const auto memeCarte = std::find_if(anciennes.begin(), anciennes.end(), [&carte](const CarteAffichee& a) {
            XcodeCarteApp autre = a.contenu;
            autre.badgeStore = carte.badgeStore;
            return autre == carte;
        });
        if (gardee != anciennes.end()) {
            m_cartesAffichees.append(*gardee);
            anciennes.erase(gardee);
        } else if (memeCarte != anciennes.end()) {
            CarteAffichee affichee = *memeCarte;
            anciennes.erase(memeCarte);
            // The stored content is updated even when only non-badge fields changed. The context
            // menu and the next refresh then compare against what is really shown.
            if (affichee.contenu.badgeStore != carte.badgeStore) {
                montrerBadge(affichee, carte);
            }
            affichee.contenu = carte;
            m_cartesAffichees.append(affichee);
        } else {
            // No old card matches even when the badge is ignored, so a whole new card is built.
            m_cartesAffichees.append(carteApp(carte));
        }
    }
    for (const CarteAffichee& ancienne : std::as_const(anciennes)) {
        jetees.append(ancienne.carte);
    }
    m_ligneVide->setText(m_content.ligneVide.value_or(QString()));
    m_ligneVide->setVisible(m_content.ligneVide.has_value());

    // The wanted order is the backup card, then the app cards in content order, then the empty
    // line. The layout is emptied and filled again only when this list differs from what it
    // already holds.
    QList<QWidget*> colonne{m_carteSauvegarde};
    for (const CarteAffichee& affichee : std::as_const(m_cartesAffichees)) {
        colonne.append(affichee.carte);
    }
    colonne.append(m_ligneVide);
    QList<QWidget*> enPlace;
    for (int i = 0; i < m_cartes->count(); ++i) {
        enPlace.append(m_cartes->itemAt(i)->widget());
    }
    if (enPlace != colonne) {
        // Deleting the layout items leaves their widgets alive, so the kept cards are simply added
        // back.
        while (QLayoutItem* item = m_cartes->takeAt(0)) {
            delete item;
        }
        for (QWidget* widget : std::as_const(colonne)) {
            m_cartes->addWidget(widget);
        }
    }
    // Thrown-away cards are handed to jeterWidget only after the layout no longer lists them; a
    // card may still be handling the click that caused this refresh.
    for (QWidget* jetee : std::as_const(jetees)) {
        jeterWidget(*jetee);
    }
}

// Reads m_content.sauvegarde, so it must run after refresh has stored the new content.
QWidget* XcodeAppsView::carteSauvegarde()
{
    const XcodeCarteSauvegarde& donnees = m_content.sauvegarde;
    auto* dedans = new QWidget;
    auto* rangee = new QHBoxLayout(dedans);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(12);
    auto* symbole = new XcodeCarre(xcodeCoteSauvegarde);
    symbole->setObjectName(QStringLiteral("sauvegardeSymbole"));
    symbole->setProperty("teinte", donnees.teinte.dark());
    symbole->setSymbole(QStringLiteral("externaldrive.badge.timemachine"),
                        donnees.teinte,
                        0.13,
                        symbols::boxFor(textstyle::pixelSize(TextStyle::title3)));
    rangee->addWidget(symbole, 0, Qt::AlignVCenter);

    auto* textes = new QVBoxLayout;
    textes->setSpacing(2);
    QLabel* derniere = xcodeTexte(donnees.derniere, donnees.couleurDerniere, TextStyle::callout);
    derniere->setObjectName(QStringLiteral("derniereSauvegardeLine"));
    derniere->setFont(textstyle::font(TextStyle::callout, QFont::Medium));
    textes->addWidget(derniere);
    // The status line exists only for a non-empty status. It wraps, and its height is capped at
    // two line spacings so a long message cannot grow the card.
    if (!donnees.statut.isEmpty()) {
        QLabel* statut = xcodeTexte(donnees.statut, Theme::secondaryText(), TextStyle::caption);
        statut->setObjectName(QStringLiteral("sauvegardeStatut"));
        statut->setWordWrap(true);
        statut->setMaximumHeight(2 * statut->fontMetrics().lineSpacing()); // two lines at most
        textes->addWidget(statut);
    }
    rangee->addLayout(textes, 1);

    switch (donnees.action) {
    case XcodeCarteSauvegarde::Action::enCours: {
        auto* enCours = new QWidget;
        enCours->setObjectName(QStringLiteral("sauvegardeEnCours"));
        auto* ligne = new QHBoxLayout(enCours);
        ligne->setContentsMargins(0, 0, 0, 0);
        ligne->setSpacing(8);
        ligne->addWidget(busy::indicator(QSize(24, 6)), 0, Qt::AlignVCenter);
        ligne->addWidget(xcodeTexte(donnees.texteAction, Theme::secondaryText(), TextStyle::caption));
        rangee->addWidget(enCours, 0, Qt::AlignVCenter);
        break;
    }
    case XcodeCarteSauvegarde::Action::bouton: {
        auto* bouton = new QPushButton(donnees.texteAction);
        bouton->setObjectName(QStringLiteral("sauvegarderButton"));
        bouton->setDefault(true);
        // The accent and the white icon are computed inside the themed::follow callback, from the
        // tint resolved for this button.
        themed::follow(*bouton, [bouton] {
            // The prominent look: white on the accent.
            QPalette palette = bouton->palette();
            palette.setColor(QPalette::Button, Theme::sky().resolved(bouton));
            palette.setColor(QPalette::ButtonText, Qt::white);
            bouton->setPalette(palette);
            bouton->setIcon(symbols::icon(QStringLiteral("externaldrive.badge.timemachine"), Qt::white, 16));
        });
        // lancerSauvegarde ignores the press while a run is already going.
        connect(bouton, &QPushButton::clicked, this, &XcodeAppsView::lancerSauvegarde);
        rangee->addWidget(bouton, 0, Qt::AlignVCenter);
        break;
    }
    case XcodeCarteSauvegarde::Action::lien: {
        auto* lien = new QPushButton(donnees.texteAction);
        lien->setObjectName(QStringLiteral("configurerLink"));
        themed::follow(*lien, [lien] {
            lien->setIcon(symbols::icon(QStringLiteral("gearshape"), Theme::text().resolved(lien), 16));
        });
        connect(lien, &QPushButton::clicked, this, [this] {
            // With no navigation callback in the environment, the link does nothing.
            if (m_environment.pousser) {
                m_environment.pousser(SidebarItem::section(AppSection::settings));
            }
        });
        rangee->addWidget(lien, 0, Qt::AlignVCenter);
        break;
    }
    }
    auto* carte = new CardBackground(dedans);
    carte->setObjectName(QStringLiteral("sauvegardeCard"));
    return carte;
}

QWidget* XcodeAppsView::carreIcone(const XcodeCarteApp& carte)
{
    auto* carre = new XcodeCarre(xcodeCoteIcone);
    carre->setObjectName(QStringLiteral("appIcon"));
    // A read or a download that ends at once answers before this square is listed among the cards, so the
    // square takes what is known once the work is started.
    switch (carte.icone) {
    case XcodeCarteApp::Icone::artwork:
        // artwork() returns nothing when the address was never answered, and a null picture after
        // a failure. The download starts only in the first case, and only when none is already in
        // flight.
        if (!artwork(carte.artwork) && !m_telechargements.contains(carte.artwork)) {
            m_telechargements.insert(carte.artwork);
            async::detach(xcodeTelechargerArtwork(QPointer<XcodeAppsView>(this), carte.artwork, &clock()));
        }
        if (const std::optional<QPixmap> image = artwork(carte.artwork)) {
            carre->setImage(*image); // null after a failure: transparent
        }
        break;
    case XcodeCarteApp::Icone::fichier:
        if (!icone(carte.iconPath) && !m_lectures.contains(carte.iconPath)) {
            // Transparent while it is read, once for every card that shows it.
            m_lectures.insert(carte.iconPath);
            // The picture is read at device pixels: at a ratio of 2, the 38-pixel square asks for
            // 76 × 76.
            const QSize taille = QSize(xcodeCoteIcone, xcodeCoteIcone) * devicePixelRatioF();
            async::detach(xcodeLireIcone(QPointer<XcodeAppsView>(this), carte.iconPath, taille));
        }
        if (const std::optional<QPixmap> image = icone(carte.iconPath)) {
            if (image->isNull()) {
                xcodeMarteau(*carre); // not a picture, or gone since the scan
            } else {
                carre->setImage(*image);
            }
        }
        break;
    case XcodeCarteApp::Icone::symbole:
        xcodeMarteau(*carre);
        break;
    }
    return carre;
}

XcodeAppsView::CarteAffichee XcodeAppsView::carteApp(const XcodeCarteApp& carte)
{
    auto* dedans = new QWidget;
    auto* colonne = new QVBoxLayout(dedans);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(10);

    // The head: icon, name and version, identifier, store badge.
    auto* tete = xcodeRangee(10);
    // The square is kept in the CarteAffichee so that a picture arriving later can be put in
    // without building the card again.
    QWidget* carre = carreIcone(carte);
    tete->addWidget(carre, 0, Qt::AlignVCenter);
    auto* noms = new QVBoxLayout;
    noms->setSpacing(2);
    auto* ligneNom = xcodeRangee(8);
    ligneNom->addWidget(xcodeTexte(carte.name, Theme::text(), TextStyle::headline, QStringLiteral("appName")));
    auto* version = new TagBadge(carte.version, Theme::sky());
    version->setObjectName(QStringLiteral("versionBadge"));
    ligneNom->addWidget(version);
    ligneNom->addStretch(1);
    noms->addLayout(ligneNom);
    if (!carte.bundleID.isEmpty()) {
        QLabel* identifiant =
            xcodeTexte(carte.bundleID, Theme::secondaryText(), TextStyle::caption2, QStringLiteral("bundleIDLine"));
        QFont fixe = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixe.setPixelSize(textstyle::pixelSize(TextStyle::caption2));
        identifiant->setFont(fixe);
        noms->addWidget(identifiant);
    }
    tete->addLayout(noms, 1);
    // The place holds the store badge or its spinner, and montrerBadge sizes it.
    auto* place = new QWidget;
    place->setObjectName(QStringLiteral("storeBadgePlace"));
    auto* dansPlace = new QHBoxLayout(place);
    dansPlace->setContentsMargins(0, 0, 0, 0);
    dansPlace->setSpacing(0);
    tete->addWidget(place, 0, Qt::AlignVCenter);
    colonne->addLayout(tete);

    // The git line.
    auto* git = xcodeRangee(8);
    git->addWidget(xcodeSymbole(QStringLiteral("arrow.triangle.branch"), carte.couleurBranche, TextStyle::caption),
                   0,
                   Qt::AlignVCenter);
    for (const XcodeBadge& badge : carte.badgesGit) {
        auto* tag = new TagBadge(badge.texte, badge.teinte);
        tag->setObjectName(QStringLiteral("gitBadge"));
        git->addWidget(tag, 0, Qt::AlignVCenter);
    }
    if (!carte.commit.isEmpty()) {
        QLabel* commit = xcodeTexte(carte.commit, Theme::secondaryText(), TextStyle::caption);
        commit->setObjectName(QStringLiteral("commitLine"));
        commit->setMinimumWidth(0);
        commit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // one line, cut when narrow
        git->addWidget(commit, 1, Qt::AlignVCenter);
    } else {
        // Without a commit subject, the stretch still pushes the date to the right end.
        git->addStretch(1);
    }
    if (!carte.dateCommit.isEmpty()) {
        QLabel* date = xcodeTexte(carte.dateCommit, Theme::secondaryText(), TextStyle::caption2);
        date->setObjectName(QStringLiteral("commitDate"));
        git->addWidget(date, 0, Qt::AlignVCenter);
    }
    colonne->addLayout(git);

    // The store line of a published app.
    if (carte.ligneStore) {
        auto* store = xcodeRangee(10);
        store->addWidget(xcodeSymbole(QStringLiteral("storefront.fill"), Theme::ok(), TextStyle::caption),
                         0,
                         Qt::AlignVCenter);
        if (carte.prix) {
            auto* prix = new TagBadge(carte.prix->texte, carte.prix->teinte);
            prix->setObjectName(QStringLiteral("priceBadge"));
            store->addWidget(prix, 0, Qt::AlignVCenter);
        }
        if (carte.etoile) {
            auto* note = new QWidget;
            note->setObjectName(QStringLiteral("ratingRow"));
            auto* ligne = new QHBoxLayout(note);
            ligne->setContentsMargins(0, 0, 0, 0);
            ligne->setSpacing(3);
            ligne->addWidget(xcodeSymbole(QStringLiteral("star.fill"), Theme::amber(), TextStyle::caption2));
            QLabel* valeur = xcodeTexte(carte.note, Theme::text(), TextStyle::caption, QStringLiteral("ratingValue"));
            ligne->addWidget(valeur);
            ligne->addWidget(xcodeTexte(carte.nombreNotes,
                                        Theme::secondaryText(),
                                        TextStyle::caption2,
                                        QStringLiteral("ratingCount")));
            store->addWidget(note, 0, Qt::AlignVCenter);
        }
        store->addStretch(1);
        if (!carte.pageStore.isEmpty()) {
            // The link text uses the language as it is when the card is built.
            auto* lien = new QPushButton(xcodeTextes::voirStore().in(m_environment.settings.language()));
            lien->setObjectName(QStringLiteral("storeLink"));
            lien->setFlat(true);
            lien->setCursor(Qt::PointingHandCursor);
            lien->setFont(textstyle::font(TextStyle::caption));
            themed::follow(*lien, [lien] {
                QPalette palette = lien->palette();
                palette.setColor(QPalette::ButtonText, Theme::sky().resolved(lien));
                lien->setPalette(palette);
            });
            // The address is copied into the lambda, and the button is the connection's context,
            // so the connection ends with the card.
            connect(lien, &QPushButton::clicked, lien, [adresse = carte.pageStore] {
                workspace::openWebAddress(adresse);
            });
            store->addWidget(lien, 0, Qt::AlignVCenter);
        }
        colonne->addLayout(store);
    }

    auto* fond = new CardBackground(dedans);
    fond->setObjectName(QStringLiteral("appCard"));
    fond->setProperty("path", carte.path);
    fond->setContextMenuPolicy(Qt::CustomContextMenu);
    // The card is looked up by its widget in m_cartesAffichees. A card that is no longer listed,
    // because it is being thrown away, opens no menu.
    connect(fond, &QWidget::customContextMenuRequested, fond, [this, fond](const QPoint& position) {
        // The content the card shows now: its badge may have changed since it was built.
        for (const CarteAffichee& affichee : std::as_const(m_cartesAffichees)) {
            if (affichee.carte == fond) {
                // The content is copied, so what ouvrirMenu reads does not live inside
                // m_cartesAffichees, which a refresh replaces.
                const XcodeCarteApp contenu = affichee.contenu;
                ouvrirMenu(contenu, fond->mapToGlobal(position));
                return;
            }
        }
    });
    CarteAffichee affichee{carte, fond, carre, place};
    // A new card shows its badge or its spinner at once, and sizes its place.
    montrerBadge(affichee, carte);
    return affichee;
}

// A refresh turns every badge to its spinner, then back one lookup after the other. The card keeps both and
// shows one: a badge comes back without being built again unless its text or tint changed, and the badge's
// place, as large as the largest it has held, is laid out alone instead of the whole column.
void XcodeAppsView::montrerBadge(CarteAffichee& affichee, const XcodeCarteApp& carte)
{
    // The place's layout is the QHBoxLayout created for it in carteApp.
    auto* rangee = static_cast<QHBoxLayout*>(affichee.place->layout());
    QWidget* montre = nullptr;
    if (carte.badgeStore) {
        const XcodeBadge& voulu = *carte.badgeStore;
        // An existing badge is reused when its text and tint already match, even after a spell
        // behind the spinner.
        if (!affichee.badge || affichee.badge->text() != voulu.texte || affichee.badge->tint() != voulu.teinte) {
            auto* badge = new TagBadge(voulu.texte, voulu.teinte);
            badge->setObjectName(QStringLiteral("storeBadge"));
            if (affichee.badge) {
                // replaceWidget returns the old layout item, which is deleted here. The old badge
                // widget goes to jeterWidget like any other thrown-away widget.
                delete rangee->replaceWidget(affichee.badge, badge, Qt::FindDirectChildrenOnly);
                jeterWidget(*affichee.badge);
            } else {
                rangee->addWidget(badge, 0, Qt::AlignRight | Qt::AlignVCenter);
            }
            affichee.badge = badge;
        }
        // A card may hold both the badge and the spinner, but only one is ever visible.
        if (affichee.attente) {
            affichee.attente->hide();
        }
        montre = affichee.badge;
    } else {
        if (!affichee.attente) {
            QProgressBar* attente = busy::indicator(QSize(24, 6));
            attente->setObjectName(QStringLiteral("storeProgress"));
            rangee->addWidget(attente, 0, Qt::AlignRight | Qt::AlignVCenter);
            affichee.attente = attente;
        }
        if (affichee.badge) {
            affichee.badge->hide();
        }
        montre = affichee.attente;
    }
    montre->show();
    // The place only grows, to the largest hint it has held. If the spinner hints 24 × 6 and a
    // badge 90 × 22, the place becomes 90 × 22 and keeps that size when the spinner returns.
    const QSize taille = affichee.place->minimumSize().expandedTo(montre->sizeHint());
    // The fixed size is set only on growth, so a swap within the known size leaves the column's
    // layout alone.
    if (taille != affichee.place->minimumSize()) {
        affichee.place->setFixedSize(taille);
    }
}

void XcodeAppsView::ouvrirMenu(const XcodeCarteApp& carte, const QPoint& globalPos)
{
    // The page's, not the card's: the store, an artwork or a backup may rebuild the card while it shows.
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("appCardMenu"));
    // Because the menu owns the actions, they go away with it.
    menu->addActions(menuActions(carte, menu.get()));
    menuContextuel::ouvrir(*this, std::move(menu), globalPos);
}

QList<QAction*> XcodeAppsView::menuActions(const XcodeCarteApp& carte, QObject* parent)
{
    const Language language = m_environment.settings.language();
    QList<QAction*> actions;
    // The reveal entry is always there; the store entry is added only when the card has a listing
    // page.
    auto* reveler = new QAction(symbols::icon(QStringLiteral("folder"), Theme::text().resolved(this), 16),
                                xcodeTextes::reveler().in(language),
                                parent);
    reveler->setObjectName(QStringLiteral("revealAction"));
    // The path and the bus are copied into the lambda, so the action does not depend on the card's
    // lifetime.
    connect(reveler, &QAction::triggered, reveler, [chemin = carte.path, bus = m_environment.bus] {
        workspace::revealInFileManager(chemin, bus);
    });
    actions.append(reveler);
    if (!carte.pageStore.isEmpty()) {
        auto* page = new QAction(symbols::icon(QStringLiteral("storefront"), Theme::text().resolved(this), 16),
                                 xcodeTextes::voirStore().in(language),
                                 parent);
        page->setObjectName(QStringLiteral("storePageAction"));
        connect(page, &QAction::triggered, page, [adresse = carte.pageStore] { workspace::openWebAddress(adresse); });
        actions.append(page);
    }
    return actions;
}

void XcodeAppsView::lancerSauvegarde()
{
    // A second press while a run is going does nothing.
    if (m_sauvegardeEnCours) {
        return;
    }
    AppSettings& settings = m_environment.settings;
    // The settings as they are at the press.
    QString destination = settings.backupDir();
    QString cle = settings.agePublicKey();
    QString dossierXcode = settings.xcodeDir();
    // The running flag is set and the last status cleared before refresh, so the card shows the
    // progress line and no stale status during the run.
    m_sauvegardeEnCours = true;
    m_sauvegardeStatut.clear();
    refresh();
    Sauvegarde sauvegarder =
        m_environment.sauvegarder ? m_environment.sauvegarder : Sauvegarde(&xcodeSauvegardeParDefaut);
    async::detach(xcodeSauvegarderRun(QPointer<XcodeAppsView>(this),
                                      std::move(sauvegarder),
                                      std::move(destination),
                                      std::move(cle),
                                      std::move(dossierXcode)));
}

void XcodeAppsView::finirSauvegarde(const QString& statut)
{
    // The returned status replaces the empty one, and the refresh turns the card back to its
    // button or link.
    m_sauvegardeStatut = statut;
    m_sauvegardeEnCours = false;
    refresh();
}

// nullopt means this address was never answered. A stored null picture means it was tried and
// failed.
std::optional<QPixmap> XcodeAppsView::artwork(const QString& adresse) const
{
    const auto trouve = m_artworks.constFind(adresse);
    if (trouve == m_artworks.constEnd()) {
        return std::nullopt;
    }
    return *trouve;
}

std::optional<QPixmap> XcodeAppsView::icone(const QString& chemin) const
{
    const auto trouve = m_icones.constFind(chemin);
    if (trouve == m_icones.constEnd()) {
        return std::nullopt;
    }
    return *trouve;
}

void XcodeAppsView::recevoirArtwork(const QString& adresse, const QPixmap& image)
{
    // The address leaves the pending set and its result is cached even when null, so carreIcone
    // never starts it again.
    m_telechargements.remove(adresse);
    m_artworks.insert(adresse, image);
    // Into the squares that wait for it; the cards stay.
    for (const CarteAffichee& affichee : std::as_const(m_cartesAffichees)) {
        if (affichee.contenu.icone == XcodeCarteApp::Icone::artwork && affichee.contenu.artwork == adresse) {
            static_cast<XcodeCarre*>(affichee.carre)->setImage(image); // null: stays transparent
        }
    }
}

void XcodeAppsView::recevoirIcone(const QString& chemin, const QImage& image)
{
    m_lectures.remove(chemin);
    // A null image converts to a null picture, which is cached and shown as the hammer, here and
    // in any card built later.
    const QPixmap picture = QPixmap::fromImage(image);
    m_icones.insert(chemin, picture);
    for (const CarteAffichee& affichee : std::as_const(m_cartesAffichees)) {
        if (affichee.contenu.icone == XcodeCarteApp::Icone::fichier && affichee.contenu.iconPath == chemin) {
            auto* carre = static_cast<XcodeCarre*>(affichee.carre);
            if (picture.isNull()) {
                xcodeMarteau(*carre);
            } else {
                carre->setImage(picture);
            }
        }
    }
}
