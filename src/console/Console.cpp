/*
 * Console is a single QObject that talks to a token-protected HTTP endpoint and keeps a summary of
 * what it returns. Each operation describes a Requete; envoyer turns it into a GET or POST
 * address, adds the token read from the keychain off the GUI thread, and returns the body of a 200
 * answer; the operations then decode that JSON into lists of Personne, Helpdesk, Ticket, Commande
 * or Produit. The object also holds shared state: whether the token is readable, and caches of the
 * directory, the help desks, the events and the summary counters. Each write to that state emits
 * changed. chargerResume first waits for any token read still in flight, then loads the directory,
 * the help desks, the events and, per installation, the tickets and orders. After each await,
 * every coroutine stops at once if the Console is gone.
 */
#include "console/Console.h"

#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "model/KeychainEvents.h"
#include "platform/async/AppClock.h"
#include "platform/net/Http.h"
#include "platform/text/Numbers.h"
#include "platform/text/Text.h"
#include "platform/text/json/Json.h"
#include "platform/text/json/JsonReader.h"
#include "platform/text/web/PercentEncoding.h"
#include "platform/text/web/Url.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QStringDecoder>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace
{
// The keychain account that holds the token. Both the reads and the filter on keychain events
// compare against this one name, so the two must stay identical.
constexpr auto consoleCompteJeton = "console.token";

bool consoleEstCompteJeton(const QString& account)
{
    return account == QLatin1String(consoleCompteJeton);
}

// Text only when every byte sequence is well-formed UTF-8: a damaged token counts as none.
std::optional<QString> consoleTexteUtf8Strict(const QByteArray& octets)
{
    // The decoder is stateless, so a sequence cut short at the end of the buffer counts as an
    // error instead of being held back for more input.
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString texte = decodeur.decode(octets);
    if (decodeur.hasError()) {
        return std::nullopt;
    }
    return texte;
}

// The endpoint address as the requests use it: without spaces and tabs at either end.
QString consoleAdresse()
{
    // Both envoyer and essayer go through this helper, so the address they check and the address
    // they send to are always the same trimmed text.
    return text::trimmingWhiteSpace(AppSettings::shared().consoleURL());
}

// The token as text, read from the keychain off the main thread (the Secret Service may take its time);
// nothing when there is no item or it is not well-formed UTF-8.
QCoro::Task<std::optional<QString>> consoleLireJeton()
{
    // Keychain::load runs on a pool thread, and the coroutine resumes on the caller's thread. A
    // missing item gives no value and skips decoding.
    const std::optional<QByteArray> octets =
        co_await QtConcurrent::run([] { return Keychain::load(QLatin1String(consoleCompteJeton)); });
    if (!octets) {
        co_return std::nullopt;
    }
    co_return consoleTexteUtf8Strict(*octets);
}

// The message of a refused request: the "erreur" member when the body is an object of string members only,
// else the status.
Console::Erreur consoleErreurServeur(int status, const QByteArray& corps)
{
    // For example, {"erreur":"quota"} gives "quota", but {"erreur":"x","code":3} gives "HTTP 403"
    // because one member is not a string; a body that is not an object also falls back to the
    // status.
    const Result<QJsonObject> objet = json::parseObject(corps);
    if (objet.ok()) {
        bool queDesTextes = true;
        for (auto membre = objet->constBegin(); membre != objet->constEnd(); ++membre) {
            queDesTextes = queDesTextes && json::toString(membre.value()).has_value();
        }
        const auto erreur = objet->constFind(QLatin1String("erreur"));
        if (queDesTextes && erreur != objet->constEnd()) {
            return Console::Erreur::serveur(*json::toString(erreur.value()));
        }
    }
    return Console::Erreur::serveur(QStringLiteral("HTTP ") + QString::number(status));
}

// The elements of the array member `cle`, each decoded as a T; the first failure names the element.
template <typename T>
Result<QList<T>> consoleListe(JsonReader& reader, QStringView cle)
{
    // The reader's error is checked straight after the array is read, so a missing or mistyped
    // member fails before any element is decoded.
    const QJsonArray tableau = reader.array(cle);
    if (!reader.ok()) {
        return Error{reader.error()};
    }
    QList<T> liste;
    liste.reserve(tableau.size());
    for (qsizetype i = 0; i < tableau.size(); ++i) {
        Result<T> element = T::fromJson(tableau.at(i));
        if (!element.ok()) {
            // The message locates the bad element, e.g. "tickets[2]: " followed by the element's
            // own error, and the whole list is discarded.
            return Error{cle.toString() + QLatin1Char('[') + QString::number(i) + QStringLiteral("]: ")
                         + element.errorMessage()};
        }
        liste.append(std::move(element).value());
    }
    return liste;
}

// The acknowledgement of a change: the Boolean "ok", which must be present. A server that answers 200 but
// says false did not make the change: its "erreur" text tells why, else a text of our own says so.
Result<void> consoleAccuse(const QJsonObject& objet)
{
    // The reader's error is checked before `ok` is looked at, so a missing or non-Boolean "ok" is
    // a decoding failure, not a refusal.
    JsonReader reader(objet);
    const bool ok = reader.boolean(u"ok");
    if (!reader.ok()) {
        return Error{reader.error()};
    }
    if (ok) {
        return {};
    }
    // An "erreur" that is absent or not a string falls through to the generic refusal text in the
    // interface language.
    if (const std::optional<QString> erreur = json::toString(objet.value(QLatin1String("erreur")))) {
        return Console::Erreur::serveur(*erreur).versError();
    }
    return Console::Erreur::serveur(pick(AppSettings::shared().language(),
                                         QStringLiteral("Le serveur a refusé la demande."),
                                         QStringLiteral("The server refused the request."),
                                         QStringLiteral("El servidor rechazó la solicitud."),
                                         QStringLiteral("Der Server hat die Anfrage abgelehnt.")))
        .versError();
}

// Overload for raw bodies: a body that is not a JSON object fails with the parse error before the
// acknowledgement is read.
Result<void> consoleAccuse(const QByteArray& corps)
{
    const Result<QJsonObject> objet = json::parseObject(corps);
    if (!objet.ok()) {
        return objet.error();
    }
    return consoleAccuse(*objet);
}

// A sales figure of a product: a whole decimal number, 0 when absent or unreadable.
qint64 consoleVentes(const std::optional<QString>& ventes)
{
    // For example, "12" gives 12, while "abc" or a missing figure gives 0. This lets a merge add
    // figures without first checking that they exist.
    return ventes ? numbers::parseInteger(*ventes).value_or(0) : 0;
}

} // namespace

