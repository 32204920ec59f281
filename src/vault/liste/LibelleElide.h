#pragma once

#include <QLabel>

// A one-line label of plain text that, when its room is short, shows the text cut with an ellipsis (at the
// end or in the middle) while asking the layout for the whole text's width.
class LibelleElide : public QLabel
{
    Q_OBJECT

public:
    LibelleElide(QString texte, Qt::TextElideMode mode, QWidget* parent = nullptr);

    /// The whole text, whatever is shown.
    const QString& texteEntier() const
    {
        return m_texte;
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void couper();

    QString m_texte;
    Qt::TextElideMode m_mode;
};
