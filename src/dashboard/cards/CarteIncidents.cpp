/*
 * Builds the dashboard's incidents card and keeps it in step with the settings, the dashboard's
 * alert and content-failure lists, and the state of a backup launch. Every change goes through
 * recalculer, which derives one IncidentsContent value; when that value differs from the one on
 * the card, recalculer hands the old value to dessiner. dessinerJusqua then compares the old and
 * new row lists and rebuilds only the middle part that changed. Rows after the first ones are made
 * on demand: a LignesAVenir placeholder at the foot of the column asks etendre for more as it
 * comes into sight. A backup launch runs as a detached coroutine and reports back through terminer
 * only while the card still exists.
 */
#include "dashboard/cards/CarteIncidents.h"

#include "backup/SauvegardeGit.h"
#include "backup/xcode/SauvegardeXcode.h"
#include "dashboard/CarteRepliable.h"
#include "dashboard/cards/CarteLigne.h"
#include "dashboard/cards/ElementsCarte.h"
#include "hosting/deadlines/WidgetsEcheance.h"
#include "kit/FaceListe.h"
#include "kit/StatusDot.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/async/Detach.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/controls/TagBadge.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "vault/VaultSession.h"
#include "vault/liste/LibelleElide.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace
{
// Spacing between rows of the column; dessinerJusqua also adds it to each widget's height when it
// estimates the rows not made yet.
constexpr int incidentsEspacement = 10;
constexpr int incidentsEspacementLigne = 10;
constexpr int incidentsEspacementColonne = 2;
constexpr int incidentsTaillePoint = 10;
constexpr int incidentsMargeToutVaBien = 4;
// Joins the outcomes of a launch that ran both backups into one status line.
const QString incidentsJonction = QStringLiteral(" \u00B7 ");

// A zero-margin column that stacks a name over its detail, or a banner's line over its status.
QVBoxLayout* incidentsColonne()
{
    auto* colonne = new QVBoxLayout;
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(incidentsEspacementColonne);
    return colonne;
}

// Detail labels elide on the right, so a long error or problem text stays on one line instead of
// wrapping.
QLabel* incidentsUneLigne(const QString& texte, TextStyle style, const ThemeColor& couleur)
{
    auto* label = new LibelleElide(texte, Qt::ElideRight);
    label->setFont(textstyle::font(style));
    themed::setTextColour(*label, couleur);
    return label;
}

// The bordered button in a tint, for the banner's one prominent action.
void incidentsTeinter(QPushButton& bouton, const ThemeColor& teinte)
{
    // The tint is captured by value and the button by reference, and the colour is resolved
    // against the appearance around the button inside themed::follow.
    themed::follow(bouton, [&bouton, teinte] {
        const Appearance appearance = themed::appearanceAround(bouton);
        QPalette palette = bouton.palette();
        palette.setColor(QPalette::Button, teinte.resolved(appearance));
        palette.setColor(QPalette::ButtonText, Qt::black);
        bouton.setPalette(palette);
    });
}
// One row of the card, top to bottom: what it shows is in the content, at `index` for pannes and alerts.
struct IncidentsRangee
{
    // Kinds appear in the order incidentsRangees emits them; incidentsMemeRangee first requires
    // two rows to be of the same kind.
    enum class Sorte { banniere, separateurBanniere, panne, toutVaBien, alerte };
    Sorte sorte;
    // Position in content.pannes or content.alertes; it stays 0 and is not read for the other
    // kinds.
    qsizetype index = 0;
};

// Flattens the content into rows: the banner, then its divider only when there is a banner, every
// panne, the all-clear line, then every alert. Example: a banner with its divider, two pannes and
// three alerts give seven rows, with indices 0 to 1 for the pannes and 0 to 2 for the alerts.
QList<IncidentsRangee> incidentsRangees(const IncidentsContent& content)
{
    QList<IncidentsRangee> rangees;
    if (content.banniere) {
        rangees.append({IncidentsRangee::Sorte::banniere});
        if (content.separateurBanniere) {
            rangees.append({IncidentsRangee::Sorte::separateurBanniere});
        }
    }
    for (qsizetype i = 0; i < content.pannes.size(); ++i) {
        rangees.append({IncidentsRangee::Sorte::panne, i});
    }
    if (content.toutVaBien) {
        rangees.append({IncidentsRangee::Sorte::toutVaBien});
    }
    for (qsizetype i = 0; i < content.alertes.size(); ++i) {
        rangees.append({IncidentsRangee::Sorte::alerte, i});
    }
    return rangees;
}

// Two rows match when they are of the same kind and carry equal data. Their indices may differ,
// which lets the suffix scan in dessinerJusqua match an alert that moved down after an insertion
// above it. A banner divider carries no data, so two of them always match.
bool incidentsMemeRangee(const IncidentsContent& a,
                         const IncidentsRangee& rangeeA,
                         const IncidentsContent& b,
                         const IncidentsRangee& rangeeB)
{
    if (rangeeA.sorte != rangeeB.sorte) {
        return false;
    }
    switch (rangeeA.sorte) {
    case IncidentsRangee::Sorte::banniere:
        return a.banniere == b.banniere;
    case IncidentsRangee::Sorte::separateurBanniere:
        return true;
    case IncidentsRangee::Sorte::panne:
        return a.pannes.at(rangeeA.index) == b.pannes.at(rangeeB.index);
    case IncidentsRangee::Sorte::toutVaBien:
        return a.toutVaBien == b.toutVaBien;
    case IncidentsRangee::Sorte::alerte:
        return a.alertes.at(rangeeA.index) == b.alertes.at(rangeeB.index);
    }
    return false;
}

// The widgets of a row in the layout: an alert followed by a divider takes two.
int incidentsLargeur(const IncidentsContent& content, const IncidentsRangee& rangee)
{
    return rangee.sorte == IncidentsRangee::Sorte::alerte && content.alertes.at(rangee.index).separateur ? 2 : 1;
}
} // namespace

