#pragma once

#include <QWidget>

// A card: its content padded on a panel-coloured rounded rectangle with a hairline border inside the edge.
// Colours are resolved when painting, so the card follows the window's appearance.
class CardBackground : public QWidget
{
    Q_OBJECT

public:
    static constexpr int padding = 14;
    static constexpr int radius = 12;

    /// Takes `content` (may be null, then set later) as its only child.
    explicit CardBackground(QWidget* content = nullptr, QWidget* parent = nullptr);

    /// Replaces the content; the previous one is deleted.
    void setContent(QWidget* content);
    QWidget* content() const
    {
        return m_content;
    }

    /// The corner radius of the rounded rectangle, `radius` unless a card sets its own.
    void setRadius(int radius);
    int cornerRadius() const
    {
        return m_radius;
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content = nullptr;
    int m_radius = radius;
};
