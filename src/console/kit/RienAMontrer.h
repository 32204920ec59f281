#pragma once

#include <QWidget>

class QLabel;

// The block a list shows when it has nothing to show: a large symbol over a short text, centred.
class RienAMontrer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 10;
    static constexpr int symbolSize = 34;
    static constexpr int verticalMargin = 26;
    static constexpr qreal symbolOpacity = 0.7;

    /// `icone` is a symbol name; `texte` wraps on centred lines across the whole width.
    RienAMontrer(const QString& icone, const QString& texte, QWidget* parent = nullptr);

    QLabel* texte() const
    {
        return m_texte;
    }

private:
    QLabel* m_texte;
};
