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
    texte.replace(u'\\', QLatin1String("\\\\"));
    texte.replace(u'"', QLatin1String("\\\""));
    texte.replace(u'\r', QLatin1String("\\r"));
    texte.replace(u'\n', QLatin1String("\\n"));
    return u'"' + texte + u'"';
}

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
    for (Credential* entree : boites) {
        // An entry deleted since the pass began is not read back into the caches.
        if (!store || entree->isDeleted()) {
            continue;
        }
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
    return m_maintenant ? m_maintenant() : QDateTime::currentDateTime();
}

void MailboxStore::consigner(const Boite& boite, const QString& detail)
{
    journal(boite.adresse + QStringLiteral(" [") + boite.hote + QStringLiteral("] : ") + detail, maintenant());
}

QCoro::Task<> MailboxStore::rafraichir(const Credential& entree, bool force)
{
    const QString adresse = entree.username;
    if (!adresse.contains(u'@')) {
        co_return;
    }
    if (!force) {
        const auto lue = m_lueLe.constFind(adresse);
        if (lue != m_lueLe.constEnd() && m_clock.now() - *lue < delaiRelecture) {
            co_return;
        }
    }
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
        if (m_erreurs.value(adresse) != texte || !m_erreurs.contains(adresse)) {
            m_erreurs.insert(adresse, texte);
            Q_EMIT changed();
        }
        consigner(boite, texte);
        co_return;
    }

    m_enCours.insert(adresse);
    Q_EMIT changed();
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
        debut = std::max<qint64>(1, nombre.value() - (fenetre - 1));
        ResultatMail<QList<MessageMail>> entetes = co_await session->entetes(debut, nombre.value(), adresse);
        if (entetes) {
            lus = std::move(entetes).value();
        } else {
            echec = entetes.erreur();
        }
    }
    session->fermer();
    if (!self) {
        co_return;
    }

    // An address forgotten meanwhile keeps nothing of this read: its entry is gone.
    if (m_oublis.value(adresse) == oublis) {
        if (echec) {
            m_erreurs.insert(adresse, localizedDescription(*echec));
            consigner(boite, formeDiagnostic(*echec));
        } else {
            m_messages.insert(adresse, lus);
            m_plusAncien.insert(adresse, debut);
            m_erreurs.remove(adresse);
            m_lueLe.insert(adresse, m_clock.now());
        }
    }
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
    async::detach(boitesPasseEnFond(QPointer<MailboxStore>(this), std::move(boites)));
}

QCoro::Task<> MailboxStore::chargerPlus(const Credential& entree)
{
    const QString adresse = entree.username;
    const qint64 p = m_plusAncien.value(adresse, 0);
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
    const QPointer<MailboxStore> self(this);
    auto session = std::make_unique<IMAPClient>(boite.hote, portIMAP(), m_clock);

    std::optional<ErreurMail> echec;
    QList<MessageMail> lus;
    const qint64 debut = std::max<qint64>(1, p - fenetre);
    if (ResultatMail<> connexion = co_await session->connecter(); !connexion) {
        echec = connexion.erreur();
    } else if (ResultatMail<> login = co_await session->login(adresse, boite.motDePasse); !login) {
        echec = login.erreur();
    } else if (ResultatMail<qint64> nombre = co_await session->selectionnerINBOX(); !nombre) {
        echec = nombre.erreur();
    } else if (ResultatMail<QList<MessageMail>> entetes = co_await session->entetes(debut, p - 1, adresse); entetes) {
        lus = std::move(entetes).value();
    } else {
        echec = entetes.erreur();
    }
    session->fermer();
    if (!self) {
        co_return;
    }

    if (m_oublis.value(adresse) == oublis) {
        if (echec) {
            m_erreurs.insert(adresse, localizedDescription(*echec));
        } else {
            m_messages[adresse].append(lus);
            m_plusAncien.insert(adresse, debut);
        }
    }
    m_enCours.remove(adresse);
    Q_EMIT changed();
    Q_EMIT lectureTerminee(adresse);
}

