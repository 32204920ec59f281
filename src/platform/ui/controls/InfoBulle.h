#pragma once

#include <QAbstractButton>
#include <QPointer>

class InfoBullePopover;

// The small "info" button of a header: its tooltip is the explanation, and a click shows the explanation
// (under its heading, when there is one) in a popover below the button; the next click, or a click
// elsewhere, closes it. Nothing is kept: a new button starts closed.
class InfoBulle : public QAbstractButton
{
    Q_OBJECT

public:
    InfoBulle(QString texte, QString titre, QWidget* parent = nullptr);
    ~InfoBulle() override;

    const QString& texte() const
    {
        return m_texte;
    }
    const QString& titre() const
    {
        return m_titre;
    }
    /// Another explanation and heading (a header that changes language keeps its button); a popover shown
    /// takes them the next time it opens.
    void setTextes(const QString& texte, const QString& titre);
    /// Whether the popover is shown.
    bool montre() const
    {
        return m_montre;
    }
    /// The popover while it is shown, else null.
    InfoBullePopover* popover() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void montreChanged(bool montre);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void basculer();
    void setMontre(bool montre);

    QString m_texte;
    QString m_titre;
    bool m_montre = false;
    QPointer<InfoBullePopover> m_popover;
};
