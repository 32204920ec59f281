/*
 * Builds the first-run dialog: a header with the product symbol and name, name and address fields,
 * a host picker, a hint and two buttons. The host picker lists accueil::hebergeurs behind a
 * "choose later" entry. Each text change reruns accueil::peutDemarrer to enable Start. Start
 * checks again, passes the fields to accueil::demarrer and accepts; skip rejects. Colours are set
 * in applyColours, which is registered with themed::follow, and paintEvent fills the background
 * with the theme's night colour before the dialog paints itself.
 */
#include "app/onboarding/OnboardingView.h"

#include "app/onboarding/Accueil.h"
#include "model/AppSettings.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Sets both WindowText and Text, so the colour applies to labels and to text-entry widgets alike.
// The colour is resolved against `where`, not against the widget itself.
void setTextColour(QWidget* widget, const ThemeColor& colour, const QWidget* where)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour.resolved(where));
    palette.setColor(QPalette::Text, colour.resolved(where));
    widget->setPalette(palette);
}

// The font is taken by value, so the caller's font is untouched. For example, a 10 pt font at
// factor 1.6 becomes 16 pt.
QFont scaled(QFont font, qreal factor, bool bold)
{
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}
} // namespace

// Every child widget is created with the dialog as parent, so the dialog owns and deletes them.
OnboardingView::OnboardingView(store::ModelContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_language(AppSettings::shared().language())
    , m_symbol(new QLabel(this))
    , m_product(new QLabel(QStringLiteral("Varnetholm"), this))
    , m_tagline(new QLabel(this))
    , m_divider(new QWidget(this))
    , m_heading(new QLabel(this))
    , m_nom(new QLineEdit(this))
    , m_url(new QLineEdit(this))
    , m_hebergeurLabel(new QLabel(this))
    , m_hebergeur(new QComboBox(this))
    , m_hint(new QLabel(this))
    , m_skip(new QPushButton(this))
    , m_start(new QPushButton(this))
{
    setObjectName(QStringLiteral("onboardingView"));
    setModal(true);
    setMinimumWidth(460);
    setMaximumWidth(520);
    // Every text below follows the language read at construction and does not change if the
    // setting changes later.
    const Language l = m_language;

    m_tagline->setText(pick(l,
                            QStringLiteral("La tour de contrôle de vos sites et services."),
                            QStringLiteral("Mission control for your websites and services."),
                            QStringLiteral("La torre de control de sus sitios y servicios."),
                            QStringLiteral("Die Kommandozentrale Ihrer Websites und Dienste.")));
    m_heading->setText(pick(l,
                            QStringLiteral("Votre premier site"),
                            QStringLiteral("Your first website"),
                            QStringLiteral("Su primer sitio"),
                            QStringLiteral("Ihre erste Website")));
    m_nom->setPlaceholderText(
        pick(l, QStringLiteral("Nom"), QStringLiteral("Name"), QStringLiteral("Nombre"), QStringLiteral("Name")));
    m_url->setPlaceholderText(QStringLiteral("https://…"));
    m_hebergeurLabel->setText(pick(l,
                                   QStringLiteral("Hébergement"),
                                   QStringLiteral("Hosting"),
                                   QStringLiteral("Alojamiento"),
                                   QStringLiteral("Hosting")));
    // The first entry carries an empty QString as data, which accueil::demarrer reads as no host
    // chosen.
    m_hebergeur->addItem(pick(l,
                              QStringLiteral("Choisir plus tard"),
                              QStringLiteral("Choose later"),
                              QStringLiteral("Elegir más tarde"),
                              QStringLiteral("Später wählen")),
                         QString());
    const QList<ModeleFournisseur> hebergeurs = accueil::hebergeurs();
    for (const ModeleFournisseur& modele : hebergeurs) {
        // Each catalogue entry stores its name as its data, because accueil::demarrer looks the
        // host up by that name.
        m_hebergeur->addItem(modele.nom, modele.nom);
    }
    // Index 0 selects "choose later" by default.
    m_hebergeur->setCurrentIndex(0);
    m_hint->setText(pick(
        l,
        QStringLiteral(
            "Ensuite : le « + » de chaque rubrique ajoute sites, fournisseurs, domaines et adresses e-mail."),
        QStringLiteral("Next: each section's “+” adds sites, providers, domains and e-mail addresses."),
        QStringLiteral("Después: el «+» de cada sección añade sitios, proveedores, dominios y correos."),
        QStringLiteral("Danach: das „+“ jeder Rubrik fügt Websites, Anbieter, Domains und E-Mail-Adressen hinzu.")));
    m_hint->setWordWrap(true);
    m_skip->setText(pick(l,
                         QStringLiteral("Explorer d'abord"),
                         QStringLiteral("Explore first"),
                         QStringLiteral("Explorar primero"),
                         QStringLiteral("Erst erkunden")));
    m_start->setText(pick(l,
                          QStringLiteral("Commencer"),
                          QStringLiteral("Get started"),
                          QStringLiteral("Empezar"),
                          QStringLiteral("Loslegen")));
    // Start is the default button, so Return presses it. Skip has autoDefault off, so it never
    // becomes the default even when it has focus.
    m_start->setDefault(true);
    m_skip->setAutoDefault(false);

    m_nom->setObjectName(QStringLiteral("nomField"));
    m_url->setObjectName(QStringLiteral("urlField"));
    m_hebergeur->setObjectName(QStringLiteral("hebergeurPicker"));
    m_skip->setObjectName(QStringLiteral("skipButton"));
    m_start->setObjectName(QStringLiteral("startButton"));
    // Plain text keeps any markup-like characters in these texts from being interpreted.
    for (QLabel* label : {m_product, m_tagline, m_heading, m_hebergeurLabel, m_hint}) {
        label->setTextFormat(Qt::PlainText);
    }
    // Every size derives from the dialog's font. A 10 pt base gives a 16 pt bold product name, a
    // 9.5 pt tagline, an 11 pt bold heading and an 8.5 pt hint.
    m_product->setFont(scaled(font(), 1.6, true));
    m_tagline->setFont(scaled(font(), 0.95, false));
    m_heading->setFont(scaled(font(), 1.1, true));
    m_hint->setFont(scaled(font(), 0.85, false));
    // The divider is a one-pixel-high widget. applyColours sets its Window colour, and autoFill is
    // needed for that background to be painted at all.
    m_divider->setFixedHeight(1);
    m_divider->setAutoFillBackground(true);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_product);
    titles->addWidget(m_tagline);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(m_symbol, 0, Qt::AlignVCenter);
    header->addLayout(titles, 1);

    auto* picker = new QHBoxLayout;
    picker->addWidget(m_hebergeurLabel);
    picker->addWidget(m_hebergeur);
    picker->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_skip);
    buttons->addStretch(1);
    buttons->addWidget(m_start);

    // The layout runs top to bottom: header, divider, heading, the two fields, the host picker
    // row, the hint, then the button row with skip at the left and Start at the right.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addLayout(header);
    layout->addWidget(m_divider);
    layout->addWidget(m_heading);
    layout->addWidget(m_nom);
    layout->addWidget(m_url);
    layout->addLayout(picker);
    layout->addWidget(m_hint);
    layout->addLayout(buttons);

    // Both fields feed the same check, so editing either one updates Start.
    connect(m_nom, &QLineEdit::textChanged, this, &OnboardingView::refreshEnabled);
    connect(m_url, &QLineEdit::textChanged, this, &OnboardingView::refreshEnabled);
    connect(m_skip, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_start, &QPushButton::clicked, this, &OnboardingView::demarrer);
    themed::follow(*this, [this] { applyColours(); });
    // Called once here, so Start begins disabled while both fields are empty.
    refreshEnabled();
}