// One request of the endpoint protocol, as the operations describe it to envoyer().
struct Console::Requete
{
    // Requests default to GET. Only the operations that send a JSON body pass "POST" and fill
    // `corps`.
    explicit Requete(QString nom, QByteArray verbe = "GET")
        : methode(std::move(verbe))
        , action(std::move(nom))
    { }

    QByteArray methode;
    QString action;
    std::optional<QString> site;
    qint64 boite = 0;                  // sent when above 0
    std::optional<qint64> id;          // the ticket of the detail request
    std::map<QString, QString> extras; // sent in name order, values percent-encoded
    std::optional<QJsonObject> corps;  // POST only
};

// A server error carries its text as it is; errorDescription returns it unchanged.
Console::Erreur Console::Erreur::serveur(QString message)
{
    return Erreur{Cas::serveur, std::move(message)};
}

// Not configured carries no text of its own: errorDescription supplies the settings hint when it
// is asked for it.
Console::Erreur Console::Erreur::pasConfigure()
{
    return Erreur{Cas::pasConfigure, QString()};
}

// The language is read at call time, so the hint follows the current interface language, not the
// one in force when the error was made.
QString Console::Erreur::errorDescription() const
{
    if (cas == Cas::serveur) {
        return message;
    }
    return pick(AppSettings::shared().language(),
                QStringLiteral("Ces rubriques lisent vos serveurs par un point d'accès protégé par jeton. Renseignez "
                               "son adresse et son jeton dans les réglages pour voir vos contacts, vos tickets et "
                               "vos commandes ici."),
                QStringLiteral("These sections read your servers through a token-protected endpoint. Set its "
                               "address and token in the settings to see your contacts, tickets and orders here."),
                QStringLiteral("Estas secciones leen sus servidores mediante un punto de acceso protegido por "
                               "token. Indique su dirección y token en los ajustes para ver aquí sus contactos, "
                               "tickets y pedidos."),
                QStringLiteral("Diese Bereiche lesen Ihre Server über einen token-geschützten Endpunkt. Hinterlegen "
                               "Sie Adresse und Token in den Einstellungen, um hier Kontakte, Tickets und "
                               "Bestellungen zu sehen."));
}

