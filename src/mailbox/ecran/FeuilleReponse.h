#pragma once

#include "mailbox/MessageMail.h"

#include <QDialog>
#include <qcoro/qcorotask.h>

class Credential;
class MailboxStore;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The reply to one message: its sender's address, "Re: " and its subject, and the first lines of its text
// quoted, all editable; Send hands them to the store, which sends them from the answering mailbox. A failed
// send leaves the sheet open with every field as typed and the failure under the text.
class FeuilleReponse : public QDialog
{
    Q_OBJECT

public:
    static constexpr int quotedLines = 12;

    /// `credential` (the answering mailbox) and `store` must outlive the sheet. `citation` is the text read
    /// for the message, empty when it was not read.
    FeuilleReponse(Credential& credential,
                   MessageMail original,
                   QString citation,
                   MailboxStore& store,
                   QWidget* parent = nullptr);

    /// The subject of a reply: kept when it starts with "Re:", else "Re: " in front.
    static QString sujetReponse(const QString& sujet);
    /// The text a reply starts with: two line breaks, then the first non-empty lines of `citation` quoted.
    static QString texteReponse(const QString& citation);

    QString destinataire() const;
    QString sujet() const;
    QString texte() const;
    const QString& erreur() const
    {
        return m_erreur;
    }
    bool envoi() const
    {
        return m_envoi;
    }
    bool envoyable() const;

    /// Sends what the fields hold now; the sheet closes on success.
    QCoro::Task<> envoyer();

private:
    void prefill();
    void actualiser();

    Credential& m_credential;
    MessageMail m_original;
    QString m_citation;
    MailboxStore& m_store;
    QLineEdit* m_destinataire;
    QLineEdit* m_sujet;
    QPlainTextEdit* m_texte;
    QLabel* m_erreurLigne;
    QPushButton* m_annuler;
    QPushButton* m_envoyer;
    QProgressBar* m_progression;
    QString m_erreur;
    bool m_envoi = false;
};