CarteIncidents::CarteIncidents(Environment environment, QWidget* parent)
    : CardBackground(nullptr, parent)
    , m_environment(std::move(environment))
    , m_carte(nullptr)
    , m_contenu(new QWidget)
    , m_lignes(new QVBoxLayout(m_contenu))
    , m_aVenir(new LignesAVenir(m_contenu))
{
    setObjectName(QStringLiteral("dashboard.incidents"));
    // A placeholder request extends the current content in place rather than triggering a
    // recomputation.
    connect(m_aVenir, &LignesAVenir::demande, this, &CarteIncidents::etendre);
    Services& services = m_environment.services;
    // Each empty backup service is replaced by the app's own, so an owner may supply either one
    // alone.
    if (!services.sauvegardeComplete) {
        services.sauvegardeComplete = [](store::ModelContext& context) {
            return SauvegardeGit::executer(context);
        };
    }
    if (!services.sauvegardeXcode) {
        services.sauvegardeXcode = [](QString destination, QString clePublique, QString dossierXcode) {
            return SauvegardeXcode::executer(std::move(destination), std::move(clePublique), std::move(dossierXcode));
        };
    }
    m_lignes->setContentsMargins(0, 0, 0, 0);
    m_lignes->setSpacing(incidentsEspacement);
    // Only the language is set here, so the title comes from an otherwise default content; the
    // rows are drawn by the recalculer call below.
    const QString titre = incidentsContent({.language = m_environment.settings.language()}).titre;
    m_carte = new CarteRepliable({QStringLiteral("incidents"), titre, std::nullopt, Theme::horizon()},
                                 nullptr,
                                 m_contenu,
                                 m_environment.etat);
    setContent(m_carte);
    // On this first call m_dessine is false, so the card draws even if the content equals the
    // default one.
    recalculer();
}

