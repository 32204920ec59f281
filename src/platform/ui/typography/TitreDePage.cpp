/*
 * Lays out a page header above its content. A horizontal band centres the title pill, followed by
 * the info button when the page has an explanation. Below the band, the content takes all the
 * remaining height. The pill and the button are made here, and titrePage is only a shortcut to the
 * constructor.
 */
#include "platform/ui/typography/TitreDePage.h"

#include "platform/ui/controls/InfoBulle.h"
#include "platform/ui/typography/TitrePastille.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TitreDePage::TitreDePage(QWidget* content,
                         const QString& texte,
                         const QString& icone,
                         const ThemeColor& couleur,
                         const QString& info,
                         QWidget* parent)
    : QWidget(parent)
    , m_pastille(new TitrePastille(texte, icone, couleur))
    , m_content(content)
{
    setObjectName(QStringLiteral("titreDePage"));
    // The band has no parent yet. Its widgets are reparented to this page when the band is added
    // to the page's layout below.
    auto* band = new QHBoxLayout;
    band->setContentsMargins(0, bandPadding, 0, bandPadding);
    band->setSpacing(spacing);
    // Equal stretches on both sides keep the pill and the button centred however wide the page is.
    band->addStretch(1);
    band->addWidget(m_pastille, 0, Qt::AlignVCenter);
    // An empty `info` leaves m_infoBulle null. This is what infoBulle() reports to callers.
    if (!info.isEmpty()) {
        m_infoBulle = new InfoBulle(info, texte);
        band->addWidget(m_infoBulle, 0, Qt::AlignVCenter);
    }
    band->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The spacing of the vertical layout is the gap between the band and the content.
    layout->setSpacing(contentInset);
    layout->addLayout(band);
    // The content gets stretch 1 so it takes all the extra height. Without content, an empty
    // stretch takes that height instead, which keeps the band at the top.
    if (m_content) {
        layout->addWidget(m_content, 1);
    } else {
        layout->addStretch(1);
    }
}

TitreDePage* titrePage(QWidget* content,
                       const QString& texte,
                       const QString& icone,
                       const ThemeColor& couleur,
                       const QString& info,
                       QWidget* parent)
{
    return new TitreDePage(content, texte, icone, couleur, info, parent);
}
