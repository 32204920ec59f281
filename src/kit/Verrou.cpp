/*
 * Builds a centred column between two stretches: the lock symbol in the page's tint, the wrapped
 * explanation, the default unlock button and the refusal line, hidden at first. A click starts
 * deverrouiller as a detached coroutine. It awaits the page's opening function and then, if the
 * view still exists, shows the refusal line when the session stayed closed and hides it when it
 * opened.
 */
#include "kit/Verrou.h"

#include "platform/async/Detach.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Verrou::Verrou(Textes textes, ThemeColor teinte, Ouverture ouvrir, QWidget* parent)
    : QWidget(parent)
    , m_ouvrir(std::move(ouvrir))
    , m_refus(themed::plainLabel(textes.refus, Theme::amber(), 0.85, QFont::Normal))
    , m_bouton(new QPushButton(textes.deverrouiller))
{
    setObjectName(QStringLiteral("verrou"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(spacing);
    layout->addStretch(1);

    auto* symbol = new QLabel;
    symbol->setObjectName(QStringLiteral("verrouSymbole"));
    themed::setSymbol(*symbol, QStringLiteral("lock.circle.fill"), teinte, symbolSize);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);

    QLabel* explication = themed::plainLabel(textes.explication, Theme::secondaryText(), 0.95, QFont::Normal);
    explication->setObjectName(QStringLiteral("verrouExplication"));
    explication->setWordWrap(true);
    explication->setAlignment(Qt::AlignHCenter);
    explication->setFixedWidth(explanationWidth);
    // Centred in its column, the label gets its one-line size hint: give it the height of its wrapped lines.
    explication->setMinimumHeight(explication->heightForWidth(explanationWidth));
    layout->addWidget(explication, 0, Qt::AlignHCenter);

    m_bouton->setObjectName(QStringLiteral("unlockButton"));
    m_bouton->setDefault(true);
    themed::follow(*m_bouton, [this, teinte] {
        m_bouton->setIcon(symbols::icon(QStringLiteral("touchid"), teinte.resolved(m_bouton), 16));
    });
    // detach lets the click handler return at once; nothing waits for the task's end here.
    connect(m_bouton, &QPushButton::clicked, this, [this] { async::detach(deverrouiller()); });
    layout->addWidget(m_bouton, 0, Qt::AlignHCenter);

    m_refus->setObjectName(QStringLiteral("refusalLabel"));
    m_refus->hide();
    layout->addWidget(m_refus, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void Verrou::setRefusee(bool refusee)
{
    m_refusee = refusee;
    // The flag is stored even when the line stays hidden for an empty refusal text, so refusee()
    // still reports the refusal.
    m_refus->setVisible(refusee && !m_refus->text().isEmpty()); // a page may show no refusal at all
}

QCoro::Task<> Verrou::deverrouiller()
{
    // The QPointer turns null if the view is destroyed while the opening is awaited; the check
    // after the await then keeps the resumed coroutine from touching it.
    QPointer<Verrou> self(this);
    const bool ouvert = co_await m_ouvrir();
    if (self) {
        self->setRefusee(!ouvert);
    }
}