// The lists are kept so that later recalculer calls, such as the one after a launch ends, rebuild
// from them too.
void CarteIncidents::afficher(const QList<Site*>& alerts, const QList<Site*>& contenuEnPanne)
{
    m_alerts = alerts;
    m_contenuEnPanne = contenuEnPanne;
    recalculer();
}

void CarteIncidents::lancerSauvegardeCoffre()
{
    if (m_backupEnCours) {
        return;
    }
    m_backupEnCours = true; // the button goes grey now; the status keeps its text until the outcome
    // Redraws so that the content carries the running state before the coroutine starts.
    recalculer();
    // The QPointer lets the coroutine see whether the card was destroyed. The services are passed
    // by value, so the launch keeps its own copy of the functions; the context and settings are
    // passed by reference.
    async::detach(lancement(QPointer<CarteIncidents>(this),
                            m_environment.services,
                            m_environment.context,
                            m_environment.settings));
}

QCoro::Task<> CarteIncidents::lancement(QPointer<CarteIncidents> carte,
                                        Services services,
                                        store::ModelContext& context,
                                        AppSettings& settings)
{
    // An injected session takes priority over the shared one.
    VaultSession& session = services.session ? *services.session : VaultSession::shared();
    // On a refused unlock no backup runs, and the refusal text becomes the status.
    if (!co_await session.unlock()) {
        if (carte) {
            carte->terminer(incidentsAuthentificationRefusee(settings.language()));
        }
        co_return;
    }
    QStringList textes;
    if (settings.backupEnRetard()) {
        textes.append(co_await services.sauvegardeComplete(context));
    }
    // Read again: the full backup took its time, and the settings may have changed meanwhile.
    if (settings.xcodeBackupEnRetard()) {
        textes.append(
            co_await services.sauvegardeXcode(settings.backupDir(), settings.agePublicKey(), settings.xcodeDir()));
    }
    // If neither backup was overdue, the full backup runs anyway, so a launch always yields at
    // least one text. Example: both overdue give two texts, joined as "A · B".
    if (textes.isEmpty()) {
        textes.append(co_await services.sauvegardeComplete(context));
    }
    // The card may have been destroyed while the backups ran; in that case the outcome is dropped.
    if (carte) {
        carte->terminer(textes.join(incidentsJonction));
    }
}

void CarteIncidents::terminer(const QString& statut)
{
    // The running flag is cleared before recalculer, so the recomputed content no longer carries
    // the running state and shows statut.
    m_backupStatut = statut;
    m_backupEnCours = false;
    recalculer();
}

void CarteIncidents::recalculer()
{
    const AppSettings& settings = m_environment.settings;
    // Every input that shapes the card goes into one value, so the equality test below decides
    // whether any row needs rebuilding.
    IncidentsContent content = incidentsContent({settings.backupEnRetard(),
                                                 settings.xcodeBackupEnRetard(),
                                                 settings.sauvegardeLaPlusAncienne(),
                                                 settings.backupDir(),
                                                 m_alerts,
                                                 m_contenuEnPanne,
                                                 m_backupStatut,
                                                 m_backupEnCours,
                                                 settings.language()});
    if (m_dessine && content == m_content) {
        return; // nothing changed: the rows stay, with their hover and focus
    }
    // The old content is kept for the comparison of rows. The second std::exchange marks the card
    // as drawn and passes whether it already was.
    const IncidentsContent ancien = std::exchange(m_content, std::move(content));
    dessiner(ancien, std::exchange(m_dessine, true));
}

void CarteIncidents::dessiner(const IncidentsContent& ancien, bool ancienDessine)
{
    // Before the first draw nothing is on the card, so the old content contributes no rows.
    const qsizetype faites = ancienDessine ? m_faites : 0;
    // Keeps at least as many rows made as before, and at least LignesAVenir::premieres, capped at
    // the row count. Example: 25 rows made of 200 stay 25; none made of 4 gives 4.
    dessinerJusqua(ancien, faites, LignesAVenir::aMontrer(faites, incidentsRangees(m_content).size()));
}

