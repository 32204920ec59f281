#pragma once

#include <QPlainTextEdit>

// A multi-line text field that grows with its text from a least to a most number of lines, then scrolls.
// Typed as it is: no completion, no correction, no capital put in by the input method.
class ChampExtensible : public QPlainTextEdit
{
    Q_OBJECT

public:
    ChampExtensible(int lignesMin, int lignesMax, QWidget* parent = nullptr);

    /// The height of `lignes` lines of text, frame and margins included.
    int hauteurPour(int lignes) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ajusterHauteur();

    int m_lignesMin;
    int m_lignesMax;
};
