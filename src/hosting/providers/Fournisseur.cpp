/*
 * Describes how a Fournisseur is stored and derives its shown values. Hosting and cPanel flags,
 * symbol and colour use the stored value, with fallbacks tied to two recognised provider names.
 * Remaining days come from the deadline helper. The API token lives in the keychain under an
 * account name built from nom.
 */
#include "hosting/providers/Fournisseur.h"

#include "hosting/deadlines/JoursRestants.h"
#include "model/Keychain.h"
#include "platform/text/Text.h"
#include "platform/text/Utf8.h"
#include "platform/ui/theme/Theme.h"

namespace
{
// The hosting company recognised by name whatever its flags say.
bool estO2switch(const QString& nom)
{
    // Exact match after lower-casing: "O2Switch" matches, "o2switch pro" does not.
    return text::lowercased(nom) == QLatin1String("o2switch");
}

bool estDeepinfra(const QString& nom)
{
    // A substring test: "DeepInfra EU" matches.
    return text::lowercased(nom).contains(QLatin1String("deepinfra"));
}
} // namespace

const store::Entity& Fournisseur::entity()
{
    // Built once, on the first call, and shared afterwards. The strings are the stored field
    // names.
    static const store::Entity entity =
        store::Entity::of<Fournisseur>("Fournisseur",
                                       {
                                           store::field("nom", &Fournisseur::nom),
                                           store::field("url", &Fournisseur::url),
                                           store::field("dateFin", &Fournisseur::dateFin),
                                           store::field("notes", &Fournisseur::notes),
                                           store::field("ordre", &Fournisseur::ordre),
                                           store::field("symboleRaw", &Fournisseur::symboleRaw),
                                           store::field("couleurHex", &Fournisseur::couleurHex),
                                           store::field("estHebergeurRaw", &Fournisseur::estHebergeurRaw),
                                           store::field("aCpanelRaw", &Fournisseur::aCpanelRaw),
                                           store::field("sauvegardeAuto", &Fournisseur::sauvegardeAuto),
                                           store::field("renouvelleAuto", &Fournisseur::renouvelleAuto),
                                           store::field("hoteCpanel", &Fournisseur::hoteCpanel),
                                           store::field("utilisateurCpanel", &Fournisseur::utilisateurCpanel),
                                           store::field("derniereSauvegarde", &Fournisseur::derniereSauvegarde),
                                       });
    return entity;
}

// Fields not passed here (dates, notes, backup and cPanel settings) keep their declared defaults.
Fournisseur::Fournisseur(const QString& nom,
                         const QString& url,
                         qint64 ordre,
                         const QString& symbole,
                         const QString& couleur,
                         bool estHebergeur,
                         bool cpanel)
    : nom(nom)
    , url(url)
    , ordre(ordre)
    , symboleRaw(symbole)
    , couleurHex(couleur)
    , estHebergeurRaw(estHebergeur)
    , aCpanelRaw(cpanel)
{ }

bool Fournisseur::estHebergeur() const
{
    // The name can only turn the flag on, never off.
    return estHebergeurRaw || estO2switch(nom);
}

bool Fournisseur::aCpanel() const
{
    return aCpanelRaw || estO2switch(nom);
}

QString Fournisseur::symbole() const
{
    // Precedence: a chosen symbol, then the two recognised names, then a generic building. For
    // example, "o2switch" with no chosen symbol gives "server.rack".
    if (!symboleRaw.isEmpty()) {
        return symboleRaw;
    }
    if (estO2switch(nom)) {
        return QStringLiteral("server.rack");
    }
    if (estDeepinfra(nom)) {
        return QStringLiteral("cpu.fill");
    }
    return QStringLiteral("building.2.fill");
}

ThemeColor Fournisseur::teinte() const
{
    if (!couleurHex.isEmpty()) {
        return ThemeColor::fixed(couleurHex); // a malformed text resolves to colorFromHex's grey
    }
    if (estO2switch(nom)) {
        return Theme::horizon();
    }
    if (estDeepinfra(nom)) {
        return ThemeColor::fixed(QStringLiteral("7c5cff"));
    }
    return Theme::sky();
}

std::optional<qint64> Fournisseur::joursRestants() const
{
    // Reads the clock on each call, so the count changes across midnight.
    return joursRestants(QDateTime::currentDateTime());
}

std::optional<qint64> Fournisseur::joursRestants(const QDateTime& now) const
{
    return joursRestantsJusqua(dateFin, now);
}

QString Fournisseur::compteJeton() const
{
    // For example, nom "O2switch" gives "gestion.o2switch.jeton".
    return QStringLiteral("gestion.") + text::lowercased(nom) + QStringLiteral(".jeton");
}

QString Fournisseur::jetonAPI() const
{
    const std::optional<QByteArray> item = Keychain::load(compteJeton());
    // A missing item yields empty text, the same as an empty stored token.
    if (!item) {
        return QString();
    }
    return utf8::decodeLeniently(*item);
}

bool Fournisseur::setJetonAPI(const QString& jeton)
{
    // The keychain result is returned unchanged, whether from the delete or the save.
    return jeton.isEmpty() ? Keychain::delete_(compteJeton()) : Keychain::save(compteJeton(), jeton.toUtf8());
}
