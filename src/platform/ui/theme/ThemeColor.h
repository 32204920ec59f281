#pragma once

#include "platform/ui/theme/Appearance.h"

#include <QColor>
#include <QString>

class QPalette;
class QWidget;

/// A colour given as two six-digit hexadecimal texts, one for the dark appearance and one for the light
/// one, resolved each time it is painted. A fixed colour has the same text twice.
class ThemeColor
{
public:
    ThemeColor(QString dark, QString light)
        : m_dark(std::move(dark))
        , m_light(std::move(light))
    { }

    /// The same colour under both appearances.
    static ThemeColor fixed(const QString& hex)
    {
        return ThemeColor(hex, hex);
    }

    const QString& dark() const
    {
        return m_dark;
    }
    const QString& light() const
    {
        return m_light;
    }

    /// The colour under `appearance`, read from its hex text by colorFromHex (nothing is cached).
    QColor resolved(Appearance appearance) const;
    /// The colour where `widget` paints (see appearanceOf).
    QColor resolved(const QWidget* widget) const;
    QColor resolved(const QPalette& palette) const;

    bool operator==(const ThemeColor&) const = default;

private:
    QString m_dark;
    QString m_light;
};