void CarteIncidents::etendre(qsizetype nombre)
{
    // Comparing the content with itself keeps all m_faites rows as the common prefix, so only the
    // next nombre rows are appended; dessinerJusqua caps this at the row count.
    dessinerJusqua(m_content, m_faites, m_faites + nombre);
}

void CarteIncidents::dessinerJusqua(const IncidentsContent& ancien, qsizetype faites, qsizetype nombre)
{
    // Only the rows that changed are rebuilt: those before the first difference and after the last one stay,
    // with their hover and focus (one site renamed among hundreds of alerts redraws one row).
    const QList<IncidentsRangee> avant = incidentsRangees(ancien).first(faites);
    const QList<IncidentsRangee> toutes = incidentsRangees(m_content);
    nombre = std::min(nombre, toutes.size());
    const QList<IncidentsRangee> apres = toutes.first(nombre);
    // The placeholder is taken out first, so positions in m_lignes count only rows and dividers
    // and the height loop below does not measure it.
    m_lignes->removeWidget(m_aVenir); // back under the rows at the end
    const auto pareilles = [&](qsizetype a, qsizetype b) {
        return incidentsMemeRangee(ancien, avant.at(a), m_content, apres.at(b));
    };
    qsizetype debut = 0;
    // debut ends as the length of the common prefix.
    while (debut < avant.size() && debut < apres.size() && pareilles(debut, debut)) {
        ++debut;
    }
    qsizetype fin = 0;
    // fin is the common suffix, bounded so that it never overlaps the prefix. Example: old rows A
    // B C D and new rows A X C D give debut 1 and fin 2, so only B is replaced by X.
    while (fin < avant.size() - debut && fin < apres.size() - debut
           && pareilles(avant.size() - 1 - fin, apres.size() - 1 - fin)) {
        ++fin;
    }
    // Rows are turned into layout positions with incidentsLargeur, because an alert with a divider
    // fills two slots.
    int position = 0;
    for (qsizetype i = 0; i < debut; ++i) {
        position += incidentsLargeur(ancien, avant.at(i));
    }
    int partantes = 0;
    for (qsizetype i = debut; i < avant.size() - fin; ++i) {
        partantes += incidentsLargeur(ancien, avant.at(i));
    }
    // The old middle's widgets start at position, and the new ones are inserted at that same
    // place.
    retirerDeDisposition(*m_lignes, position, partantes);
    for (qsizetype i = debut; i < apres.size() - fin; ++i) {
        const IncidentsRangee& rangee = apres.at(i);
        switch (rangee.sorte) {
        case IncidentsRangee::Sorte::banniere:
            // Banner and all-clear rows exist only when their optionals are set (see
            // incidentsRangees), so dereferencing them here is covered.
            m_lignes->insertWidget(position++, banniere(*m_content.banniere));
            break;
        case IncidentsRangee::Sorte::separateurBanniere:
            m_lignes->insertWidget(position++, new SeparateurCarte);
            break;
        case IncidentsRangee::Sorte::panne:
            m_lignes->insertWidget(position++, ligneContenu(m_content.pannes.at(rangee.index)));
            break;
        case IncidentsRangee::Sorte::toutVaBien:
            m_lignes->insertWidget(position++, rangeeToutVaBien(*m_content.toutVaBien));
            break;
        case IncidentsRangee::Sorte::alerte:
            m_lignes->insertWidget(position++, ligneAlerte(m_content.alertes.at(rangee.index)));
            if (m_content.alertes.at(rangee.index).separateur) {
                m_lignes->insertWidget(position++, new SeparateurCarte);
            }
            break;
        }
    }
    // m_faites counts rows, not widgets.
    m_faites = nombre;
    // The rows not made yet take the mean height of those made, each with its divider.
    qint64 hauteurs = 0;
    // Only widgets were inserted and the placeholder is out, so every item has a widget. Dividers
    // are measured along with their alert, so the mean height includes them.
    for (int index = 0; index < m_lignes->count(); ++index) {
        hauteurs += m_lignes->itemAt(index)->widget()->sizeHint().height() + incidentsEspacement;
    }
    // Example: 10 rows whose widgets total 400 pixels, plus 10 spacings, give hauteurs 500 and pas
    // 50, so each missing row is estimated at 40 pixels high and 10 apart. With no rows made pas
    // is 0, and attendre raises the row height to 1.
    const int pas = nombre > 0 ? int(hauteurs / nombre) : 0;
    m_aVenir->attendre(toutes.size() - nombre, pas - incidentsEspacement, incidentsEspacement);
    // The placeholder is added back at the end only when rows remain; otherwise attendre has
    // already hidden it.
    if (m_aVenir->restantes() > 0) {
        m_lignes->addWidget(m_aVenir);
    }
}

