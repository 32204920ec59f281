#include "platform/ui/theme/Themed.h"

#include "platform/ui/controls/SymbolIcons.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace themed
{
namespace
{
// Watches one widget for the events that can change the appearance around it, and restyles it when the
// appearance really turned. A child of the widget: it goes with it.
class ThemedFollower : public QObject
{
public:
    ThemedFollower(QWidget& widget, const QString& name, std::function<void()> restyle)
        : QObject(&widget)
        , m_widget(&widget)
    {
        setObjectName(name);
        widget.installEventFilter(this);
        replace(std::move(restyle));
    }

    /// Restyles by `restyle` from now on, starting at once.
    void replace(std::function<void()> restyle)
    {
        m_restyle = std::move(restyle);
        m_applied = appearanceAround(*m_widget);
        m_restyle();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)) {
            const Appearance now = appearanceAround(*m_widget);
            if (now != m_applied) {
                m_applied = now;
                m_restyle();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_widget;
    std::function<void()> m_restyle;
    Appearance m_applied = Appearance::light;
};
} // namespace

void follow(QWidget& widget, std::function<void()> restyle)
{
    new ThemedFollower(widget, QStringLiteral("themedFollower"), std::move(restyle));
}

namespace
{
// A setter's follower: the widget's one follower for that setter, so setting a new colour replaces the
// previous one instead of adding a second follower that would bring the old colour back at the next turn.
void followAs(QWidget& widget, const QString& setter, std::function<void()> restyle)
{
    const QString name = QStringLiteral("themedFollower.") + setter;
    if (auto* existing = widget.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) {
        static_cast<ThemedFollower*>(existing)->replace(std::move(restyle));
        return;
    }
    new ThemedFollower(widget, name, std::move(restyle));
}
} // namespace

Appearance appearanceAround(const QWidget& widget)
{
    // The roles of editable fields: the setters below set only the window roles, and the window's palette
    // gives these to every widget in it.
    const QPalette& palette = widget.palette();
    const int background = palette.color(QPalette::Active, QPalette::Base).lightness();
    const int text = palette.color(QPalette::Active, QPalette::Text).lightness();
    return background < text ? Appearance::dark : Appearance::light;
}

void setTextColour(QLabel& label, const ThemeColor& colour)
{
    followAs(label, QStringLiteral("textColour"), [&label, colour] {
        QPalette palette; // this one role only: the others keep following the window
        palette.setColor(QPalette::WindowText, colour.resolved(appearanceAround(label)));
        label.setPalette(palette);
    });
}

QLabel* plainLabel(const QString& text, const ThemeColor& colour, qreal scale, QFont::Weight weight)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setWeight(weight);
    label->setFont(font);
    setTextColour(*label, colour);
    return label;
}

void setSymbol(QLabel& label, const QString& name, const ThemeColor& colour, int size)
{
    followAs(label, QStringLiteral("symbol"), [&label, name, colour, size] {
        label.setPixmap(symbols::icon(name, colour.resolved(appearanceAround(label)), size).pixmap(size, size));
    });
}

void setBackground(QWidget& widget, const ThemeColor& colour)
{
    widget.setAutoFillBackground(true);
    followAs(widget, QStringLiteral("background"), [&widget, colour] {
        QPalette palette;
        palette.setColor(QPalette::Window, colour.resolved(appearanceAround(widget)));
        widget.setPalette(palette);
    });
}
} // namespace themed
