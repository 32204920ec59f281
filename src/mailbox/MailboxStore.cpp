/*
 * Keeps per-address caches of inbox headers, error texts, last read times, the lowest sequence
 * number fetched and the UIDVALIDITY, and fills them from short IMAP sessions. Each operation
 * opens its own session, connects, logs in and selects INBOX before it acts, and then closes the
 * session. lire replaces an address's list with the newest window, chargerPlus adds older windows,
 * corps fetches a body and marks it read, traiter deletes or moves messages and then rereads the
 * list, and repondre sends through SMTP. m_enCours allows one list read per address at a time, and
 * m_oublis lets a read that finishes after oublier throw its results away. Cache changes emit
 * changed and update the badge with the unread total, and failures are appended to a diagnostic
 * file.
 */
#include "mailbox/MailboxStore.h"

#include "hosting/GestionEmails.h"
#include "mailbox/IMAPClient.h"
#include "mailbox/SMTPClient.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "platform/async/AppClock.h"
#include "platform/async/Detach.h"
#include "platform/async/EventLoopTurn.h"
#include "platform/files/Files.h"
#include "platform/net/Endpoints.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/AppBadge.h"
#include "vault/Vault.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <memory>

namespace
{
const QString s_boiteHoteInconnu = QStringLiteral("hôte IMAP inconnu");

QString boiteMotDePasseAbsent()
{
    return pick(AppSettings::shared().language(),
                QStringLiteral("mot de passe absent du coffre"),
                QStringLiteral("password missing from the vault"),
                QStringLiteral("contraseña ausente de la caja fuerte"),
                QStringLiteral("Passwort fehlt im Tresor"));
}

QString boitePasDeIndesirables()
{
    return pick(AppSettings::shared().language(),
                QStringLiteral("Cette boîte n'a pas de dossier « Indésirables »."),
                QStringLiteral("This mailbox has no Junk folder."),
                QStringLiteral("Este buzón no tiene carpeta de no deseados."),
                QStringLiteral("Dieses Postfach hat keinen Spam-Ordner."));
}

// The folder names tried, in order, when no folder carries the special-use attribute.
QStringList boiteReplisCorbeille()
{
    return {QStringLiteral("Trash"),
            QStringLiteral("INBOX.Trash"),
            QStringLiteral("Corbeille"),
            QStringLiteral("Deleted Messages")};
}

QStringList boiteReplisIndesirables()
{
    return {QStringLiteral("Junk"), QStringLiteral("INBOX.Junk"), QStringLiteral("Spam"), QStringLiteral("INBOX.spam")};
}

// A text as a quoted literal on one line: backslashes, quotes and line breaks escaped.
QString boiteCitation(QString texte)
{
    // Backslashes are escaped first so the backslashes added by the later replacements are not
    // doubled: with the quote step run first, a " would become \\\" instead of \".
    texte.replace(u'\\', QLatin1String("\\\\"));
    texte.replace(u'"', QLatin1String("\\\""));
    texte.replace(u'\r', QLatin1String("\\r"));
    texte.replace(u'\n', QLatin1String("\\n"));
    return u'"' + texte + u'"';
}

// connexionImpossible, and any value outside the listed cases, falls out of the switch to the
// final return.
QString boiteNomDuCas(ErreurConnexionMail::Cas cas)
{
    using Cas = ErreurConnexionMail::Cas;
    switch (cas) {
    case Cas::connexionPerdue:
        return QStringLiteral("connexionPerdue");
    case Cas::tropLong:
        return QStringLiteral("tropLong");
    case Cas::delaiDepasse:
        return QStringLiteral("delaiDepasse");
    case Cas::certificatRefuse:
        return QStringLiteral("certificatRefuse");
    case Cas::connexionImpossible:
        break;
    }
    return QStringLiteral("connexionImpossible");
}

// The mailboxes read one after another, each once its turn comes.
QCoro::Task<> boitesPasseEnFond(QPointer<MailboxStore> store, QList<Credential*> boites)
{
    // The pass starts once its caller's step is over (the watcher reads the errors of earlier passes).
    co_await async::yieldToEventLoop();
    // Each read is awaited before the next starts, so a pass holds at most one session at a time;
    // force false skips mailboxes read within delaiRelecture.
    for (Credential* entree : boites) {
        // An entry deleted since the pass began is not read back into the caches.
        if (!store || entree->isDeleted()) {
            continue;
        }
        // The store is checked again before each mailbox because it may be destroyed while an
        // earlier read is awaited.
        co_await store->rafraichir(*entree, false);
    }
}

// A body read's or a treatment's session is closed by a task of its own, which its caller does not await.
// Closing never waits, so the task ends at once: nothing is left pending when the app quits.
QCoro::Task<> boiteFermerPlusTard(std::unique_ptr<IMAPClient> session)
{
    session->fermer();
    co_return;
}

QCoro::Task<> boiteFermerEnvoiPlusTard(std::unique_ptr<SMTPClient> client)
{
    client->fermer();
    co_return;
}
} // namespace

