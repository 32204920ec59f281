#include "dev/DevImport.h"

#include "dev/ChantiersFichiers.h"
#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "model/Enregistrer.h"
#include "platform/files/Files.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"
#include "platform/text/json/Json.h"
#include "platform/text/json/JsonReader.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace
{
const QString chantiersImportEntree = QStringLiteral("import-chantiers.json");
const QString chantiersImportRapport = QStringLiteral("import-chantiers-rapport.txt");

// One element of the file. Optional members are absent when missing or null.
struct ChantierImporte
{
    QString domaine;
    QString nom;
    QString url;
    std::optional<QString> etat;
    std::optional<QString> hebergeur;
    std::optional<QString> fournisseur;
    std::optional<QString> notes;
    QList<std::pair<QString, QString>> vues; // device word and state word, as written
};

ChantierImporte chantiersImportLire(JsonReader& lecteur)
{
    ChantierImporte entree{lecteur.string(u"domaine"),
                           lecteur.string(u"nom"),
                           lecteur.string(u"url"),
                           lecteur.optionalString(u"etat"),
                           lecteur.optionalString(u"hebergeur"),
                           lecteur.optionalString(u"fournisseur"),
                           lecteur.optionalString(u"notes"),
                           {}};
    if (const std::optional<QJsonObject> vues = lecteur.optionalObject(u"vues")) {
        JsonReader paires = lecteur.nested(u"vues");
        for (auto it = vues->constBegin(); it != vues->constEnd(); ++it) {
            entree.vues.append({it.key(), paires.string(it.key())});
        }
    }
    return entree;
}

// The whole file or its first fault: the file's name, then where it is wrong ("[1].url: missing").
Result<QList<ChantierImporte>> chantiersImportDecoder(const QString& chemin)
{
    const QString nom = QFileInfo(chemin).fileName() + QStringLiteral(" : ");
    const Result<QByteArray> contenu = files::readAll(chemin);
    if (!contenu) {
        return Error{nom + contenu.errorMessage()};
    }
    const Result<QJsonArray> tableau = json::parseArray(*contenu);
    if (!tableau) {
        return Error{nom + tableau.errorMessage()};
    }
    JsonReader racine{QJsonObject()};
    QList<ChantierImporte> entrees;
    for (qsizetype index = 0; index < tableau->size(); ++index) {
        JsonReader lecteur = racine.element(u"", index, tableau->at(index));
        entrees.append(chantiersImportLire(lecteur));
    }
    if (!racine.ok()) {
        return Error{nom + racine.error()};
    }
    return entrees;
}

// Canonical equality with one of the words, after Unicode lower-casing and without trimming.
bool chantiersImportParmi(const QString& mot, std::initializer_list<QStringView> mots)
{
    const QString minuscule = text::lowercased(mot);
    return std::any_of(mots.begin(), mots.end(), [&minuscule](QStringView candidat) {
        return text::equal(minuscule, candidat.toString());
    });
}

// The highest `ordre` of the list, negative ones included; `vide` for an empty list.
template <typename T>
qint64 chantiersImportOrdreMax(const QList<T*>& liste, qint64 vide)
{
    qint64 plusHaut = vide;
    bool premier = true;
    for (const T* element : liste) {
        plusHaut = premier ? element->ordre : std::max(plusHaut, element->ordre);
        premier = false;
    }
    return plusHaut;
}

// One run over the entries of a file. The domains grow with those made by the run; the sites stay those from
// before it, so two equal entries make two sites.
struct ChantiersImportPassage
{
    explicit ChantiersImportPassage(store::ModelContext& context)
        : context(context)
        , domaines(context.fetch<DevDomaine>()) // both models are loaded whole: every record there is
        , sitesAvant(context.fetch<DevSite>())
    { }

    void appliquer(const ChantierImporte& entree)
    {
        const QString domaineNormal = text::lowercased(text::trimmingWhiteSpace(entree.domaine));
        if (domaineNormal.isEmpty() || entree.nom.isEmpty()) {
            lignes.append(QStringLiteral("IGNORÉ — domaine ou nom vide"));
            return;
        }
        DevDomaine& domaine = domaineDe(domaineNormal);
        if (entree.hebergeur && !entree.hebergeur->isEmpty()) {
            domaine.hebergeurNom = *entree.hebergeur;
        }
        DevSite& site = siteDe(entree, domaineNormal, domaine);
        site.nom = entree.nom;
        site.url = entree.url;
        if (entree.etat) {
            if (const std::optional<EtatChantier> etat = DevImport::etat(*entree.etat)) {
                site.setEtat(*etat);
            }
        }
        if (entree.fournisseur) {
            site.fournisseurNom = *entree.fournisseur;
        }
        if (entree.notes) {
            site.notes = *entree.notes;
        }
        for (const auto& [cle, valeur] : entree.vues) {
            const std::optional<AppareilSuivi> appareil = DevImport::vue(cle);
            const std::optional<EtatChantier> etat = DevImport::etat(valeur);
            if (appareil && etat) {
                site.regler(*etat, *appareil);
            } else {
                lignes.append(QStringLiteral("VUE OU ÉTAT INCONNU — ") + entree.nom + QStringLiteral(" : ") + cle
                              + QStringLiteral(" = ") + valeur);
            }
        }
        lignes.append(domaineNormal + QStringLiteral(" — ") + entree.nom);
    }

    // The first domain whose name, lower-cased, is the normalised one; else a new one after all the others.
    DevDomaine& domaineDe(const QString& domaineNormal)
    {
        for (DevDomaine* domaine : std::as_const(domaines)) {
            if (text::equal(text::lowercased(domaine->nom), domaineNormal)) {
                return *domaine;
            }
        }
        const qint64 ordre = chantiersImportOrdreMax(domaines, -1) + 1;
        DevDomaine* domaine = context.insert(std::make_unique<DevDomaine>(domaineNormal, QString(), ordre));
        domaines.append(domaine);
        lignes.append(QStringLiteral("domaine créé : ") + domaineNormal);
        return *domaine;
    }

    // The first site from before the run in that domain with the entry's (non-empty) address or its name;
    // else a new one, numbered after its domain's sites and every site this run made.
    DevSite& siteDe(const ChantierImporte& entree, const QString& domaineNormal, const DevDomaine& domaine)
    {
        QList<DevSite*> voisins;
        for (DevSite* site : std::as_const(sitesAvant)) {
            if (!text::equal(text::lowercased(site->domaine), domaineNormal)) {
                continue;
            }
            if ((!entree.url.isEmpty() && text::equal(site->url, entree.url)) || text::equal(site->nom, entree.nom)) {
                ++misAJour;
                return *site;
            }
            voisins.append(site);
        }
        const qint64 ordre = chantiersImportOrdreMax(voisins, -1) + 1 + crees;
        ++crees;
        // Filed under the domain record's own name, as the add-site sheet does: the domain page and its gauge
        // match names exactly, so a lower-cased copy of "MonSite.fr" would lose its site.
        return *context.insert(
            std::make_unique<DevSite>(entree.nom, entree.url, domaine.nom, EtatChantier::aFaire, QString(), ordre));
    }

    store::ModelContext& context;
    QList<DevDomaine*> domaines;
    const QList<DevSite*> sitesAvant;
    QStringList lignes;
    qint64 crees = 0;
    qint64 misAJour = 0;
};
} // namespace

