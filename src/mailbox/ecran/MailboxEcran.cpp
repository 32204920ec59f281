/*
 * Keeps the mailbox screen's state and works out what the widgets draw. Each query recomputes from
 * the live entry list, the scope and the store, and message texts are its only cache. A move sets
 * m_actionEnCours and emits changed() before a detached coroutine walks the batches grouped by
 * address. That coroutine clears the selection and the flag when it ends. Refresh and load-more
 * coroutines visit the mailboxes in scope one after another, and each await is followed by a
 * QPointer check so a destroyed screen stops there.
 */
#include "mailbox/ecran/MailboxEcran.h"

#include "model/vault/Credential.h"
#include "platform/async/Detach.h"
#include "vault/VaultSession.h"

#include <QPointer>

#include <utility>

MailboxEcran::MailboxEcran(mailboxecran::Portee portee, Environment environment, QObject* parent)
    : QObject(parent)
    , m_portee(std::move(portee))
    , m_environment(std::move(environment))
{
    // Forwarding the store's signal sends every store update through the same changed() that the
    // screen's own state emits.
    connect(&m_environment.store, &MailboxStore::changed, this, &MailboxEcran::changed);
}

QList<Credential*> MailboxEcran::concernees() const
{
    // Rebuilt from the live query on each call, so vault entries that are added or removed show up
    // at once.
    return mailboxecran::concernees(m_environment.fiches(), m_portee);
}

QString MailboxEcran::titre() const
{
    return mailboxecran::titre(m_portee);
}

QList<MessageMail> MailboxEcran::messages() const
{
    return mailboxecran::messages(concernees(), m_environment.store.messages());
}

std::optional<MessageMail> MailboxEcran::selectionne() const
{
    return mailboxecran::selectionne(messages(), m_selection);
}

QMap<QString, QList<MessageMail>> MailboxEcran::lotsParAdresse() const
{
    return mailboxecran::lotsParAdresse(messages(), m_selection);
}

Credential* MailboxEcran::credential(const MessageMail& message) const
{
    return mailboxecran::credentialPour(concernees(), message);
}

mailboxecran::MailboxContent MailboxEcran::content(Language language) const
{
    const MailboxStore& store = m_environment.store;
    // The store's four lists are passed as addresses, which are only used for the length of this
    // call.
    return mailboxecran::mailboxContent(concernees(),
                                        m_portee,
                                        {&store.messages(), &store.erreurs(), &store.enCours(), &store.plusAncien()},
                                        m_selection,
                                        m_actionEnCours,
                                        language);
}

mailboxecran::PanneauContent MailboxEcran::panneau(Language language) const
{
    // Reply is enabled only when a message is selected and an entry in scope owns it. The && keeps
    // credential() from being called on an empty optional.
    const std::optional<MessageMail> message = selectionne();
    return mailboxecran::panneauContent(message,
                                        m_corpsCache,
                                        m_chargementCorps,
                                        message && credential(*message) != nullptr,
                                        language);
}

void MailboxEcran::setSelection(QSet<QString> selection)
{
    // A selection equal to the current one emits nothing, so the view does not redraw.
    if (selection == m_selection) {
        return;
    }
    m_selection = std::move(selection);
    Q_EMIT changed();
}

void MailboxEcran::effacerErreurAction()
{
    // Emits only when there was an error to clear, so a second call stays silent.
    if (m_erreurAction) {
        m_erreurAction.reset();
        Q_EMIT changed();
    }
}

void MailboxEcran::indesirablePour(const QString& id)
{
    // While a move runs nothing changes, not even the selection.
    if (m_actionEnCours) {
        return;
    }
    // A row that is already selected keeps the whole selection as the target, and an outside row
    // replaces it. Example: with {a, b} selected, Junk on b moves a and b, while Junk on c moves c
    // alone.
    if (!m_selection.contains(id)) {
        setSelection({id});
    }
    agir(ActionCourrier::indesirable);
}

bool MailboxEcran::suppressionPour(const QString& id)
{
    if (m_actionEnCours) {
        return false;
    }
    if (!m_selection.contains(id)) {
        setSelection({id});
    }
    // Only prepares the selection. The caller shows the confirmation and calls agir().
    return true;
}

bool MailboxEcran::agir(ActionCourrier action)
{
    // The batches are computed first: an empty map means none of the selected identities is
    // listed.
    QMap<QString, QList<MessageMail>> lots = lotsParAdresse();
    if (lots.isEmpty() || m_actionEnCours) {
        return false;
    }
    // Raised and announced before the task starts, so the view disables its actions at once.
    // deplacer() lowers the flag.
    m_actionEnCours = true;
    Q_EMIT changed();
    async::detach(deplacer(std::move(lots), action));
    return true;
}

