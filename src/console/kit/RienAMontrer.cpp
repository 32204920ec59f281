/*
 * Stacks a faded symbol over a wrapped, centred label, with fixed vertical margins. The symbol's
 * pixmap is drawn inside a themed::follow closure. It resolves the secondary text colour against
 * the appearance around the label and lowers it to symbolOpacity.
 */
#include "console/kit/RienAMontrer.h"

#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"

#include <QLabel>
#include <QVBoxLayout>

RienAMontrer::RienAMontrer(const QString& icone, const QString& texte, QWidget* parent)
    : QWidget(parent)
    , m_texte(themed::plainLabel(texte, Theme::secondaryText(), 1.0, QFont::Normal))
{
    setObjectName(QStringLiteral("rienAMontrer"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, verticalMargin, 0, verticalMargin);

    auto* symbol = new QLabel;
    symbol->setObjectName(QStringLiteral("rienAMontrerSymbole"));
    // The icon name is copied into the closure because the constructor only holds it by reference.
    themed::follow(*symbol, [symbol, icone] {
        const QColor faded =
            shapes::withOpacity(Theme::secondaryText().resolved(themed::appearanceAround(*symbol)), symbolOpacity);
        // The icon is rendered square, symbolSize by symbolSize (34 px), in the faded colour.
        symbol->setPixmap(symbols::icon(icone, faded, symbolSize).pixmap(symbolSize, symbolSize));
    });
    layout->addWidget(symbol, 0, Qt::AlignHCenter);

    m_texte->setObjectName(QStringLiteral("rienAMontrerTexte"));
    m_texte->setFont(textstyle::font(TextStyle::callout));
    m_texte->setWordWrap(true);
    m_texte->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_texte);
}
