/*
 * Builds the settings page: a title row above a scrolled column in which each section gets a
 * header row, a card with its content and, when asked for, a card with its footer. Every text that
 * depends on the language registers a setter through traduire, which applies it at once and keeps
 * it; retitrer replays them all when the language setting changes. Folding state lives in
 * m_etat.depliees, and basculer shows or hides every card and the header kept under a key in
 * m_tiroirs and m_entetes. Keychain write refusals are tracked per field in m_etat.refusTrousseau;
 * noterEcriture updates them and signals the refusal labels.
 */
#include "settings/SettingsView.h"

#include "model/AppSettings.h"
#include "model/TextesTrousseau.h"
#include "navigation/UnavailablePage.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/InfoBulle.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/ui/typography/TitrePastille.h"
#include "settings/EnteteSection.h"
#include "settings/SauvegardeReglages.h"
#include "settings/ServicesDetectes.h"
#include "settings/SettingsContent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{
constexpr int settingsMarge = 20;
constexpr int settingsEntreSections = 14;
} // namespace

SettingsView::SettingsView(Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_etat(SettingsState::initial())
{
    setObjectName(QStringLiteral("settingsView"));
    themed::setBackground(*this, Theme::night());

    auto* formulaire = new QWidget;
    formulaire->setObjectName(QStringLiteral("settingsForm"));
    auto* colonne = new QVBoxLayout(formulaire);
    colonne->setContentsMargins(settingsMarge, 4, settingsMarge, settingsMarge);
    colonne->setSpacing(6);
    // Sections are laid out in the order sections() gives them. The footer card is added only when
    // the section sets pied and rubrique supplies a footer builder. Both cards are registered
    // under the same key, so one toggle folds them together.
    for (const SectionReglages& section : reglages::sections()) {
        colonne->addWidget(entete(section.cle, section.titre, section.icone, section.teinte, section.info));
        const Rubrique contenu = rubrique(section.cle);
        colonne->addWidget(tiroir(section.cle, contenu.contenu(*this)));
        if (section.pied && contenu.pied) {
            colonne->addWidget(tiroir(section.cle, contenu.pied(*this)));
        }
        colonne->addSpacing(settingsEntreSections);
    }
    colonne->addStretch(1);

    auto* defilement = new QScrollArea;
    defilement->setObjectName(QStringLiteral("settingsScroll"));
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidgetResizable(true);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement->setWidget(formulaire);
    // The night backdrop of the page shows through the scrolled column.
    defilement->setAutoFillBackground(false);
    defilement->viewport()->setAutoFillBackground(false);
    formulaire->setAutoFillBackground(false);

    m_titre = titrePage(defilement,
                        reglages::titrePage().in(settings().language()),
                        QStringLiteral("gearshape.fill"),
                        Theme::secondaryText(),
                        QString());
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 8, 0, 0);
    page->addWidget(m_titre);
    // The title's text is set in the current language now, and this setter keeps it in step on
    // later language changes.
    traduire([this](Language language) { m_titre->pastille()->setTexte(reglages::titrePage().in(language)); });

    // Only a change of the language choice replays the text setters; every other setting change is
    // ignored here.
    connect(&settings(), &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::languageChoice) {
            retitrer();
        }
    });
}

// Each call flips the key's membership, so two calls restore the first state. The visibility of
// every card and of the header registered under the key then follows deplie(cle).
void SettingsView::basculer(const QString& cle)
{
    if (m_etat.depliees.contains(cle)) {
        m_etat.depliees.remove(cle);
    } else {
        m_etat.depliees.insert(cle);
    }
    const bool ouvert = deplie(cle);
    for (QWidget* vue : m_tiroirs.values(cle)) {
        vue->setVisible(ouvert);
    }
    if (EnteteSection* tete = m_entetes.value(cle)) {
        tete->setOuvert(ouvert);
    }
}

// The setter runs once right away, so the widget never shows an empty text, and it is then kept
// for retitrer. Entries are only ever appended.
void SettingsView::traduire(std::function<void(Language)> texte)
{
    texte(settings().language());
    m_textes.append(std::move(texte));
}

void SettingsView::retitrer()
{
    const Language language = settings().language();
    for (const auto& texte : std::as_const(m_textes)) {
        texte(language);
    }
}

// A caption (legende) wraps and uses the caption font; other labels stay on one line in the
// default font.
QLabel* SettingsView::libelle(const LString& texte, const ThemeColor& couleur, bool legende)
{
    QLabel* label = themed::plainLabel(QString(), couleur, 1.0, QFont::Normal);
    label->setWordWrap(legende);
    if (legende) {
        label->setFont(textstyle::font(TextStyle::caption));
    }
    traduire([label, texte](Language language) { label->setText(texte.in(language)); });
    return label;
}

// The label is named after the field plus "Refus" and is visible only while the field is in
// refusTrousseau. Every refusTrousseauChange signal makes each such label re-check its own field.
QLabel* SettingsView::refusTrousseau(const QString& champ, const LString& quoi)
{
    QLabel* label = themed::plainLabel(QString(), Theme::down(), 1.0, QFont::Normal);
    label->setObjectName(champ + QStringLiteral("Refus"));
    label->setWordWrap(true);
    label->setFont(textstyle::font(TextStyle::caption));
    traduire([label, quoi](Language language) {
        label->setText(textesTrousseau::ecritureRefusee(quoi.in(language), language));
    });
    const auto montrer = [this, label, champ] {
        label->setVisible(m_etat.refusTrousseau.contains(champ));
    };
    montrer();
    connect(this, &SettingsView::refusTrousseauChange, label, montrer);
    return label;
}

