#include "console/Console.h"

#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "model/KeychainEvents.h"
#include "platform/text/Text.h"

#include <QHash>
#include <QPointer>
#include <QStringDecoder>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace
{
constexpr auto consoleCompteJeton = "console.token";

bool consoleEstCompteJeton(const QString& account)
{
    return account == QLatin1String(consoleCompteJeton);
}

// Text only when every byte sequence is well-formed UTF-8: a damaged token counts as none.
std::optional<QString> consoleTexteUtf8Strict(const QByteArray& octets)
{
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString texte = decodeur.decode(octets);
    if (decodeur.hasError()) {
        return std::nullopt;
    }
    return texte;
}
} // namespace

Console::Console(QObject* parent)
    : QObject(parent)
{
    // The app's own writes of the token keep the state read at launch true without asking the keychain again.
    KeychainEvents& events = Keychain::events();
    connect(&events, &KeychainEvents::enregistre, this, [this](const QString& account, const QByteArray& data) {
        if (consoleEstCompteJeton(account)) {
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

bool Console::configuree() const
{
    if (text::trimmingWhiteSpace(AppSettings::shared().consoleURL()).isEmpty()) {
        return false;
    }
    return m_jetonLisible;
}

QCoro::Task<> Console::lireJeton()
{
    const quint64 ecritures = m_ecrituresJeton;
    QPointer<Console> self(this);
    const std::optional<QByteArray> jeton =
        co_await QtConcurrent::run([] { return Keychain::load(QLatin1String(consoleCompteJeton)); });
    if (!self || self->m_ecrituresJeton != ecritures) {
        co_return; // the app wrote the item meanwhile: what it wrote is newer than what was read
    }
    self->setJeton(jeton);
}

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

QCoro::Task<> Console::chargerResume(bool force)
{
    if (!configuree() || (!force && m_resumeCharge)) {
        co_return;
    }
    // The console client fills this in: the directory, the helpdesks and the latest events, then the
    // tickets and orders of each helpdesk installation, each failed request skipped.
    setResumeCharge(true);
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