Error Console::Erreur::versError() const
{
    return Error{errorDescription()};
}

// The connections are made on construction, so every keychain write or delete made by the app goes
// through setJeton from the start.
Console::Console(QObject* parent)
    : QObject(parent)
{
    // The app's own writes of the token keep the state read at launch true without asking the keychain again.
    KeychainEvents& events = Keychain::events();
    connect(&events, &KeychainEvents::enregistre, this, [this](const QString& account, const QByteArray& data) {
        if (consoleEstCompteJeton(account)) {
            // The counter goes up before the state changes, so a lireJeton still awaiting the
            // keychain sees the change and drops its older read.
            ++m_ecrituresJeton;
            setJeton(data);
        }
    });
    connect(&events, &KeychainEvents::supprime, this, [this](const QString& account) {
        if (consoleEstCompteJeton(account)) {
            ++m_ecrituresJeton;
            setJeton(std::nullopt);
        }
    });
}

Console& Console::shared()
{
    static Console* console = new Console(); // lives as long as the app
    return *console;
}

// A null clock is allowed: envoyer then falls back to the application clock.
void Console::setClock(Clock* clock)
{
    m_clock = clock;
}

// This never asks the keychain. It combines the trimmed address with the readability last set by
// lireJeton or by a keychain event.
bool Console::configuree() const
{
    if (text::trimmingWhiteSpace(AppSettings::shared().consoleURL()).isEmpty()) {
        return false;
    }
    return m_jetonLisible;
}

// lireJeton records how many writes had happened and counts itself among the pending reads.
// chargerResume waits on that count through jetonLu.
QCoro::Task<> Console::lireJeton()
{
    const quint64 ecritures = m_ecrituresJeton;
    QPointer<Console> self(this);
    ++m_lecturesJeton;
    const std::optional<QByteArray> jeton =
        co_await QtConcurrent::run([] { return Keychain::load(QLatin1String(consoleCompteJeton)); });
    // If the Console was destroyed during the read, it returns without touching any member.
    if (!self) {
        co_return;
    }
    // The app wrote the item meanwhile: what it wrote is newer than what was read.
    if (m_ecrituresJeton == ecritures) {
        setJeton(jeton);
    }
    // The pending-read count goes down and jetonLu is emitted even when the read was discarded, so
    // chargerResume always wakes up.
    --m_lecturesJeton;
    Q_EMIT jetonLu();
}

// A token is readable only when it is well-formed UTF-8 and not empty. changed is emitted only
// when readability flips, not on every write.
void Console::setJeton(const std::optional<QByteArray>& jeton)
{
    bool lisible = false;
    if (jeton) {
        const std::optional<QString> texte = consoleTexteUtf8Strict(*jeton);
        lisible = texte && !texte->isEmpty();
    }
    if (m_jetonLisible == lisible) {
        return;
    }
    m_jetonLisible = lisible;
    Q_EMIT changed();
}