namespace DevImport
{
std::optional<EtatChantier> etat(const QString& mot)
{
    if (chantiersImportParmi(mot, {u"afaire", u"a-faire", u"à faire"})) {
        return EtatChantier::aFaire;
    }
    if (chantiersImportParmi(mot, {u"encours", u"en-cours", u"en cours"})) {
        return EtatChantier::enCours;
    }
    if (chantiersImportParmi(mot, {u"termine", u"terminé", u"valide", u"validé"})) {
        return EtatChantier::termine;
    }
    return std::nullopt;
}

std::optional<AppareilSuivi> vue(const QString& mot)
{
    if (chantiersImportParmi(mot, {u"iphoneportrait", u"telephone"})) {
        return AppareilSuivi::telephone;
    }
    if (chantiersImportParmi(mot, {u"iphonepaysage"})) {
        return AppareilSuivi::telephonePaysage;
    }
    if (chantiersImportParmi(mot, {u"ipadportrait"})) {
        return AppareilSuivi::tablettePortrait;
    }
    if (chantiersImportParmi(mot, {u"ipadpaysage", u"tablette"})) {
        return AppareilSuivi::tablette;
    }
    if (chantiersImportParmi(mot, {u"ordinateur"})) {
        return AppareilSuivi::ordinateur;
    }
    return std::nullopt;
}

void importerChantiers(store::ModelContext& context)
{
    const QString chemin = chantiersFichiers::chemin(chantiersImportEntree);
    if (!QFileInfo::exists(chemin)) {
        return;
    }
    const QString rapport = chantiersFichiers::chemin(chantiersImportRapport);
    const Result<QList<ChantierImporte>> entrees = chantiersImportDecoder(chemin);
    if (!entrees) {
        // A file that does not decode would fail the same way at every launch: it goes, as every drop-in does.
        chantiersFichiers::ecrireRapport(rapport, QStringLiteral("erreur : ") + entrees.errorMessage());
        chantiersFichiers::supprimer(chemin);
        return;
    }

    ChantiersImportPassage passage(context);
    for (const ChantierImporte& entree : *entrees) {
        passage.appliquer(entree);
    }
    const bool enregistre = VRN_ENREGISTRER(context);
    QStringList& lignes = passage.lignes;
    lignes.append(QStringLiteral("%1 créé(s), %2 mis à jour, sur %3")
                      .arg(passage.crees)
                      .arg(passage.misAJour)
                      .arg(entrees->size()));
    if (!enregistre) {
        // The records stay in this run's context; the file stays for the next launch, whose run matches them.
        lignes.append(QStringLiteral("erreur : enregistrement refusé"));
    }
    chantiersFichiers::ecrireRapport(rapport, lignes.join(QLatin1Char('\n')));
    if (enregistre) {
        chantiersFichiers::supprimer(chemin);
    }
}
} // namespace DevImport
