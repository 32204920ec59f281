#pragma once

#include "mailbox/MessageMail.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

class AppBadge;
class Credential;

// The newest inbox headers of every mailbox of the vault, in memory only, with the error each mailbox's last
// refresh left. Every map is keyed by the mailbox address: the entry's user name exactly as typed. Main
// thread only; changed() fires whenever a cache changes.
class MailboxStore : public QObject
{
    Q_OBJECT

public:
    /// Shows the unread total on `badge`, which must outlive the store.
    explicit MailboxStore(AppBadge& badge, QObject* parent = nullptr);

    /// The app's one store, showing its total on AppBadge::shared().
    static MailboxStore& shared();

    const QMap<QString, QList<MessageMail>>& messages() const
    {
        return m_messages;
    }
    /// Per address, the text of the last failure.
    const QMap<QString, QString>& erreurs() const
    {
        return m_erreurs;
    }
    /// Per address, the lowest sequence number held; 0 after reading an empty inbox.
    const QMap<QString, qint64>& plusAncien() const
    {
        return m_plusAncien;
    }
    /// When the address was last read successfully; the refresh throttle reads it.
    std::optional<QDateTime> lueLe(const QString& adresse) const;

    /// The cached messages of the address not yet read; 0 when nothing is cached.
    qint64 nonLus(const QString& adresse) const;
    /// The cached messages not yet read, over every address.
    qint64 totalNonLus() const;

    /// Drops the address from every cache, then shows the new unread total on the badge (cleared below 1).
    void oublier(const QString& adresse);

    /// Refreshes in the background the mailboxes of the entries whose user name holds "@"; returns at once.
    void rafraichirEnFond(const QList<Credential*>& entrees);

    /// A successful read of the address: its headers, newest first, and the lowest sequence number held.
    /// Clears its error.
    void enregistrerLecture(const QString& adresse,
                            const QList<MessageMail>& messages,
                            qint64 plusAncien,
                            const QDateTime& quand);
    /// A failed read of the address.
    void enregistrerErreur(const QString& adresse, const QString& erreur);

Q_SIGNALS:
    void changed();

private:
    AppBadge& m_badge;
    QMap<QString, QList<MessageMail>> m_messages;
    QMap<QString, QString> m_erreurs;
    QMap<QString, qint64> m_plusAncien;
    QMap<QString, QDateTime> m_lueLe;
};