bool MailboxEcran::effacer()
{
    if (m_aEffacer.isEmpty() || m_actionEnCours) {
        return false;
    }
    m_actionEnCours = true;
    Q_EMIT changed();
    // std::exchange hands the pending batches to the move and empties the member in one step, so a
    // second effacer() finds nothing.
    async::detach(deplacer(std::exchange(m_aEffacer, {}), ActionCourrier::effacement));
    return true;
}

void MailboxEcran::garder()
{
    if (!m_aEffacer.isEmpty()) {
        m_aEffacer.clear();
        Q_EMIT changed();
    }
}

QCoro::Task<> MailboxEcran::deplacer(QMap<QString, QList<MessageMail>> lots, ActionCourrier action)
{
    // Checked after every await, and members are touched only after that check.
    const QPointer<MailboxEcran> self(this);
    const QList<Credential*> dansLaPortee = concernees();
    for (auto lot = lots.cbegin(); lot != lots.cend(); ++lot) {
        Credential* fiche = nullptr;
        // Batches are keyed by user name. A batch whose entry has left the scope in the meantime
        // is skipped without an error.
        for (Credential* candidate : dansLaPortee) {
            if (candidate->username == lot.key()) {
                fiche = candidate;
                break;
            }
        }
        if (!fiche) {
            continue;
        }
        // One batch at a time, in the map's key order.
        const ResultatMail<Traitement> fait = co_await m_environment.store.traiter(*fiche, lot.value(), action);
        if (!self) {
            co_return;
        }
        // Each failure overwrites the previous message, and later batches still run. If two
        // addresses fail, only the second one's text remains.
        if (!fait) {
            m_erreurAction = lot.key() + QStringLiteral(" — ") + localizedDescription(fait.erreur());
        } else if (fait.value() == Traitement::sansCorbeille) {
            m_aEffacer.insert(lot.key(), lot.value());
        }
        // Whatever the treatment did, the mailbox was read again: the texts kept for it go with the old list.
        const QString prefixe = lot.key() + u'#';
        m_corpsCache.removeIf([&prefixe](const auto& entree) { return entree.key().startsWith(prefixe); });
        m_lecturesEchouees.removeIf([&prefixe](const QString& id) { return id.startsWith(prefixe); });
    }
    // Cleared once after all batches, whatever their outcome, and then a single changed() reports
    // everything.
    m_selection.clear();
    m_actionEnCours = false;
    Q_EMIT changed();
}

QCoro::Task<> MailboxEcran::rafraichir(bool force)
{
    const QPointer<MailboxEcran> self(this);
    const QList<Credential*> fiches = concernees();
    for (Credential* fiche : fiches) {
        co_await m_environment.store.rafraichir(*fiche, force);
        if (!self) {
            co_return;
        }
    }
}

QCoro::Task<> MailboxEcran::rafraichirAffichage()
{
    const QPointer<MailboxEcran> self(this);
    // Each call takes a new generation. An older walk sees the mismatch after its current mailbox
    // and ends. Example: call A takes 1 and call B takes 2; when A's await returns, 2 != 1, so A
    // stops.
    const quint64 generation = ++m_affichage;
    const QList<Credential*> fiches = concernees();
    for (Credential* fiche : fiches) {
        co_await m_environment.store.rafraichir(*fiche, false);
        if (!self || m_affichage != generation) {
            co_return;
        }
    }
}

void MailboxEcran::arreterAffichage()
{
    ++m_affichage;
}

QCoro::Task<> MailboxEcran::chargerPlus()
{
    const QPointer<MailboxEcran> self(this);
    const QList<Credential*> fiches = concernees();
    for (Credential* fiche : fiches) {
        co_await m_environment.store.chargerPlus(*fiche);
        if (!self) {
            co_return;
        }
    }
}

QCoro::Task<> MailboxEcran::lireCorps(MessageMail message)
{
    const QString id = message.id();
    // A cached text, even a failure's description, is not read again. Only a move on its mailbox
    // removes it.
    if (m_corpsCache.contains(id)) {
        co_return;
    }
    Credential* fiche = credential(message);
    if (!fiche) {
        co_return;
    }
    const QPointer<MailboxEcran> self(this);
    // Set and announced before the await so the pane shows its loading row during the read.
    m_chargementCorps = true;
    Q_EMIT changed();
    const MailboxStore::Corps corps = co_await m_environment.store.corps(*fiche, message);
    if (!self) {
        co_return;
    }
    // Cached even after a failure, so the read is not retried. m_lecturesEchouees marks it so that
    // citation() ignores the text.
    m_corpsCache.insert(id, corps.texte);
    if (corps.echec) {
        m_lecturesEchouees.insert(id);
    }
    m_chargementCorps = false;
    Q_EMIT changed();
}

QString MailboxEcran::citation(const MessageMail& message) const
{
    const QString id = message.id();
    // A failed read holds a description rather than the message, so the reply quotes nothing.
    return m_lecturesEchouees.contains(id) ? QString() : m_corpsCache.value(id);
}
