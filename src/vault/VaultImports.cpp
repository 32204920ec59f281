/*
 * Applies two drop-in files from the app folder: one recreates keychain items, the other creates
 * or updates sites and their groups. Both run the same way: return at once when the file is
 * absent, decode its array through importsDecoder with a reader lambda per element, apply the
 * elements unless decoding failed, write a report of lines, then dispose of the input. The
 * keychain file goes through detruire, the sites file through supprimer. Only the sites import
 * touches the store, and it saves once after every element is applied.
 */
#include "model/Enregistrer.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"
#include "platform/text/json/JsonReader.h"
#include "vault/FichierDepose.h"
#include "vault/Vault.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace
{
const QString trousseauEntree = QStringLiteral("reimport-trousseau.json");
const QString trousseauRapport = QStringLiteral("reimport-rapport.txt");
const QString sitesEntree = QStringLiteral("import-sites.json");
const QString sitesRapport = QStringLiteral("import-sites-rapport.txt");

// One element of the keychain file: the account name and its secret as text.
struct ItemTrousseau
{
    QString account;
    QString value;
};

// One site element; an absent optional member leaves the matching field of an existing site as it
// is.
struct SiteImporte
{
    QString name;
    QString url;
    std::optional<QString> adminURL;
    std::optional<QString> technology;
    std::optional<QString> notes;
    std::optional<QString> group;
};

// Every element must be an object of the record; the first fault names the file, the element and the member.
template <typename T, typename Lire>
Result<QList<T>> importsDecoder(const QString& chemin, Lire lire)
{
    // A file that cannot be read as an array returns that error unchanged, without the file-name
    // prefix added below.
    const Result<QJsonArray> tableau = fichierDepose::lireTableau(chemin);
    if (!tableau) {
        return tableau.error();
    }
    // A single root reader gathers the faults of every element while each lambda still returns a
    // value; only the root's state after the loop decides, so one bad element rejects the whole
    // file and nothing is applied.
    JsonReader racine{QJsonObject()};
    QList<T> elements;
    for (qsizetype index = 0; index < tableau->size(); ++index) {
        JsonReader lecteur = racine.element(u"", index, tableau->at(index));
        elements.append(lire(lecteur));
    }
    if (!racine.ok()) {
        // Only the file name is put before the reader's message, not the full path:
        // "import-sites.json : " followed by the fault.
        return Error{QFileInfo(chemin).fileName() + QStringLiteral(" : ") + racine.error()};
    }
    return elements;
}

// The report line written for a file that could not be decoded.
QString importsErreur(const Error& erreur)
{
    return QStringLiteral("erreur : ") + erreur.message;
}
} // namespace

