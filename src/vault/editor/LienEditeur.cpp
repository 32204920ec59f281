/*
 * Implements a flat link button that stays hidden until setLien gives it a link, then shows the
 * link's label and symbol in the theme's sky colour and opens its address on click. The theme
 * follower repaints the colour and icon whenever the appearance around the button changes.
 */
#include "vault/editor/LienEditeur.h"

#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/workspace/WebOpener.h"

namespace
{
constexpr int lienEditeurIcone = 16;
}

LienEditeur::LienEditeur(QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(lienEditeurIcone, lienEditeurIcone));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setVisible(false);
    themed::follow(*this, [this] {
        QPalette palette = this->palette();
        palette.setColor(QPalette::ButtonText, Theme::sky().resolved(themed::appearanceAround(*this)));
        setPalette(palette);
        peindreIcone();
    });
    connect(this, &QPushButton::clicked, this, [this] {
        // An empty address, as after setLien with no link, makes a click do nothing; the opener's
        // result is discarded.
        if (!m_adresse.isEmpty()) {
            (void)workspace::openWebAddress(m_adresse);
        }
    });
}

void LienEditeur::setLien(const std::optional<editeurContenu::Lien>& lien)
{
    if (!lien) {
        m_adresse.clear();
        setVisible(false);
        return;
    }
    m_adresse = lien->adresse;
    setToolTip(lien->adresse);
    // Text and icon are reset only when they change, so repeated refreshes with the same link do
    // no repaint work.
    if (text() != lien->texte) {
        setText(lien->texte);
    }
    if (m_symbole != lien->symbole) {
        m_symbole = lien->symbole;
        peindreIcone();
    }
    setVisible(true);
}

void LienEditeur::peindreIcone()
{
    if (!m_symbole.isEmpty()) {
        setIcon(symbols::icon(m_symbole, Theme::sky().resolved(themed::appearanceAround(*this)), lienEditeurIcone * 2));
    }
}