void OnboardingView::refreshEnabled()
{
    // A disabled default button also keeps Return from starting.
    m_start->setEnabled(accueil::peutDemarrer(m_nom->text(), m_url->text()));
}

void OnboardingView::demarrer()
{
    // The test runs again here, so demarrer never creates records from fields that fail the start
    // test, whatever triggered the click.
    if (!accueil::peutDemarrer(m_nom->text(), m_url->text())) {
        return;
    }
    // The language is read again from the settings rather than taken from m_language. The group
    // name therefore follows the setting at the moment of the click.
    accueil::demarrer(m_context,
                      m_nom->text(),
                      m_url->text(),
                      m_hebergeur->currentData().toString(),
                      AppSettings::shared().language());
    // Accept tells the caller that records were created; skip's reject means nothing was created.
    accept();
}

void OnboardingView::applyColours()
{
    // The symbol is redrawn at 40 pixels in the theme's sky colour on every call, so it follows
    // theme changes along with the text colours.
    const int symbolSize = 40;
    m_symbol->setPixmap(symbols::icon(QStringLiteral("gauge.with.needle"), Theme::sky().resolved(this), symbolSize)
                            .pixmap(symbolSize, symbolSize));
    setTextColour(m_product, Theme::text(), this);
    setTextColour(m_heading, Theme::text(), this);
    setTextColour(m_hebergeurLabel, Theme::text(), this);
    setTextColour(m_tagline, Theme::secondaryText(), this);
    setTextColour(m_hint, Theme::secondaryText(), this);
    // The divider's line colour is its Window colour, which its auto-filled background shows.
    QPalette stroke = m_divider->palette();
    stroke.setColor(QPalette::Window, Theme::panelStroke().resolved(this));
    m_divider->setPalette(stroke);
}

void OnboardingView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Filling with the theme's night colour before QDialog paints makes the background follow the
    // theme rather than the palette.
    painter.fillRect(rect(), Theme::night().resolved(this));
    QDialog::paintEvent(event);
}