QWidget* CarteIncidents::rangeeToutVaBien(const QString& texte)
{
    auto* ligne = new QWidget;
    ligne->setObjectName(QStringLiteral("incidents.toutVaBien"));
    auto* rangee = new QHBoxLayout(ligne);
    rangee->setContentsMargins(0, incidentsMargeToutVaBien, 0, incidentsMargeToutVaBien);
    rangee->setSpacing(8);
    rangee->addWidget(carteSymbole(QStringLiteral("checkmark.seal.fill"), TextStyle::body, Theme::ok()),
                      0,
                      Qt::AlignVCenter);
    QLabel* libelle = carteTexte(texte, TextStyle::body, Theme::secondaryText());
    libelle->setObjectName(QStringLiteral("incidents.toutVaBien.texte"));
    rangee->addWidget(libelle, 0, Qt::AlignVCenter);
    rangee->addStretch(1);
    return ligne;
}

QWidget* CarteIncidents::banniere(const IncidentsBanniere& banniere)
{
    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("incidents.banniere"));
    auto* rangee = new QHBoxLayout(widget);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(incidentsEspacementLigne);
    QLabel* symbole = carteSymbole(banniere.symbole, TextStyle::title2, banniere.teinte);
    symbole->setObjectName(QStringLiteral("incidents.banniere.symbole"));
    rangee->addWidget(symbole, 0, Qt::AlignVCenter);
    QVBoxLayout* colonne = incidentsColonne();
    QLabel* ligne = carteTexte(banniere.ligne, TextStyle::callout, Theme::text());
    ligne->setObjectName(QStringLiteral("incidents.banniere.ligne"));
    ligne->setWordWrap(true);
    colonne->addWidget(ligne);
    // The status line appears only when there is text for it.
    if (!banniere.statut.isEmpty()) {
        QLabel* statut = carteTexte(banniere.statut, TextStyle::caption, Theme::secondaryText());
        statut->setObjectName(QStringLiteral("incidents.banniere.statut"));
        statut->setWordWrap(true);
        colonne->addWidget(statut);
    }
    rangee->addLayout(colonne, 1);

    auto* action = new QPushButton(banniere.action);
    // A configured banner's button is amber with black text, so its symbol is drawn black too;
    // otherwise the symbol takes the theme's text colour.
    const ThemeColor teinteSymbole = banniere.configuree ? ThemeColor::fixed(QStringLiteral("#000000")) : Theme::text();
    // The icon is set inside themed::follow, so the symbol's colour is resolved against the
    // appearance around the button.
    themed::follow(*action, [action, nom = banniere.actionSymbole, teinteSymbole] {
        action->setIcon(symbols::icon(nom, teinteSymbole.resolved(themed::appearanceAround(*action))));
    });
    action->setFont(textstyle::font(TextStyle::footnote));
    if (banniere.configuree) {
        action->setObjectName(QStringLiteral("incidents.sauvegarder"));
        incidentsTeinter(*action, Theme::amber());
        // Enabled as the content says; the click goes to lancerSauvegardeCoffre, which also
        // ignores clicks while a launch runs.
        action->setEnabled(banniere.actionActive);
        connect(action, &QPushButton::clicked, this, &CarteIncidents::lancerSauvegardeCoffre);
    } else {
        action->setObjectName(QStringLiteral("incidents.configurer"));
        // Without a configured backup, the button goes to the settings section, but only if the
        // owner supplied pousser.
        connect(action, &QPushButton::clicked, this, [this] {
            if (m_environment.pousser) {
                m_environment.pousser(SidebarItem::section(AppSection::settings));
            }
        });
    }
    rangee->addWidget(action, 0, Qt::AlignVCenter);
    return widget;
}

