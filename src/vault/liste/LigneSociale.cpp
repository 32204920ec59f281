/*
 * Builds the two widgets of a social account in the vault list: its row and the state line under
 * it. The row is a BoutonLigne whose own layout holds the network badge, the elided label and the
 * address or an amber dash, with a profile button beside it. A click on the first passes the entry
 * to the page's callback; a click on the second hands the stored profile address to
 * workspace::openWebAddress. The state line is built once from its content, either as one
 * never-checked text or as symbol, state, count, detail and date.
 */
#include "vault/liste/LigneSociale.h"

#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/workspace/WebOpener.h"
#include "vault/liste/BoutonLigne.h"
#include "vault/liste/LibelleElide.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace
{
// The network's symbol on a faint tile of its colour.
class LigneSocialeBadge : public QWidget
{
public:
    // Keeps the tint as a theme colour rather than a QColor, so it is resolved against this widget
    // at every paint.
    LigneSocialeBadge(QString symbole, ThemeColor teinte)
        : m_symbole(std::move(symbole))
        , m_teinte(std::move(teinte))
    {
        setObjectName(QStringLiteral("networkBadge"));
        setFixedSize(LigneSociale::badgeSize, LigneSociale::badgeSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor teinte = m_teinte.resolved(this);
        // The tile is the tint at badgeOpacity (0.14), so the symbol drawn next in the full tint
        // stands out on it.
        shapes::panel(painter,
                      QRectF(rect()),
                      LigneSociale::badgeRadius,
                      shapes::withOpacity(teinte, LigneSociale::badgeOpacity));
        // The symbol's box is sized from the callout text and centred: a 20-pixel box on the
        // 32-pixel tile starts 6 pixels in from each edge.
        const qreal box = symbols::boxFor(textstyle::pixelSize(TextStyle::callout));
        symbols::paint(painter, QRectF((width() - box) / 2, (height() - box) / 2, box, box), m_symbole, teinte);
    }

private:
    QString m_symbole;
    ThemeColor m_teinte;
};

// The address and the dash share this caption-sized monospace font; the style hint lets Qt fall
// back to a monospace face when neither listed family is installed.
QFont ligneSocialeMonoFont()
{
    QFont font = textstyle::font(TextStyle::caption);
    font.setStyleHint(QFont::Monospace);
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    return font;
}

// Every text of the state line goes through here as plain text in the caption2 style; only the
// state itself passes a weight.
QLabel* etatDuCompteLabel(const QString& texte, const ThemeColor& couleur, std::optional<QFont::Weight> weight)
{
    auto* label = new QLabel(texte);
    label->setTextFormat(Qt::PlainText);
    label->setFont(textstyle::font(TextStyle::caption2, weight));
    themed::setTextColour(*label, couleur);
    return label;
}
} // namespace

// The profile button is sky only when the content holds a profile address, otherwise in the
// secondary text colour, and it is disabled further down in that same case.
LigneSociale::LigneSociale(LigneSocialeContent content, Ouvrir ouvrir, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_ouvrir(std::move(ouvrir))
    , m_principal(new BoutonLigne(QStringLiteral("ficheButton")))
    , m_profil(new SymbolButton(QStringLiteral("arrow.up.forward.circle"),
                                m_content.profil ? Theme::sky() : Theme::secondaryText(),
                                symbols::boxFor(textstyle::pixelSize(TextStyle::title3))))
{
    setObjectName(QStringLiteral("ligneSociale"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    // The layout is set on the button itself, so the badge, title and address are its children and
    // lie inside its clickable area.
    auto* label = new QHBoxLayout(m_principal);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(12);
    label->addWidget(new LigneSocialeBadge(m_content.symbole, m_content.teinte));
    auto* titre = new LibelleElide(m_content.label, Qt::ElideRight);
    titre->setObjectName(QStringLiteral("labelText"));
    titre->setFont(textstyle::font(TextStyle::callout, QFont::Medium));
    themed::setTextColour(*titre, Theme::text());
    label->addWidget(titre);
    label->addStretch(1); // never less than the layout's spacing, more than the design's 10 points
    // With no address, an amber dash takes its place in the same font.
    if (m_content.adresse.isEmpty()) {
        auto* tiret = new QLabel(QStringLiteral("—"));
        tiret->setObjectName(QStringLiteral("addressDash"));
        tiret->setFont(ligneSocialeMonoFont());
        themed::setTextColour(*tiret, Theme::amber());
        label->addWidget(tiret);
    } else {
        // The address comes from the entry: plain text, cut in the middle when short of room.
        auto* adresse = new LibelleElide(m_content.adresse, Qt::ElideMiddle);
        adresse->setObjectName(QStringLiteral("addressText"));
        adresse->setFont(ligneSocialeMonoFont());
        adresse->setTextInteractionFlags(Qt::TextSelectableByMouse);
        themed::setTextColour(*adresse, Theme::secondaryText());
        label->addWidget(adresse);
    }
    m_principal->setToolTip(m_content.aideFiche);
    m_principal->setAccessibleName(m_content.aideFiche);
    row->addWidget(m_principal, 1);

    m_profil->setObjectName(QStringLiteral("profileButton"));
    m_profil->setHelp(m_content.aideProfil);
    m_profil->setEnabled(m_content.profil.has_value());
    row->addWidget(m_profil);

    // The page callback may be empty; a click then does nothing.
    connect(m_principal, &QAbstractButton::clicked, this, [this] {
        if (m_ouvrir) {
            m_ouvrir(*m_content.credential);
        }
    });
    connect(m_profil, &QAbstractButton::clicked, this, &LigneSociale::ouvrirProfil);
}

void LigneSociale::ouvrirProfil()
{
    // Only an http or https address with a host leaves for the browser: an imported or restored entry may
    // hold any text, and another scheme could start a program.
    if (m_content.profil) {
        workspace::openWebAddress(*m_content.profil);
    }
}

// The left margin lines the state up under the label: 32 for the badge plus 12 of spacing gives
// the 44 of retrait.
EtatDuCompteVue::EtatDuCompteVue(EtatDuCompteContent content, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
{
    setObjectName(QStringLiteral("etatDuCompte"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(retrait, 0, 0, 0);
    row->setSpacing(8);
    // An account never measured gets only its state text, in the secondary colour, and returns
    // before any symbol, count, detail or date is added.
    if (!m_content.mesure) {
        QLabel* jamais = etatDuCompteLabel(m_content.etat, Theme::secondaryText(), std::nullopt);
        jamais->setObjectName(QStringLiteral("etatText"));
        row->addWidget(jamais);
        row->addStretch(1);
        return;
    }
    // Symbol and state share a layout at spacing 3, closer than the row's 8, so they read as one
    // item.
    auto* etat = new QHBoxLayout;
    etat->setSpacing(3);
    auto* symbole = new QLabel;
    symbole->setObjectName(QStringLiteral("etatSymbol"));
    themed::setSymbol(*symbole,
                      m_content.symbole,
                      m_content.couleur,
                      symbols::boxFor(textstyle::pixelSize(TextStyle::caption2)));
    etat->addWidget(symbole);
    QLabel* texte = etatDuCompteLabel(m_content.etat, m_content.couleur, QFont::DemiBold);
    texte->setObjectName(QStringLiteral("etatText"));
    etat->addWidget(texte);
    row->addLayout(etat);
    // The follower count and the page's detail are each left out when their text is empty.
    if (!m_content.abonnes.isEmpty()) {
        QLabel* abonnes = etatDuCompteLabel(m_content.abonnes, Theme::secondaryText(), std::nullopt);
        abonnes->setObjectName(QStringLiteral("abonnesText"));
        row->addWidget(abonnes);
    }
    if (!m_content.detail.isEmpty()) {
        // What the profile page said: plain text on one line.
        auto* detail = new LibelleElide(m_content.detail, Qt::ElideRight);
        detail->setObjectName(QStringLiteral("detailText"));
        detail->setFont(textstyle::font(TextStyle::caption2));
        themed::setTextColour(*detail, Theme::secondaryText());
        row->addWidget(detail, 0);
    }
    // The stretch pushes the date to the trailing edge whatever the width of the other items.
    row->addStretch(1);
    QLabel* date = etatDuCompteLabel(m_content.date, Theme::secondaryText(), std::nullopt);
    date->setObjectName(QStringLiteral("dateText"));
    row->addWidget(date);
}
