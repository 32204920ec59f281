/*
 * Works out the appearance of the app's windows and keeps it applied. The settings' colour scheme
 * wins; without one, the desktop's preference is used. The result becomes a palette built from the
 * desktop palette captured at construction and the sky theme. The constructor applies it once and
 * subscribes to setting and desktop changes. Each change goes through apply(), which repaints the
 * application and every live followed window, and emits changed() only when the resolved
 * appearance itself moved.
 */
#include "app/window/AppAppearance.h"

#include "platform/ui/theme/DesktopColorScheme.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/WindowAppearance.h"

#include <QApplication>
#include <QWidget>

AppAppearance::AppAppearance(AppSettings& settings, DesktopColorScheme* desktop, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_desktop(desktop)
    , m_desktopPalette(QApplication::palette())
{
    // Only the appearance choice matters here; every other setting change is ignored.
    connect(&m_settings, &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::apparenceChoix) {
            apply();
        }
    });
    if (m_desktop) {
        connect(m_desktop, &DesktopColorScheme::preferenceChanged, this, &AppAppearance::apply);
    }
    // Seeded so the first apply() emits changed() only on a real change of appearance.
    m_applied = appearance();
    // Runs after m_desktopPalette was copied from the application palette. Otherwise later
    // palettes would be built from the app's own palette instead of the desktop's.
    QApplication::setPalette(palette());
}

std::optional<Appearance> AppAppearance::resolve(std::optional<AppSettings::ColorScheme> schema,
                                                 std::optional<Appearance> desktop)
{
    // Any stored scheme other than dark maps to light. For example, schema dark gives dark,
    // whatever the desktop says. Schema absent with desktop light gives light. Both absent give
    // nothing.
    if (schema) {
        return *schema == AppSettings::ColorScheme::dark ? Appearance::dark : Appearance::light;
    }
    return desktop;
}

std::optional<Appearance> AppAppearance::appearance() const
{
    return resolve(m_settings.schema(), m_desktop ? m_desktop->preference() : std::nullopt);
}

QPalette AppAppearance::palette() const
{
    return windowappearance::palette(appearance(), m_desktopPalette, Theme::sky());
}

void AppAppearance::follow(QWidget& window)
{
    m_windows.append(&window);
    window.setPalette(palette());
}

void AppAppearance::apply()
{
    const QPalette current = palette();
    QApplication::setPalette(current);
    // QPointer turns null when its widget is deleted, so closed windows are dropped before being
    // dereferenced.
    m_windows.removeIf([](const QPointer<QWidget>& window) { return window.isNull(); });
    for (const QPointer<QWidget>& window : std::as_const(m_windows)) {
        window->setPalette(current);
    }
    // Compares the resolved appearance, not the palette. A desktop change while a scheme is forced
    // still repaints but emits nothing.
    if (appearance() != m_applied) {
        m_applied = appearance();
        Q_EMIT changed();
    }
}
