#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

// A titled notes editor: plain text on a rounded field, with a hint shown while the text is empty. It keeps
// no text of its own: every change goes to the caller through texteModifie, which decides what to do.
class BlocNotes : public QWidget
{
    Q_OBJECT

public:
    BlocNotes(const QString& titre,
              const QString& invite,
              const QString& texte,
              qreal hauteur,
              QWidget* parent = nullptr);

    /// Shows `texte` (the record changed elsewhere) without reporting it as an edit.
    void setTexte(const QString& texte);
    QString texte() const;

    QPlainTextEdit* editeur() const
    {
        return m_editeur;
    }
    QLabel* invite() const
    {
        return m_invite;
    }

Q_SIGNALS:
    /// The user changed the text.
    void texteModifie(const QString& texte);

private:
    void montrerInvite();

    QPlainTextEdit* m_editeur;
    QLabel* m_invite;
    bool m_chargement = false;
};