QCoro::Task<MailboxStore::Corps> MailboxStore::corps(const Credential& entree, qint64 seq)
{
    const Boite boite = boiteDe(entree);
    if (boite.hote.isEmpty() || boite.motDePasse.isEmpty()) {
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
    } else if (ResultatMail<QString> lu = co_await session->corps(seq); !lu) {
        echec = lu.erreur();
    } else {
        texte = std::move(lu).value();
        // The body is read whether or not the server takes the flag; the next refresh shows its own.
        const ResultatMail<> marque = co_await session->marquerLu(seq);
        Q_UNUSED(marque)
    }
    async::detach(boiteFermerPlusTard(std::move(session)));
    if (echec) {
        co_return Corps{localizedDescription(*echec), true};
    }
    if (self) {
        const auto liste = m_messages.find(boite.adresse);
        if (liste != m_messages.end()) {
            const auto message =
                std::find_if(liste->begin(), liste->end(), [seq](const MessageMail& m) { return m.seq == seq; });
            if (message != liste->end()) {
                message->lu = true;
                actualiserBadgeDock();
                Q_EMIT changed();
            }
        }
    }
    co_return Corps{texte, false};
}

QCoro::Task<ResultatMail<>> MailboxStore::traiter(const Credential& entree, QList<qint64> seqs, ActionCourrier action)
{
    const Boite boite = boiteDe(entree);
    if (boite.hote.isEmpty() || boite.motDePasse.isEmpty() || seqs.isEmpty()) {
        co_return Fait{};
    }
    const QPointer<MailboxStore> self(this);
    auto session = std::make_unique<IMAPClient>(boite.hote, portIMAP(), m_clock);

    std::optional<ErreurMail> echec;
    if (ResultatMail<> connexion = co_await session->connecter(); !connexion) {
        echec = connexion.erreur();
    } else if (ResultatMail<> login = co_await session->login(boite.adresse, boite.motDePasse); !login) {
        echec = login.erreur();
    } else if (ResultatMail<qint64> nombre = co_await session->selectionnerINBOX(); !nombre) {
        echec = nombre.erreur();
    } else if (action == ActionCourrier::corbeille) {
        const std::optional<QString> dossier =
            co_await session->dossierSpecial(QStringLiteral("\\Trash"), boiteReplisCorbeille());
        const ResultatMail<> fait =
            dossier ? co_await session->deplacer(seqs, *dossier) : co_await session->supprimerDefinitivement(seqs);
        if (!fait) {
            echec = fait.erreur();
        }
    } else {
        const std::optional<QString> dossier =
            co_await session->dossierSpecial(QStringLiteral("\\Junk"), boiteReplisIndesirables());
        if (!dossier) {
            echec = ErreurIMAP{boitePasDeIndesirables()};
        } else if (const ResultatMail<> fait = co_await session->deplacer(seqs, *dossier); !fait) {
            echec = fait.erreur();
        }
    }
    async::detach(boiteFermerPlusTard(std::move(session)));
    if (echec) {
        co_return *echec;
    }
    if (!self) {
        co_return Fait{};
    }

    const auto liste = m_messages.find(boite.adresse);
    if (liste != m_messages.end()) {
        liste->removeIf([&seqs](const MessageMail& m) { return seqs.contains(m.seq); });
        Q_EMIT changed();
    }
    actualiserBadgeDock();
    // The sequence numbers after the move are the server's new ones: a refresh already under way may have
    // selected the inbox before the move and would leave the old ones in the cache, so it is followed by a
    // read of our own.
    if (!boite.adresse.contains(u'@')) {
        co_return Fait{};
    }
    while (self && m_enCours.contains(boite.adresse)) {
        co_await qCoro(this, &MailboxStore::lectureTerminee);
    }
    if (self) {
        co_await lire(boite);
    }
    co_return Fait{};
}

void MailboxStore::oublier(const QString& adresse)
{
    m_oublis[adresse] += 1;
    const bool removed =
        m_messages.remove(adresse) + m_erreurs.remove(adresse) + m_plusAncien.remove(adresse) + m_lueLe.remove(adresse);
    actualiserBadgeDock();
    if (removed) {
        Q_EMIT changed();
    }
}

void MailboxStore::actualiserBadgeDock()
{
    const qint64 total = totalNonLus();
    if (total >= 1) {
        m_badge.setCount(total);
    } else {
        m_badge.clear();
    }
}

void MailboxStore::journal(const QString& message, const QDateTime& quand)
{
    const QString dossier = files::appFolder();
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
        return QStringLiteral("refus(") + boiteCitation(refus->refus) + u')';
    }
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
    auto client = std::make_unique<SMTPClient>(boite.hote, SMTPClient::port(), m_clock, m_maintenant);
    ResultatMail<> resultat = co_await client->connecter();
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
        const QString entier = trouve.captured(0);
        return entier.mid(1, entier.size() - 2);
    }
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
    return de;
}
