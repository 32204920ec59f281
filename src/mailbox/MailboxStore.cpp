#include "mailbox/MailboxStore.h"

#include "model/Credential.h"
#include "platform/ui/AppBadge.h"

#include <algorithm>

MailboxStore::MailboxStore(AppBadge& badge, QObject* parent)
    : QObject(parent)
    , m_badge(badge)
{ }

MailboxStore& MailboxStore::shared()
{
    static MailboxStore* store = new MailboxStore(AppBadge::shared()); // lives as long as the app
    return *store;
}

std::optional<QDateTime> MailboxStore::lueLe(const QString& adresse) const
{
    const auto found = m_lueLe.constFind(adresse);
    if (found == m_lueLe.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

qint64 MailboxStore::nonLus(const QString& adresse) const
{
    const QList<MessageMail> messages = m_messages.value(adresse);
    return std::count_if(messages.cbegin(), messages.cend(), [](const MessageMail& m) { return !m.lu; });
}

qint64 MailboxStore::totalNonLus() const
{
    qint64 total = 0;
    for (auto it = m_messages.cbegin(); it != m_messages.cend(); ++it) {
        total += nonLus(it.key());
    }
    return total;
}

void MailboxStore::oublier(const QString& adresse)
{
    const bool removed =
        m_messages.remove(adresse) + m_erreurs.remove(adresse) + m_plusAncien.remove(adresse) + m_lueLe.remove(adresse);
    const qint64 total = totalNonLus();
    if (total >= 1) {
        m_badge.setCount(total);
    } else {
        m_badge.clear();
    }
    if (removed) {
        Q_EMIT changed();
    }
}

void MailboxStore::rafraichirEnFond(const QList<Credential*>& entrees)
{
    QList<Credential*> boites;
    for (Credential* entree : entrees) {
        if (entree->username.contains(QLatin1Char('@'))) {
            boites.append(entree);
        }
    }
    // The mail client fills this in: it reads these mailboxes one after another on the main thread and
    // records each outcome with enregistrerLecture or enregistrerErreur.
    Q_UNUSED(boites)
}

void MailboxStore::enregistrerLecture(const QString& adresse,
                                      const QList<MessageMail>& messages,
                                      qint64 plusAncien,
                                      const QDateTime& quand)
{
    m_messages.insert(adresse, messages);
    m_plusAncien.insert(adresse, plusAncien);
    m_lueLe.insert(adresse, quand);
    m_erreurs.remove(adresse);
    Q_EMIT changed();
}

void MailboxStore::enregistrerErreur(const QString& adresse, const QString& erreur)
{
    m_erreurs.insert(adresse, erreur);
    Q_EMIT changed();
}
