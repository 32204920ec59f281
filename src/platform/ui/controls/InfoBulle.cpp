/*
 * A small info-symbol button that shows its text as a tooltip and, when clicked, toggles a popover
 * with the title and text. setMontre() is the one path that opens and closes the popover and
 * reports the state.
 */
#include "platform/ui/controls/InfoBulle.h"

#include "platform/ui/controls/InfoBullePopover.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TextStyle.h"

#include <QPainter>

namespace
{
const QString symbol = QStringLiteral("info.circle");

int bulleSymbolBox()
{
    return symbols::boxFor(textstyle::pixelSize(TextStyle::callout));
}
} // namespace

InfoBulle::InfoBulle(QString texte, QString titre, QWidget* parent)
    : QAbstractButton(parent)
    , m_texte(std::move(texte))
    , m_titre(std::move(titre))
{
    setObjectName(QStringLiteral("infoBulle"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_texte);
    // Screen readers get the title, or the text when there is no title.
    setAccessibleName(m_titre.isEmpty() ? m_texte : m_titre);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &InfoBulle::basculer);
}

void InfoBulle::setTextes(const QString& texte, const QString& titre)
{
    m_texte = texte;
    m_titre = titre;
    setToolTip(m_texte);
    setAccessibleName(m_titre.isEmpty() ? m_texte : m_titre);
}

InfoBulle::~InfoBulle()
{
    // Deletes any popover still held when the button is destroyed.
    delete m_popover.data();
}

InfoBullePopover* InfoBulle::popover() const
{
    return m_popover;
}

QSize InfoBulle::sizeHint() const
{
    return {bulleSymbolBox(), bulleSymbolBox()};
}

void InfoBulle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    symbols::paint(painter, QRectF(rect()), symbol, Theme::sky().resolved(this));
}

void InfoBulle::basculer()
{
    setMontre(!m_montre);
}

void InfoBulle::setMontre(bool montre)
{
    if (montre == m_montre) {
        return;
    }
    m_montre = montre;
    if (montre) {
        m_popover = new InfoBullePopover(m_texte, m_titre, this);
        // The popover's own close comes back through here, so the button's state stays in step
        // with it.
        connect(m_popover, &InfoBullePopover::closed, this, [this] { setMontre(false); });
        m_popover->popUp();
    } else if (m_popover) {
        InfoBullePopover* popover = m_popover;
        m_popover = nullptr;
        // Disconnecting first stops the popover from calling back into this button while it hides
        // and waits for deletion.
        popover->disconnect(this);
        popover->hide();
        popover->deleteLater(); // it may be the sender of what led here
    }
    // Emitted only on a real change, since an unchanged state returned early.
    Q_EMIT montreChanged(m_montre);
}
