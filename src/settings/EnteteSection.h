#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QAbstractButton>

class QLabel;

// The chevron of a section header: pointing down while the section is open, turned a quarter to point
// right while it is closed.
class ChevronSection : public QWidget
{
    Q_OBJECT

public:
    explicit ChevronSection(QWidget* parent = nullptr);

    bool ouvert() const
    {
        return m_ouvert;
    }
    void setOuvert(bool ouvert);
    /// The angle the symbol is drawn at, in degrees: 0 open, -90 closed.
    qreal angle() const
    {
        return m_ouvert ? 0.0 : -90.0;
    }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_ouvert = true;
};

// The clickable part of a section header: the section's symbol in its tint, its title and the chevron. The
// whole area is one button.
class EnteteSection : public QAbstractButton
{
    Q_OBJECT

public:
    EnteteSection(const QString& icone, const ThemeColor& teinte, QWidget* parent = nullptr);

    void setTitre(const QString& titre);
    QString titre() const;
    void setOuvert(bool ouvert);
    ChevronSection* chevron() const
    {
        return m_chevron;
    }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_titre;
    ChevronSection* m_chevron;
};
