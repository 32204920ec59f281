#pragma once

#include "platform/ui/theme/Appearance.h"
#include "vault/liste/CredentialRowContent.h"

#include <QRectF>
#include <QWidget>

class QPainter;

// The one-line picture of a vault entry: its symbol on a faint tile of its kind's tint, its label and
// subtitle, and at most one badge at the trailing edge, whose tooltip lists what it counts. Drawn in one pass
// (the vault list shows entries by the hundred). It has no action of its own: a click anywhere on it goes to
// the enclosing list row.
class CredentialRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 12;
    static constexpr int tileSize = 32;
    static constexpr int tileRadius = 8;
    static constexpr qreal tileOpacity = 0.14;
    static constexpr int lineSpacing = 2;
    static constexpr int badgeHorizontalInset = 8;
    static constexpr int badgeVerticalInset = 3;
    static constexpr qreal badgeOpacity = 0.14;

    /// Where the parts of a row fall in `rect`.
    struct Parts
    {
        QRectF tile;
        QRectF label;
        QRectF sousTitre; // empty without a subtitle
        QRectF badge;     // empty without a badge
    };
    static Parts partsOf(const CredentialRowContent& content, const QRect& rect);
    static void paint(QPainter& painter, const QRect& rect, const CredentialRowContent& content, Appearance appearance);
    /// The row's natural height.
    static int rowHeight();

    explicit CredentialRow(CredentialRowContent content, QWidget* parent = nullptr);

    const CredentialRowContent& content() const
    {
        return m_content;
    }
    void setContent(CredentialRowContent content);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    CredentialRowContent m_content;
};