// The token and the address are read again for each request, so a change in the settings or the
// keychain applies to the next call without any refresh.
QCoro::Task<Result<QByteArray>> Console::envoyer(Requete requete)
{
    const QString adresse = consoleAdresse();
    if (adresse.isEmpty()) {
        co_return Erreur::pasConfigure().versError();
    }
    // For example, ".../api.php" becomes ".../api.php?a=tickets", and an address that already
    // holds "?k=v" gets "&a=tickets" instead. The action is appended as given.
    QString texte = adresse + (adresse.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'))
                    + QStringLiteral("a=") + requete.action;
    if (requete.site) {
        // The keys come from the server's answers: encoded, a key holding "&", "=" or "#" cannot rewrite the
        // request, and one holding a space or an accent still makes a valid address.
        texte += QStringLiteral("&site=") + percentEncoding::encode(*requete.site, percentEncoding::Keep::unreserved);
    }
    // A box of 0 or less is left out of the address altogether.
    if (requete.boite > 0) {
        texte += QStringLiteral("&boite=") + QString::number(requete.boite);
    }
    if (requete.id) {
        texte += QStringLiteral("&id=") + QString::number(*requete.id);
    }
    // std::map iterates in key order, so the events request always reads "&limite=30&tout=1",
    // whatever order the extras were added in.
    for (const auto& [nom, valeur] : requete.extras) {
        texte +=
            QLatin1Char('&') + nom + QLatin1Char('=') + percentEncoding::encode(valeur, percentEncoding::Keep::query);
    }
    // An address that does not parse once assembled is reported like an unset one, with the
    // settings hint.
    const std::optional<Url> url = Url::parse(texte);
    if (!url) {
        co_return Erreur::pasConfigure().versError();
    }

    HttpRequest http;
    http.method = requete.methode;
    http.url = url->toQUrl();
    // The token goes to the endpoint's own origin only: Qt would re-send it to wherever a redirect points.
    http.redirects = RedirectPolicy::sameOrigin;
    http.idleTimeout = std::chrono::seconds(30);
    http.totalTimeout = std::chrono::hours(24 * 7); // a long answer may take its time while data keeps coming
    http.clock = m_clock ? m_clock : &async::appClock();
    // A missing or malformed token does not stop the request: it goes out without the header and
    // the server's refusal is returned.
    const std::optional<QString> jeton = co_await consoleLireJeton();
    if (jeton) {
        http.headers.append(HttpHeaders::Field{"X-Console-Token", jeton->toUtf8()});
    }
    if (requete.corps) {
        http.headers.append(HttpHeaders::Field{"Content-Type", "application/json"});
        http.body = QJsonDocument(*requete.corps).toJson(QJsonDocument::Compact);
    }

    HttpExchange echange = co_await http::exchange(std::move(http));
    if (!echange.response) {
        co_return Error{echange.failure.message};
    }
    // Only 200 counts as success; any other status, 2xx included, goes through
    // consoleErreurServeur.
    if (echange.response->status != 200) {
        co_return consoleErreurServeur(echange.response->status, echange.response->body).versError();
    }
    co_return std::move(echange.response->body);
}

// This chains envoyer with JSON parsing, so a transport failure, a refusal and a body that is not
// an object all come back as one error result.
QCoro::Task<Result<QJsonObject>> Console::envoyerObjet(Requete requete)
{
    const Result<QByteArray> corps = co_await envoyer(std::move(requete));
    if (!corps.ok()) {
        co_return corps.error();
    }
    co_return json::parseObject(*corps);
}

QCoro::Task<Result<QList<Personne>>> Console::annuaire()
{
    const Result<QJsonObject> objet = co_await envoyerObjet(Requete(QStringLiteral("annuaire")));
    if (!objet.ok()) {
        co_return objet.error();
    }
    JsonReader reader(*objet);
    co_return consoleListe<Personne>(reader, u"gens");
}

QCoro::Task<Result<QList<Helpdesk>>> Console::helpdesks()
{
    const Result<QJsonObject> objet = co_await envoyerObjet(Requete(QStringLiteral("helpdesks")));
    if (!objet.ok()) {
        co_return objet.error();
    }
    JsonReader reader(*objet);
    co_return consoleListe<Helpdesk>(reader, u"helpdesks");
}

// The limit is always sent, and "tout=1" only when asked. Total and unseen counts are read before
// the list, whose decoding then checks the reader.
QCoro::Task<Result<Console::Evenements>> Console::lireEvenements(qint64 limite, bool tout)
{
    Requete requete(QStringLiteral("evenements"));
    requete.extras.emplace(QStringLiteral("limite"), QString::number(limite));
    if (tout) {
        requete.extras.emplace(QStringLiteral("tout"), QStringLiteral("1"));
    }
    const Result<QJsonObject> objet = co_await envoyerObjet(std::move(requete));
    if (!objet.ok()) {
        co_return objet.error();
    }
    JsonReader reader(*objet);
    Evenements reponse;
    reponse.total = reader.integer(u"total");
    reponse.non_vus = reader.integer(u"non_vus");
    Result<QList<EvenementHelpdesk>> evenements = consoleListe<EvenementHelpdesk>(reader, u"evenements");
    if (!evenements.ok()) {
        co_return evenements.error();
    }
    reponse.evenements = std::move(evenements).value();
    co_return reponse;
}

// The box is sent only when above 0; chargerResume passes 0 to ask per installation only.
QCoro::Task<Result<QList<Ticket>>> Console::tickets(QString site, qint64 boite)
{
    Requete requete(QStringLiteral("tickets"));
    requete.site = std::move(site);
    requete.boite = boite;
    const Result<QJsonObject> objet = co_await envoyerObjet(std::move(requete));
    if (!objet.ok()) {
        co_return objet.error();
    }
    JsonReader reader(*objet);
    co_return consoleListe<Ticket>(reader, u"tickets");
}

// The ticket object is decoded on its own first, and its failure is prefixed "ticket: ". The
// messages are read afterwards from the same reader.
QCoro::Task<Result<Console::TicketDetaille>> Console::ticket(QString site, qint64 id)
{
    Requete requete(QStringLiteral("ticket"));
    requete.site = std::move(site);
    requete.id = id;
    const Result<QJsonObject> objet = co_await envoyerObjet(std::move(requete));
    if (!objet.ok()) {
        co_return objet.error();
    }
    JsonReader reader(*objet);
    const QJsonObject brut = reader.object(u"ticket");
    if (!reader.ok()) {
        co_return Error{reader.error()};
    }
    Result<Ticket> ticket = Ticket::fromJson(brut);
    if (!ticket.ok()) {
        co_return Error{QStringLiteral("ticket: ") + ticket.errorMessage()};
    }
    Result<QList<MessageTicket>> messages = consoleListe<MessageTicket>(reader, u"messages");
    if (!messages.ok()) {
        co_return messages.error();
    }
    co_return TicketDetaille{std::move(ticket).value(), std::move(messages).value()};
}

QCoro::Task<Result<Console::Commandes>> Console::commandes(QString site)
{
    Requete requete(QStringLiteral("commandes"));
    requete.site = std::move(site);
    const Result<QJsonObject> objet = co_await envoyerObjet(std::move(requete));
    if (!objet.ok()) {
        co_return objet.error();
    }
    JsonReader reader(*objet);
    Commandes reponse;
    reponse.chiffre_affaires = reader.number(u"chiffre_affaires");
    reponse.payees = reader.integer(u"payees");
    Result<QList<Commande>> commandes = consoleListe<Commande>(reader, u"commandes");
    if (!commandes.ok()) {
        co_return commandes.error();
    }
    reponse.commandes = std::move(commandes).value();
    co_return reponse;
}

// The decoded list goes through fusionnerProduits, so callers never see two entries with the same
// title.
QCoro::Task<Result<QList<Produit>>> Console::produits(QString site)
{
    Requete requete(QStringLiteral("produits"));
    requete.site = std::move(site);
    const Result<QJsonObject> objet = co_await envoyerObjet(std::move(requete));
    if (!objet.ok()) {
        co_return objet.error();
    }
    JsonReader reader(*objet);
    const Result<QList<Produit>> produits = consoleListe<Produit>(reader, u"produits");
    if (!produits.ok()) {
        co_return produits.error();
    }
    co_return fusionnerProduits(*produits);
}

// The reply succeeds only when the body acknowledges with "ok": true; a 200 that says false is
// returned as the server's refusal.
QCoro::Task<Result<void>> Console::repondre(QString site, qint64 id, QString texte, QString agent)
{
    QJsonObject corps;
    corps.insert(QLatin1String("id"), id);
    corps.insert(QLatin1String("texte"), texte);
    corps.insert(QLatin1String("agent"), agent);
    Requete requete(QStringLiteral("repondre"), "POST");
    requete.site = std::move(site);
    requete.corps = corps;
    const Result<QByteArray> reponse = co_await envoyer(std::move(requete));
    if (!reponse.ok()) {
        co_return reponse.error();
    }
    co_return consoleAccuse(*reponse);
}

// The agent is taken from the settings at call time. The answer's "mode" is returned only after
// the acknowledgement has passed.
QCoro::Task<Result<QString>> Console::supprimerTicket(QString site, qint64 id, bool definitif)
{
    QJsonObject corps;
    corps.insert(QLatin1String("id"), id);
    corps.insert(QLatin1String("definitif"), definitif);
    corps.insert(QLatin1String("agent"), AppSettings::shared().consoleAgent());
    Requete requete(QStringLiteral("supprimer_ticket"), "POST");
    requete.site = std::move(site);
    requete.corps = corps;
    const Result<QByteArray> reponse = co_await envoyer(std::move(requete));
    if (!reponse.ok()) {
        co_return reponse.error();
    }
    const Result<QJsonObject> objet = json::parseObject(*reponse);
    if (!objet.ok()) {
        co_return objet.error();
    }
    // A refusal carries no mode: the acknowledgement is read first.
    if (const Result<void> accuse = consoleAccuse(*objet); !accuse.ok()) {
        co_return accuse.error();
    }
    JsonReader reader(*objet);
    QString mode = reader.string(u"mode");
    // finish hands back the mode, or the reader's error if "mode" was missing or not a string.
    co_return reader.finish(std::move(mode));
}

QCoro::Task<Result<void>> Console::changerAbonnement(Personne personne, bool abonne)
{
    QJsonObject corps;
    corps.insert(QLatin1String("courriel"), personne.courriel);
    corps.insert(QLatin1String("nom"), personne.nom);
    corps.insert(QLatin1String("abonne"), abonne);
    // The origin joins the contact's source and site, e.g. "shop · alpha". This request names no
    // site in its address.
    corps.insert(QLatin1String("origine"), personne.source + QStringLiteral(" · ") + personne.site);
    Requete requete(QStringLiteral("abonnement"), "POST");
    requete.corps = corps;
    const Result<QByteArray> reponse = co_await envoyer(std::move(requete));
    if (!reponse.ok()) {
        co_return reponse.error();
    }
    co_return consoleAccuse(*reponse);
}

// The ids go as one JSON array in a single POST; an empty list still sends an empty array.
QCoro::Task<Result<void>> Console::marquerVus(QList<qint64> ids)
{
    QJsonArray liste;
    for (const qint64 id : std::as_const(ids)) {
        liste.append(id);
    }
    QJsonObject corps;
    corps.insert(QLatin1String("ids"), liste);
    Requete requete(QStringLiteral("evenements_vus"), "POST");
    requete.corps = corps;
    const Result<QByteArray> reponse = co_await envoyer(std::move(requete));
    if (!reponse.ok()) {
        co_return reponse.error();
    }
    co_return consoleAccuse(*reponse);
}

// essayer checks in order: the address, then the token (an empty token counts as none), then a
// real directory request. The first failure gives the message.
QCoro::Task<EssaiConsole> Console::essayer()
{
    const Language langue = AppSettings::shared().language();
    if (consoleAdresse().isEmpty()) {
        co_return EssaiConsole{false,
                               pick(langue,
                                    QStringLiteral("Aucune adresse de point d'accès n'est renseignée."),
                                    QStringLiteral("No endpoint address has been set."),
                                    QStringLiteral("No se ha indicado ninguna dirección del punto de acceso."),
                                    QStringLiteral("Es wurde keine Endpunkt-Adresse hinterlegt."))};
    }
    const std::optional<QString> jeton = co_await consoleLireJeton();
    if (!jeton || jeton->isEmpty()) {
        co_return EssaiConsole{false,
                               pick(langue,
                                    QStringLiteral("Aucun jeton n'est enregistré dans le trousseau."),
                                    QStringLiteral("No token is stored in the keychain."),
                                    QStringLiteral("No hay ningún token guardado en el llavero."),
                                    QStringLiteral("Im Schlüsselbund ist kein Token gespeichert."))};
    }
    const Result<QList<Personne>> gens = co_await annuaire();
    if (!gens.ok()) {
        co_return EssaiConsole{false, gens.errorMessage()};
    }
    const QString connecte = pick(AppSettings::shared().language(),
                                  QStringLiteral("Connexion établie — %d comptes lus."),
                                  QStringLiteral("Connected — %d accounts read."),
                                  QStringLiteral("Conexión establecida — %d cuentas leídas."),
                                  QStringLiteral("Verbunden — %d Konten gelesen."));
    // The success text carries the number of directory entries that were read.
    co_return EssaiConsole{true, numbers::format(connecte, gens->size())};
}

// Products are grouped by lowercased title, or "#" plus the id when there is no title. The first
// one seen keeps its place and its fields. For example, "Mug" (3 sales, draft) and "mug" (4 sales,
// publish, price 9) give one "Mug" with 7 sales, marked publish, with price 9 only if it had none.
QList<Produit> Console::fusionnerProduits(const QList<Produit>& produits)
{
    QList<Produit> retenus;
    QHash<QString, qsizetype> position;
    for (const Produit& produit : produits) {
        const QString cle = text::lowercased(produit.post_title ? *produit.post_title
                                                                : QStringLiteral("#") + QString::number(produit.id));
        const auto trouve = position.constFind(cle);
        if (trouve == position.cend()) {
            position.insert(cle, retenus.size());
            retenus.append(produit);
            continue;
        }
        Produit& retenu = retenus[*trouve];
        qint64 somme = 0;
        // A sum past the 64-bit range keeps the figure as it was rather than wrapping around.
        if (!__builtin_add_overflow(consoleVentes(retenu.ventes), consoleVentes(produit.ventes), &somme) && somme > 0) {
            retenu.ventes = QString::number(somme);
        }
        if (retenu.post_status != QStringLiteral("publish") && produit.post_status == QStringLiteral("publish")) {
            retenu.post_status = QStringLiteral("publish");
            if (!retenu.prix) {
                retenu.prix = produit.prix;
            }
        }
    }
    return retenus;
}

// The first non-empty label of the host: "alpha.beta" gives "alpha". An address that does not
// parse, or has no host, gives nothing.
std::optional<QString> Console::installationParDefaut(const QString& adresse)
{
    const std::optional<Url> url = Url::parse(adresse);
    if (!url) {
        return std::nullopt;
    }
    const std::optional<QString> hote = url->host();
    if (!hote) {
        return std::nullopt;
    }
    const QStringList labels = hote->split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return labels.isEmpty() ? *hote : labels.first();
}

QCoro::Task<> Console::chargerResume(bool force)
{
    QPointer<Console> self(this);
    // The launch asks for the summary once the window shows, maybe before the token is known: until the
    // read ends the console only looks unconfigured.
    while (m_lecturesJeton > 0) {
        co_await qCoro(this, &Console::jetonLu);
        if (!self) {
            co_return;
        }
    }
    // Once loaded, the summary is only fetched again when `force` is set.
    if (!configuree() || (!force && m_resumeCharge)) {
        co_return;
    }

    Result<QList<Personne>> gens = co_await annuaire();
    if (!self) {
        co_return;
    }
    // A failed load keeps the previous cache; the later steps still run.
    if (gens.ok()) {
        setAnnuaireCache(*gens);
    }
    Result<QList<Helpdesk>> boites = co_await helpdesks();
    if (!self) {
        co_return;
    }
    if (boites.ok()) {
        setHelpdesksCache(*boites);
    }
    co_await chargerEvenements();
    if (!self) {
        co_return;
    }

    // Installations are the distinct instances of the help desks, taken in first-seen order and
    // then sorted by name.
    QSet<QString> vues;
    QStringList installations;
    for (const Helpdesk& boite : std::as_const(m_helpdesksCache)) {
        if (!vues.contains(boite.instance)) {
            vues.insert(boite.instance);
            installations.append(boite.instance);
        }
    }
    if (installations.isEmpty()) {
        // The address as the requests use it: an address that names no host gives no installation.
        if (const std::optional<QString> depuisAdresse = installationParDefaut(AppSettings::shared().consoleURL())) {
            installations.append(*depuisAdresse);
        }
    }
    std::stable_sort(installations.begin(), installations.end(), text::lessThan);

    qint64 ouverts = 0;
    qint64 total = 0;
    qint64 nombreCommandes = 0;
    double chiffre = 0;
    // Installations are queried one after the other. A failed list or failed orders add nothing,
    // and the other installations still count.
    for (const QString& installation : std::as_const(installations)) {
        const Result<QList<Ticket>> liste = co_await tickets(installation, 0);
        if (!self) {
            co_return;
        }
        if (liste.ok()) {
            total += liste->size();
            ouverts += std::count_if(liste->cbegin(), liste->cend(), [](const Ticket& ticket) {
                // Only statuses 1 and 2 count as open tickets.
                return ticket.status == 1 || ticket.status == 2;
            });
        }
        const Result<Commandes> ventes = co_await commandes(installation);
        if (!self) {
            co_return;
        }
        if (ventes.ok()) {
            nombreCommandes += ventes->commandes.size();
            chiffre += ventes->chiffre_affaires;
        }
    }
    // The counters are written only after every installation has been read, so nothing shows
    // partial totals; each setter emits only on a change.
    setCompteur(m_ticketsOuverts, ouverts);
    setCompteur(m_ticketsTotal, total);
    setCompteur(m_commandesTotal, nombreCommandes);
    setChiffreAffaires(chiffre);
    setResumeCharge(true);
}

// It asks for 30 events with "tout" set. A failure keeps the events already cached.
QCoro::Task<> Console::chargerEvenements()
{
    if (!configuree()) {
        co_return;
    }
    QPointer<Console> self(this);
    const Result<Evenements> evenements = co_await lireEvenements(30, true);
    if (!self || !evenements.ok()) {
        co_return;
    }
    setEvenements(*evenements);
}

void Console::setCompteur(qint64& compteur, qint64 valeur)
{
    if (compteur == valeur) {
        return;
    }
    compteur = valeur;
    Q_EMIT changed();
}

void Console::setChiffreAffaires(double valeur)
{
    if (m_chiffreAffaires == valeur) {
        return;
    }
    m_chiffreAffaires = valeur;
    Q_EMIT changed();
}

// changed is emitted without comparing, because the event type is not compared for equality here.
void Console::setEvenements(const Evenements& evenements)
{
    m_evenementsCache = evenements.evenements;
    m_evenementsNonVus = evenements.non_vus;
    Q_EMIT changed(); // every write of the events counts, like the directory's
}

// Distinct addresses ignoring case: "A@x" and "a@x" count as one.
qint64 Console::personnesUniques() const
{
    QSet<QString> adresses;
    for (const Personne& personne : m_annuaireCache) {
        adresses.insert(text::lowercased(personne.courriel));
    }
    return adresses.size();
}

void Console::setResumeCharge(bool charge)
{
    if (m_resumeCharge == charge) {
        return;
    }
    m_resumeCharge = charge;
    Q_EMIT changed();
}

void Console::setAnnuaireCache(const QList<Personne>& annuaire)
{
    m_annuaireCache = annuaire;
    Q_EMIT changed(); // every write counts: the contacts screen replaces it after each load
}

void Console::setHelpdesksCache(const QList<Helpdesk>& helpdesks)
{
    if (m_helpdesksCache == helpdesks) {
        return;
    }
    m_helpdesksCache = helpdesks;
    Q_EMIT changed();
}

// Contacts are counted per site, most first, with ties ordered by site name. For example, sites a,
// b, a give (a, 2) then (b, 1).
QList<Console::ContactsDuSite> Console::contactsParSite() const
{
    QList<ContactsDuSite> parSite;
    QHash<QString, qsizetype> position;
    for (const Personne& personne : m_annuaireCache) {
        const auto trouve = position.constFind(personne.site);
        if (trouve == position.cend()) {
            position.insert(personne.site, parSite.size());
            parSite.append({personne.site, 1});
        } else {
            ++parSite[*trouve].nombre;
        }
    }
    std::stable_sort(parSite.begin(), parSite.end(), [](const ContactsDuSite& a, const ContactsDuSite& b) {
        return a.nombre != b.nombre ? a.nombre > b.nombre : text::lessThan(a.site, b.site);
    });
    return parSite;
}