namespace Vault
{
void reimporterTrousseau()
{
    const QString chemin = fichierDepose::chemin(trousseauEntree);
    if (!QFileInfo::exists(chemin)) {
        return;
    }
    QStringList lignes;
    // Both members are read as required strings.
    const Result<QList<ItemTrousseau>> items = importsDecoder<ItemTrousseau>(chemin, [](JsonReader& lecteur) {
        return ItemTrousseau{lecteur.string(u"account"), lecteur.string(u"value")};
    });
    if (!items) {
        lignes.append(importsErreur(items.error()));
    } else {
        qsizetype recrees = 0;
        for (const ItemTrousseau& item : *items) {
            const QByteArray octets = item.value.toUtf8();
            (void)Keychain::save(item.account, octets);
            // Read back as bytes: equal bytes are equal UTF-8 text, and anything else did not stick.
            const std::optional<QByteArray> relu = Keychain::load(item.account);
            // An item whose read-back is missing or differs gets an "ÉCHEC" line naming the
            // account only, never the value.
            if (relu && *relu == octets) {
                ++recrees;
            } else {
                lignes.append(QStringLiteral("ÉCHEC ") + item.account);
            }
        }
        // Summary after the failures: 3 stored out of 4 gives one ÉCHEC line, then "3/4 items
        // recréés par l'app".
        lignes.append(QStringLiteral("%1/%2 items recréés par l'app").arg(recrees).arg(items->size()));
    }
    // Written on success and on decode failure alike, and the input is then destroyed either way,
    // so a bad file is not read again at the next start.
    fichierDepose::ecrireRapport(fichierDepose::chemin(trousseauRapport), lignes);
    fichierDepose::detruire(chemin);
}

void importerSites(store::ModelContext& context)
{
    const QString chemin = fichierDepose::chemin(sitesEntree);
    if (!QFileInfo::exists(chemin)) {
        return;
    }
    QStringList lignes;
    const Result<QList<SiteImporte>> objets = importsDecoder<SiteImporte>(chemin, [](JsonReader& lecteur) {
        return SiteImporte{lecteur.string(u"name"),
                           lecteur.string(u"url"),
                           lecteur.optionalString(u"adminURL"),
                           lecteur.optionalString(u"technology"),
                           lecteur.optionalString(u"notes"),
                           lecteur.optionalString(u"group")};
    });
    // Decode failure: report and delete the file without touching the store.
    if (!objets) {
        lignes.append(importsErreur(objets.error()));
        fichierDepose::ecrireRapport(fichierDepose::chemin(sitesRapport), lignes);
        fichierDepose::supprimer(chemin);
        return;
    }

    // Both models live in memory: the fetches answer every record there is.
    const QList<Site*> sites = context.fetch<Site>();
    QList<SiteGroup*> groupes = context.fetch<SiteGroup>();
    qsizetype crees = 0;
    qsizetype misAJour = 0;
    for (const SiteImporte& objet : *objets) {
        // Built from name and URL only to derive the host the same way stored sites do; it is
        // inserted only when no site matches, otherwise freed when the pointer leaves scope.
        auto nouveau = std::make_unique<Site>(objet.name, objet.url, QString(), QString(), QString(), 0, 200, nullptr);
        const QString cle = text::lowercased(nouveau->host());
        const auto existant = std::find_if(sites.cbegin(), sites.cend(), [&cle](const Site* site) {
            return text::lowercased(site->host()) == cle;
        });
        Site* cible = nullptr;
        if (existant != sites.cend()) {
            cible = *existant;
            ++misAJour;
        } else {
            cible = context.insert(std::move(nouveau));
            ++crees;
        }
        // Name and URL are always overwritten; the optional fields only when the element gives
        // them.
        cible->name = objet.name;
        cible->urlString = objet.url;
        if (objet.adminURL) {
            cible->adminURLString = *objet.adminURL;
        }
        if (objet.technology) {
            cible->technology = *objet.technology;
        }
        if (objet.notes) {
            cible->notes = *objet.notes;
        }
        // A missing or blank group leaves the site's current group untouched.
        const QString nomGroupe = objet.group ? text::trimmingWhiteSpace(*objet.group) : QString();
        if (!nomGroupe.isEmpty()) {
            SiteGroup* groupe = nullptr;
            for (SiteGroup* candidat : std::as_const(groupes)) {
                if (text::equal(candidat->name, nomGroupe)) {
                    groupe = candidat;
                    break;
                }
            }
            if (!groupe) {
                // A new group goes after the highest existing order, or at 0 when there is none:
                // orders 0, 2 and 5 give 6. Created groups join `groupes`, so a name repeated in
                // the file creates one group.
                std::optional<qint64> plusHaut;
                for (const SiteGroup* autre : std::as_const(groupes)) {
                    plusHaut = std::max(plusHaut.value_or(autre->order), autre->order);
                }
                groupe = context.insert(
                    std::make_unique<SiteGroup>(nomGroupe, plusHaut ? *plusHaut + 1 : 0, QStringLiteral("4da3ff")));
                groupes.append(groupe);
            }
            // Runs only when the group changes, so a site already in it keeps its place; otherwise
            // it goes last, one above the highest order of the group's other sites, or at 0 when
            // alone.
            if (cible->group != groupe) {
                std::optional<qint64> plusHaut;
                for (const Site* autre : groupe->sites()) {
                    if (autre != cible) {
                        plusHaut = std::max(plusHaut.value_or(autre->order), autre->order);
                    }
                }
                cible->group = groupe;
                cible->order = plusHaut ? *plusHaut + 1 : 0;
            }
        }
        // One report line per element, with the host it was matched or created under.
        lignes.append(objet.name + QStringLiteral(" — ") + cible->host());
    }
    (void)VRN_ENREGISTRER(context);
    // Every element counts as either created or updated, so the two counts always add up to the
    // element count.
    lignes.append(QStringLiteral("%1 créé(s), %2 mis à jour, sur %3").arg(crees).arg(misAJour).arg(objets->size()));
    fichierDepose::ecrireRapport(fichierDepose::chemin(sitesRapport), lignes);
    fichierDepose::supprimer(chemin);
}
} // namespace Vault
