#include "console/Console.h"

#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "platform/text/Text.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace
{
constexpr auto compteJeton = "console.token";

// Text only when every byte sequence is well-formed UTF-8: a damaged token counts as none.
std::optional<QString> texteUtf8Strict(const QByteArray& octets)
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
{ }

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
    const std::optional<QByteArray> jeton = Keychain::load(QLatin1String(compteJeton));
    if (!jeton) {
        return false;
    }
    const std::optional<QString> texte = texteUtf8Strict(*jeton);
    return texte && !texte->isEmpty();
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