QWidget* CarteIncidents::ligneContenu(const IncidentsPanne& panne)
{
    // A content failure reuses the site row with an amber antenna symbol and the error as its
    // detail, and has no badge.
    QLabel* symbole =
        carteSymbole(QStringLiteral("antenna.radiowaves.left.and.right.slash"), TextStyle::body, Theme::amber());
    return ligneSite(QStringLiteral("incidents.contenu"),
                     symbole,
                     panne.nom,
                     panne.erreur,
                     Theme::amber(),
                     nullptr,
                     panne.site);
}

QWidget* CarteIncidents::ligneAlerte(const IncidentsAlerte& alerte)
{
    TagBadge* groupe = nullptr;
    // The group badge appears only when the alert has a group; the detail takes the colour of the
    // alert's status dot.
    if (alerte.groupe) {
        groupe = new TagBadge(*alerte.groupe, alerte.teinteGroupe);
        groupe->setObjectName(QStringLiteral("groupe"));
    }
    return ligneSite(QStringLiteral("incidents.alerte"),
                     new StatusDot(alerte.status, incidentsTaillePoint),
                     alerte.nom,
                     alerte.probleme,
                     StatusDot::colour(alerte.status),
                     groupe,
                     alerte.site);
}

QWidget* CarteIncidents::ligneSite(const QString& nomObjet,
                                   QWidget* tete,
                                   const QString& nom,
                                   const QString& detail,
                                   const ThemeColor& teinteDetail,
                                   QWidget* badge,
                                   Site* site)
{
    auto* ligne = new elementscarte::LigneBouton;
    ligne->setObjectName(nomObjet);
    auto* rangee = new QHBoxLayout(ligne);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(incidentsEspacementLigne);
    rangee->addWidget(tete, 0, Qt::AlignVCenter);
    QVBoxLayout* colonne = incidentsColonne();
    QLabel* libelle = carteTexte(nom, TextStyle::body, Theme::text());
    libelle->setObjectName(QStringLiteral("nom"));
    colonne->addWidget(libelle);
    QLabel* precision = incidentsUneLigne(detail, TextStyle::caption, teinteDetail);
    precision->setObjectName(QStringLiteral("detail"));
    colonne->addWidget(precision);
    rangee->addLayout(colonne, 1);
    if (badge) {
        rangee->addWidget(badge, 0, Qt::AlignVCenter);
    }
    rangee->addWidget(carteChevron(), 0, Qt::AlignVCenter);
    ligne->laisserPasser();
    // The raw Site pointer is captured here; ouvrir checks it for null and deletion when the row
    // is clicked.
    connect(ligne, &QAbstractButton::clicked, this, [this, site] { ouvrir(site); });
    return ligne;
}

void CarteIncidents::ouvrir(Site* site)
{
    // Does nothing for a null or deleted site, or when no pousserSite callback was given.
    if (site && !site->isDeleted() && m_environment.pousserSite) {
        m_environment.pousserSite(*site);
    }
}