MailboxStore::MailboxStore(AppBadge& badge, QObject* parent)
    : MailboxStore(badge, Environment{}, parent)
{ }

// Without an injected clock the app clock is used; an empty maintenant falls back to the system
// time in maintenant().
MailboxStore::MailboxStore(AppBadge& badge, Environment environment, QObject* parent)
    : QObject(parent)
    , m_badge(badge)
    , m_clock(environment.clock ? *environment.clock : async::appClock())
    , m_maintenant(std::move(environment.maintenant))
{ }

MailboxStore::~MailboxStore() = default;

MailboxStore& MailboxStore::shared()
{
    static MailboxStore* store = new MailboxStore(AppBadge::shared()); // lives as long as the app
    return *store;
}

quint16 MailboxStore::portIMAP()
{
    // QUrl::port returns 993 when the endpoint's URL names no port.
    return quint16(endpoints::base(Endpoint::imap).port(993));
}

std::optional<Clock::Instant> MailboxStore::lueLe(const QString& adresse) const
{
    const auto found = m_lueLe.constFind(adresse);
    if (found == m_lueLe.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

qint64 MailboxStore::nonLus(const QString& adresse) const
{
    const auto found = m_messages.constFind(adresse);
    if (found == m_messages.constEnd()) {
        return 0;
    }
    // An address never read successfully has no list and counts 0.
    return std::count_if(found->cbegin(), found->cend(), [](const MessageMail& m) { return !m.lu; });
}

qint64 MailboxStore::totalNonLus() const
{
    qint64 total = 0;
    for (auto it = m_messages.cbegin(); it != m_messages.cend(); ++it) {
        total += nonLus(it.key());
    }
    return total;
}

// An entered host wins after trimming; otherwise, for a domain such as example.org, the guess is
// mail.example.org. An empty result makes lire report an unknown host.
QString MailboxStore::hote(const Credential& entree)
{
    const QString saisi = text::trimmingWhiteSpace(entree.hostText);
    if (!saisi.isEmpty()) {
        return saisi;
    }
    const QString domaine = GestionEmails::domaine(entree);
    if (!domaine.isEmpty()) {
        return QStringLiteral("mail.") + domaine;
    }
    return {};
}

MailboxStore::Boite MailboxStore::boiteDe(const Credential& entree) const
{
    // Both are looked up before either is tested.
    return Boite{entree.username, hote(entree), Vault::password(entree)};
}

QDateTime MailboxStore::maintenant() const
{
    // This time stamps each diagnostic line.
    return m_maintenant ? m_maintenant() : QDateTime::currentDateTime();
}

void MailboxStore::consigner(const Boite& boite, const QString& detail)
{
    journal(boite.adresse + QStringLiteral(" [") + boite.hote + QStringLiteral("] : ") + detail, maintenant());
}

QCoro::Task<> MailboxStore::rafraichir(const Credential& entree, bool force)
{
    const QString adresse = entree.username;
    // Entries without @ are not mailboxes: nothing is read or cached for them.
    if (!adresse.contains(u'@')) {
        co_return;
    }
    if (!force) {
        const auto lue = m_lueLe.constFind(adresse);
        // m_lueLe is set in lire only after a successful read, so a mailbox whose last read failed
        // is tried again on every pass.
        if (lue != m_lueLe.constEnd() && m_clock.now() - *lue < delaiRelecture) {
            co_return;
        }
    }
    // A refresh during a read of the same address is dropped, not queued; relire is the caller
    // that waits instead.
    if (m_enCours.contains(adresse)) {
        co_return;
    }
    co_await lire(boiteDe(entree));
}

QCoro::Task<> MailboxStore::lire(Boite boite)
{
    const QString& adresse = boite.adresse;
    if (boite.hote.isEmpty() || boite.motDePasse.isEmpty()) {
        const QString texte = boite.hote.isEmpty() ? s_boiteHoteInconnu : boiteMotDePasseAbsent();
        // The error is stored and announced only when its text changes, but the diagnostic line is
        // written every time.
        if (m_erreurs.value(adresse) != texte || !m_erreurs.contains(adresse)) {
            m_erreurs.insert(adresse, texte);
            Q_EMIT changed();
        }
        consigner(boite, texte);
        co_return;
    }

    // The address is marked before the first await, so rafraichir, chargerPlus and relire see the
    // read as already under way.
    m_enCours.insert(adresse);
    Q_EMIT changed();
    // Compared with the counter after the awaits: oublier bumps it, so a read started before a
    // forget stores nothing.
    const quint64 oublis = m_oublis.value(adresse);
    const QPointer<MailboxStore> self(this);
    auto session = std::make_unique<IMAPClient>(boite.hote, portIMAP(), m_clock);

    std::optional<ErreurMail> echec;
    QList<MessageMail> lus;
    qint64 debut = 0;
    if (ResultatMail<> connexion = co_await session->connecter(); !connexion) {
        echec = connexion.erreur();
    } else if (ResultatMail<> login = co_await session->login(adresse, boite.motDePasse); !login) {
        echec = login.erreur();
    } else if (ResultatMail<qint64> nombre = co_await session->selectionnerINBOX(); !nombre) {
        echec = nombre.erreur();
    } else if (nombre.value() > 0) {
        // The newest fenetre messages: with 120 messages and a window of 50, debut is 71 and
        // 71..120 are read; with 10 messages debut is 1.
        debut = std::max<qint64>(1, nombre.value() - (fenetre - 1));
        ResultatMail<QList<MessageMail>> entetes = co_await session->entetes(debut, nombre.value(), adresse);
        if (entetes) {
            lus = std::move(entetes).value();
        } else {
            echec = entetes.erreur();
        }
    }
    session->fermer();
    // If the store was destroyed during the awaits, none of its members may be touched.
    if (!self) {
        co_return;
    }

    // An address forgotten meanwhile keeps nothing of this read: its entry is gone.
    if (m_oublis.value(adresse) == oublis) {
        if (echec) {
            m_erreurs.insert(adresse, localizedDescription(*echec));
            consigner(boite, formeDiagnostic(*echec));
        } else {
            // A success replaces the whole list and records debut and UIDVALIDITY, which
            // chargerPlus uses to extend it.
            m_messages.insert(adresse, lus);
            m_plusAncien.insert(adresse, debut);
            m_uidValidite.insert(adresse, session->uidValidite());
            m_erreurs.remove(adresse);
            m_lueLe.insert(adresse, m_clock.now());
        }
    }
    // This clean-up runs even for a forgotten address, so it is no longer marked busy.
    // lectureTerminee wakes any relire waiting on it.
    actualiserBadgeDock();
    m_enCours.remove(adresse);
    Q_EMIT changed();
    Q_EMIT lectureTerminee(adresse);
}

void MailboxStore::rafraichirEnFond(const QList<Credential*>& entrees)
{
    QList<Credential*> boites;
    for (Credential* entree : entrees) {
        if (entree->username.contains(u'@')) {
            boites.append(entree);
        }
    }
    if (boites.isEmpty()) {
        return;
    }
    // The pass runs on its own; the QPointer ends it early if the store is destroyed.
    async::detach(boitesPasseEnFond(QPointer<MailboxStore>(this), std::move(boites)));
}

QCoro::Task<> MailboxStore::chargerPlus(const Credential& entree)
{
    const QString adresse = entree.username;
    const qint64 p = m_plusAncien.value(adresse, 0);
    // A prior successful read must exist, with older messages left (p above 1), and no read may be
    // under way for the address.
    if (!m_plusAncien.contains(adresse) || p <= 1 || m_enCours.contains(adresse)) {
        co_return;
    }
    const Boite boite = boiteDe(entree);
    if (boite.hote.isEmpty() || boite.motDePasse.isEmpty()) {
        co_return;
    }

    m_enCours.insert(adresse);
    Q_EMIT changed();
    const quint64 oublis = m_oublis.value(adresse);
    const qint64 validite = m_uidValidite.value(adresse);
    const QPointer<MailboxStore> self(this);
    auto session = std::make_unique<IMAPClient>(boite.hote, portIMAP(), m_clock);

    std::optional<ErreurMail> echec;
    QList<MessageMail> lus;
    bool renumerotee = false;
    // The window just below the lowest one held: with p 71 and a window of 50, 21..70 are read;
    // with p 30, 1..29.
    const qint64 debut = std::max<qint64>(1, p - fenetre);
    if (ResultatMail<> connexion = co_await session->connecter(); !connexion) {
        echec = connexion.erreur();
    } else if (ResultatMail<> login = co_await session->login(adresse, boite.motDePasse); !login) {
        echec = login.erreur();
    } else if (ResultatMail<qint64> nombre = co_await session->selectionnerINBOX(); !nombre) {
        echec = nombre.erreur();
    } else if (session->uidValidite() != validite) {
        renumerotee = true; // older headers of a renumbered inbox would mix two numberings: read it anew
    } else if (ResultatMail<QList<MessageMail>> entetes = co_await session->entetes(debut, p - 1, adresse); entetes) {
        lus = std::move(entetes).value();
    } else {
        echec = entetes.erreur();
    }
    session->fermer();
    if (!self) {
        co_return;
    }

    // A failure here sets the error text but writes no diagnostic line.
    if (m_oublis.value(adresse) == oublis && !renumerotee) {
        if (echec) {
            m_erreurs.insert(adresse, localizedDescription(*echec));
        } else {
            // Another client's expunge shifts the numbers down: a header already held may come back.
            QList<MessageMail>& liste = m_messages[adresse];
            // Headers already held are matched by UID and skipped.
            QSet<qint64> tenus;
            for (const MessageMail& message : std::as_const(liste)) {
                tenus.insert(message.uid);
            }
            for (const MessageMail& message : std::as_const(lus)) {
                if (!tenus.contains(message.uid)) {
                    liste.append(message);
                }
            }
            // The lower bound moves down even when every header returned was a duplicate.
            m_plusAncien.insert(adresse, debut);
        }
    }
    m_enCours.remove(adresse);
    Q_EMIT changed();
    Q_EMIT lectureTerminee(adresse);
    // m_enCours is cleared just above, so lire can read the renumbered inbox anew, unless the
    // address was forgotten meanwhile.
    if (renumerotee && m_oublis.value(adresse) == oublis) {
        co_await lire(boite);
    }
}

QCoro::Task<MailboxStore::Corps> MailboxStore::corps(const Credential& entree, MessageMail message)
{
    const Boite boite = boiteDe(entree);
    if (boite.hote.isEmpty() || boite.motDePasse.isEmpty()) {
        // Without host or password, an empty Corps is returned and no connection is tried.
        co_return Corps{};
    }
    const QPointer<MailboxStore> self(this);
    auto session = std::make_unique<IMAPClient>(boite.hote, portIMAP(), m_clock);

    std::optional<ErreurMail> echec;
    QString texte;
    if (ResultatMail<> connexion = co_await session->connecter(); !connexion) {
        echec = connexion.erreur();
    } else if (ResultatMail<> login = co_await session->login(boite.adresse, boite.motDePasse); !login) {
        echec = login.erreur();
    } else if (ResultatMail<qint64> nombre = co_await session->selectionnerINBOX(); !nombre) {
        echec = nombre.erreur();
    } else if (session->uidValidite() != message.uidValidite) {
        echec = ErreurSelection{ErreurSelection::Cas::perimee};
    } else if (ResultatMail<std::optional<QString>> lu = co_await session->corps(message.uid); !lu) {
        echec = lu.erreur();
    } else if (!lu.value()) {
        echec = ErreurSelection{ErreurSelection::Cas::perimee}; // another client removed it
    } else {
        texte = std::move(*lu.value());
        // The body is read whether or not the server takes the flag; the next refresh shows its own.
        const ResultatMail<> marque = co_await session->marquerLu(message.uid);
        Q_UNUSED(marque)
    }
    // Every path closes the session on a task of its own.
    async::detach(boiteFermerPlusTard(std::move(session)));
    if (echec) {
        // Only selection errors (a renumbered inbox or a vanished message) trigger the reread,
        // which is detached so the body result returns at once.
        if (self && std::holds_alternative<ErreurSelection>(*echec)) {
            async::detach(relire(boite)); // the list still shows what the inbox no longer holds
        }
        co_return Corps{localizedDescription(*echec), true};
    }
    // The cached message is marked read only if the store still exists and holds it under the same
    // UID and UIDVALIDITY.
    if (self) {
        const auto liste = m_messages.find(boite.adresse);
        if (liste != m_messages.end()) {
            const auto lu = std::find_if(liste->begin(), liste->end(), [&message](const MessageMail& m) {
                return m.uid == message.uid && m.uidValidite == message.uidValidite;
            });
            if (lu != liste->end()) {
                lu->lu = true;
                actualiserBadgeDock();
                Q_EMIT changed();
            }
        }
    }
    co_return Corps{texte, false};
}

QCoro::Task<ResultatMail<Traitement>>
MailboxStore::traiter(const Credential& entree, QList<MessageMail> messages, ActionCourrier action)
{
    const Boite boite = boiteDe(entree);
    if (boite.hote.isEmpty()) {
        co_return ErreurIMAP{s_boiteHoteInconnu};
    }
    if (boite.motDePasse.isEmpty()) {
        co_return ErreurIMAP{boiteMotDePasseAbsent()};
    }
    // An empty selection succeeds without connecting and without rereading the list.
    if (messages.isEmpty()) {
        co_return Traitement::fait;
    }
    // The messages are named by UID, valid under the UIDVALIDITY they were listed with.
    const qint64 validite = messages.first().uidValidite;
    // Mixed numberings are detected here but reported as perimee only after connecting and
    // selecting.
    bool uneNumerotation = true;
    QSet<qint64> choisis;
    QList<qint64> uids; // in the order given, each once
    for (const MessageMail& message : std::as_const(messages)) {
        uneNumerotation = uneNumerotation && message.uidValidite == validite;
        // Repeated UIDs keep their first place: 5, 7, 5 gives 5, 7.
        if (!choisis.contains(message.uid)) {
            choisis.insert(message.uid);
            uids.append(message.uid);
        }
    }
    const QPointer<MailboxStore> self(this);
    auto session = std::make_unique<IMAPClient>(boite.hote, portIMAP(), m_clock);

    std::optional<ErreurMail> echec;
    Traitement traitement = Traitement::fait;
    if (ResultatMail<> connexion = co_await session->connecter(); !connexion) {
        echec = connexion.erreur();
    } else if (ResultatMail<> login = co_await session->login(boite.adresse, boite.motDePasse); !login) {
        echec = login.erreur();
    } else if (ResultatMail<qint64> nombre = co_await session->selectionnerINBOX(); !nombre) {
        echec = nombre.erreur();
    } else if (!uneNumerotation || session->uidValidite() != validite) {
        echec = ErreurSelection{ErreurSelection::Cas::perimee};
    } else if (ResultatMail<QSet<qint64>> presents = co_await session->existants(uids); !presents) {
        echec = presents.erreur();
    } else if (presents.value().size() != uids.size()) {
        echec = ErreurSelection{ErreurSelection::Cas::perimee}; // another client removed one: act on none
    } else if (action == ActionCourrier::effacement) {
        if (const ResultatMail<> fait = co_await session->supprimerDefinitivement(uids); !fait) {
            echec = fait.erreur();
        }
    } else {
        const bool corbeille = action == ActionCourrier::corbeille;
        // Each role's attribute with its names; awaited outside any conditional expression (GCC 12 destroys
        // the result of a co_await there too early).
        const QString attribut = corbeille ? QStringLiteral("\\Trash") : QStringLiteral("\\Junk");
        const QStringList replis = corbeille ? boiteReplisCorbeille() : boiteReplisIndesirables();
        // The result is held in a named variable before it is tested, as the comment above
        // requires.
        const ResultatMail<std::optional<QString>> dossier = co_await session->dossierSpecial(attribut, replis);
        if (!dossier) {
            echec = dossier.erreur();
        } else if (!dossier.value()) {
            // A missing trash is a result, not an error; a missing junk folder is an error.
            if (corbeille) {
                traitement = Traitement::sansCorbeille; // erasing instead is the user's call, asked apart
            } else {
                echec = ErreurIMAP{boitePasDeIndesirables()};
            }
        } else if (const ResultatMail<> fait = co_await session->deplacer(uids, *dossier.value()); !fait) {
            echec = fait.erreur();
        }
    }
    async::detach(boiteFermerPlusTard(std::move(session)));
    // With the store gone, the result is still returned, but the cache is left as it was and
    // nothing is reread.
    if (!self) {
        co_return echec ? ResultatMail<Traitement>(*echec) : ResultatMail<Traitement>(traitement);
    }

    // The cache is trimmed only after a full success; sansCorbeille leaves it untouched.
    if (!echec && traitement == Traitement::fait) {
        const auto liste = m_messages.find(boite.adresse);
        if (liste != m_messages.end()) {
            liste->removeIf([&](const MessageMail& m) { return m.uidValidite == validite && choisis.contains(m.uid); });
            Q_EMIT changed();
        }
        actualiserBadgeDock();
    }
    // Whatever happened, the list is read again: a move that failed part-way left the server apart from the
    // cache, and a renumbered inbox or a message gone are shown as they now are.
    co_await relire(boite);
    co_return echec ? ResultatMail<Traitement>(*echec) : ResultatMail<Traitement>(traitement);
}

QCoro::Task<> MailboxStore::relire(Boite boite)
{
    if (!boite.adresse.contains(u'@')) {
        co_return;
    }
    const QPointer<MailboxStore> self(this);
    // lectureTerminee fires for any address, so the busy test is repeated after each signal until
    // this address is free or the store is gone.
    while (self && m_enCours.contains(boite.adresse)) {
        co_await qCoro(this, &MailboxStore::lectureTerminee);
    }
    if (self) {
        // lire ignores delaiRelecture, so the reread happens however recent the last one was.
        co_await lire(std::move(boite));
    }
}

void MailboxStore::oublier(const QString& adresse)
{
    // Reads and chargerPlus calls started before this see a different counter at their end and
    // store nothing.
    m_oublis[adresse] += 1;
    // The sum runs every remove without short-circuiting and is true if any of them held
    // something; m_uidValidite is cleared but not counted.
    const bool removed =
        m_messages.remove(adresse) + m_erreurs.remove(adresse) + m_plusAncien.remove(adresse) + m_lueLe.remove(adresse);
    m_uidValidite.remove(adresse);
    actualiserBadgeDock();
    if (removed) {
        Q_EMIT changed();
    }
}

void MailboxStore::actualiserBadgeDock()
{
    const qint64 total = totalNonLus();
    // The badge is cleared at zero rather than set to 0.
    if (total >= 1) {
        m_badge.setCount(total);
    } else {
        m_badge.clear();
    }
}

void MailboxStore::journal(const QString& message, const QDateTime& quand)
{
    const QString dossier = files::appFolder();
    // Without the app folder nothing is written, and the folder is not created.
    if (!QDir(dossier).exists()) {
        return;
    }
    const QString chemin = dossier + QStringLiteral("/mailbox-diagnostic.txt");
    // The file names the owner's mailboxes and servers: it is the user's alone, like every file of the app.
    (void)files::createPrivateFile(chemin);
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return;
    }
    fichier.write((vrnFormatted(quand) + QStringLiteral(" — ") + message + u'\n').toUtf8());
}

QString MailboxStore::formeDiagnostic(const ErreurMail& erreur)
{
    if (const auto* refus = std::get_if<ErreurIMAP>(&erreur)) {
        // Quoting escapes line breaks, so each diagnostic stays on one line, e.g. refus("NO [AUTH]
        // failed").
        return QStringLiteral("refus(") + boiteCitation(refus->refus) + u')';
    }
    if (const auto* selection = std::get_if<ErreurSelection>(&erreur)) {
        return selection->cas == ErreurSelection::Cas::perimee ? QStringLiteral("selection(perimee)")
                                                               : QStringLiteral("selection(effacementImpossible)");
    }
    // The remaining case gives, e.g., delaiDepasse(hote: "mail.example.org", detail: "...").
    const auto& connexion = std::get<ErreurConnexionMail>(erreur);
    return boiteNomDuCas(connexion.cas) + QStringLiteral("(hote: ") + boiteCitation(connexion.hote)
           + QStringLiteral(", detail: ") + boiteCitation(connexion.detail) + u')';
}

QCoro::Task<ResultatMail<>> MailboxStore::repondre(const Credential& entree, QString a, QString sujet, QString corps)
{
    const Boite boite = boiteDe(entree);
    if (boite.hote.isEmpty() || boite.motDePasse.isEmpty()) {
        co_return ErreurIMAP{boiteMotDePasseAbsent()};
    }
    // SMTP goes to the same host as IMAP, on the SMTP client's own port.
    auto client = std::make_unique<SMTPClient>(boite.hote, SMTPClient::port(), m_clock, m_maintenant);
    ResultatMail<> resultat = co_await client->connecter();
    // Sending runs only after a successful connect, so resultat holds the first failure.
    if (resultat) {
        resultat = co_await client->expedier(boite.adresse,
                                             std::move(a),
                                             std::move(sujet),
                                             std::move(corps),
                                             boite.motDePasse);
    }
    async::detach(boiteFermerEnvoiPlusTard(std::move(client)));
    co_return resultat;
}

QString MailboxStore::adresseDans(const QString& de)
{
    static const QRegularExpression entreChevrons(QStringLiteral("<([^>]+@[^>]+)>"));
    const QRegularExpressionMatch trouve = entreChevrons.match(de);
    if (trouve.hasMatch()) {
        // captured(0) includes the angle brackets, which mid removes: "Name <x@y>" gives x@y.
        const QString entier = trouve.captured(0);
        return entier.mid(1, entier.size() - 2);
    }
    // Fallback: the first space-separated word with an @, with <, >, commas and quotes trimmed
    // from both ends, so "x@y", gives x@y.
    const QStringList morceaux = de.split(u' ', Qt::SkipEmptyParts);
    for (const QString& morceau : morceaux) {
        if (!morceau.contains(u'@')) {
            continue;
        }
        const auto aRetirer = [](QChar c) {
            return c == u'<' || c == u'>' || c == u',' || c == u'"';
        };
        qsizetype debut = 0;
        qsizetype fin = morceau.size();
        while (debut < fin && aRetirer(morceau[debut])) {
            ++debut;
        }
        while (fin > debut && aRetirer(morceau[fin - 1])) {
            --fin;
        }
        return morceau.mid(debut, fin - debut);
    }
    // Text without any @ is returned unchanged.
    return de;
}
