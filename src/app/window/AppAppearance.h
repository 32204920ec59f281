#pragma once

#include "model/AppSettings.h"
#include "platform/ui/theme/Appearance.h"

#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>

#include <optional>

class DesktopColorScheme;
class QWidget;

// The appearance of the app's windows: the one chosen in the settings ("clair", "sombre"), or with "auto"
// the desktop's preferred colour scheme when the desktop states one, else the desktop's own palette; always
// with the app's accent. The application palette and every followed window change together, so menus,
// tooltips and popovers match the windows.
class AppAppearance : public QObject
{
    Q_OBJECT

public:
    /// `desktop` may be null (no desktop preference is known). The desktop's palette is the application
    /// palette as it is now.
    AppAppearance(AppSettings& settings, DesktopColorScheme* desktop, QObject* parent = nullptr);

    /// The appearance forced by a settings choice, else by the desktop's preference; nothing keeps the
    /// desktop's palette as it is.
    static std::optional<Appearance> resolve(std::optional<AppSettings::ColorScheme> schema,
                                             std::optional<Appearance> desktop);

    std::optional<Appearance> appearance() const;
    /// The palette every window takes now.
    QPalette palette() const;

    /// Gives `window` the palette now and at every change, as long as it lives.
    void follow(QWidget& window);

Q_SIGNALS:
    /// The resolved appearance changed.
    void changed();

private:
    void apply();

    AppSettings& m_settings;
    QPointer<DesktopColorScheme> m_desktop;
    QPalette m_desktopPalette;
    std::optional<Appearance> m_applied;
    QList<QPointer<QWidget>> m_windows;
};
