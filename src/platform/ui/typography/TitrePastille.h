#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QWidget>

// The title pill of a page header: a symbol in its colour and the title, on a panel-coloured capsule with a
// hairline border.
class TitrePastille : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 9;
    static constexpr int horizontalPadding = 21;
    static constexpr int verticalPadding = 8;

    TitrePastille(QString texte, QString icone, ThemeColor couleur, QWidget* parent = nullptr);

    const QString& texte() const
    {
        return m_texte;
    }
    const QString& icone() const
    {
        return m_icone;
    }
    const ThemeColor& couleur() const
    {
        return m_couleur;
    }
    /// Shows another title (a page that changes language keeps its header).
    void setTexte(const QString& texte);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_texte;
    QString m_icone;
    ThemeColor m_couleur;
};
