#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QWidget>

class InfoBulle;
class TitrePastille;

// A page with its header: the title pill (and the info button when the page has an explanation) centred in
// a band above the content, which starts a few pixels below it.
class TitreDePage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 7;      // between the pill and the info button
    static constexpr int bandPadding = 4;  // above and below the pill
    static constexpr int contentInset = 8; // between the band and the content

    /// Takes `content` (may be null) below the header.
    TitreDePage(QWidget* content,
                const QString& texte,
                const QString& icone,
                const ThemeColor& couleur,
                const QString& info,
                QWidget* parent = nullptr);

    TitrePastille* pastille() const
    {
        return m_pastille;
    }
    /// The info button; null when the page has no explanation.
    InfoBulle* infoBulle() const
    {
        return m_infoBulle;
    }
    QWidget* content() const
    {
        return m_content;
    }

private:
    TitrePastille* m_pastille;
    InfoBulle* m_infoBulle = nullptr;
    QWidget* m_content;
};

/// The page header put on `content`: a new TitreDePage holding it.
TitreDePage* titrePage(QWidget* content,
                       const QString& texte,
                       const QString& icone,
                       const ThemeColor& couleur,
                       const QString& info,
                       QWidget* parent = nullptr);