// The function returns early when the set already matches the result: ecrit true with the field
// absent, or ecrit false with it present. Only a real change edits the set and emits the signal.
void SettingsView::noterEcriture(const QString& champ, bool ecrit)
{
    if (ecrit != m_etat.refusTrousseau.contains(champ)) {
        return;
    }
    if (ecrit) {
        m_etat.refusTrousseau.remove(champ);
    } else {
        m_etat.refusTrousseau.insert(champ);
    }
    Q_EMIT refusTrousseauChange();
}

QWidget* SettingsView::entete(const QString& cle,
                              const LString& titre,
                              const QString& icone,
                              const ThemeColor& teinte,
                              const LString& info)
{
    auto* rangee = new QWidget;
    rangee->setObjectName(cle + QStringLiteral("Entete"));
    auto* ligne = new QHBoxLayout(rangee);
    ligne->setContentsMargins(0, 0, 0, 2);
    ligne->setSpacing(7);
    auto* tete = new EnteteSection(icone, teinte);
    tete->setOuvert(deplie(cle));
    connect(tete, &QAbstractButton::clicked, this, [this, cle] { basculer(cle); });
    m_entetes.insert(cle, tete);
    ligne->addWidget(tete, 0, Qt::AlignVCenter);
    InfoBulle* bulle = nullptr;
    // Whether the bubble exists is decided by the French text alone. If it is empty, there is no
    // bubble, whatever the other languages hold.
    if (!info.fr.isEmpty()) {
        bulle = new InfoBulle(QString(), QString());
        ligne->addWidget(bulle, 0, Qt::AlignVCenter);
    }
    ligne->addStretch(1);
    traduire([tete, bulle, titre, info](Language language) {
        tete->setTitre(titre.in(language));
        if (bulle) {
            bulle->setTextes(info.in(language), titre.in(language));
        }
    });
    return rangee;
}

QWidget* SettingsView::tiroir(const QString& cle, QWidget* vue)
{
    auto* carte = new CardBackground(vue);
    carte->setObjectName(QStringLiteral("tiroir"));
    carte->setProperty("cle", cle);
    if (!deplie(cle)) {
        carte->hide(); // before it has a parent: showing it now would make it a window of its own
    }
    // A key can hold several cards, the content and the footer, and basculer toggles all of them.
    m_tiroirs.insert(cle, carte);
    return carte;
}

QWidget* SettingsView::servicesDetectes(const QString& icone,
                                        const LString& label,
                                        const ThemeColor& teinte,
                                        const QString& prefixe)
{
    // The row is given the page context, icon, tint and prefix. Only its label text is translated
    // here.
    auto* rangee = new ServicesDetectes(context(), icone, teinte, prefixe);
    QLabel* texte = rangee->label();
    traduire([texte, label](Language language) { texte->setText(label.in(language)); });
    return rangee;
}

QWidget* SettingsView::pied(const LString& texte)
{
    QLabel* label = libelle(texte, Theme::secondaryText(), true);
    return label;
}

// The fixed keys are checked first, and each maps to a content builder plus an optional footer
// builder. pieds wraps a fixed text into such a builder. The console footer reuses the section's
// own info text. Keys that match none of these fall through to the environment's plugged-in
// sections.
SettingsView::Rubrique SettingsView::rubrique(const QString& cle)
{
    const auto pieds = [](LString texte) {
        return [texte](SettingsView& vue) {
            return vue.pied(texte);
        };
    };
    if (cle == QLatin1String("general")) {
        return {&SettingsView::rubriqueGenerale, {}};
    }
    if (cle == QLatin1String("notifications")) {
        return {&SettingsView::rubriqueNotifications, pieds(reglages::piedNotifications())};
    }
    if (cle == QLatin1String("langue")) {
        return {&SettingsView::rubriqueLangue, {}};
    }
    if (cle == QLatin1String("surveillance")) {
        return {&SettingsView::rubriqueSurveillance, pieds(reglages::piedSurveillance())};
    }
    if (cle == QLatin1String("google")) {
        return {&SettingsView::rubriqueGoogle, pieds(reglages::piedGoogle())};
    }
    if (cle == QLatin1String("redaction")) {
        return {&SettingsView::rubriqueRedaction, &SettingsView::piedRedaction};
    }
    if (cle == QLatin1String("apps")) {
        return {&SettingsView::rubriqueApps, {}};
    }
    if (cle == QLatin1String("console")) {
        return {&SettingsView::rubriqueConsole, pieds(reglages::section(cle).info)};
    }
    if (cle == QLatin1String("sauvegarde")) {
        return {&SettingsView::rubriqueSauvegarde, pieds(reglagesSauvegarde::pied())};
    }
    if (cle == QLatin1String("apropos")) {
        return {&SettingsView::rubriqueAPropos, {}};
    }
    // An entry from the environment is used only if it has a content builder. Otherwise the
    // placeholder below is returned.
    const auto found = m_environment.rubriques.find(cle);
    if (found != m_environment.rubriques.end() && found->second.contenu) {
        return found->second;
    }
    // A section whose subsystem did not plug its content in yet.
    return {[](SettingsView& vue) -> QWidget* {
                QLabel* label = themed::plainLabel(QString(), Theme::secondaryText(), 1.0, QFont::Normal);
                label->setFont(textstyle::font(TextStyle::caption));
                // The placeholder is retranslated like any other text on the page.
                vue.traduire([label](Language language) { label->setText(indisponibleTexte(language)); });
                return label;
            },
            {}};
}
