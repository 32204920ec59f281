// The full restore: the preparation (read, check, keychain, staging, settings), the swap at the next launch and
// the relaunch.
#include "backup/restauration/RestaurationComplete.h"

#include "backup/SauvegardeComplete.h"
#include "backup/restauration/RestaurationFusion.h"
#include "model/AppSettings.h"
#include "model/EtatBase.h"
#include "model/Keychain.h"
#include "model/Language.h"
#include "platform/compression/Deflate.h"
#include "platform/defaults/TextPropertyList.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/text/dates/DateFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QProcess>
#include <QTimeZone>
#include <QUuid>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>
#include <utility>

namespace SauvegardeComplete
{
namespace
{
// What the worker hands back once everything is in place: whether the settings were replaced, for the settings
// object of the GUI thread to read them again.
struct PreparationFaite
{
    bool reglagesRemplaces = false;
};

Result<void> restaurationDeplacerFichier(const QString& depuis, const QString& vers)
{
    QFile fichier(depuis);
    if (!fichier.rename(vers)) {
        return Error{fichier.errorString()};
    }
    return {};
}

outilsRestauration::Deplacement& restaurationDeplacement()
{
    static outilsRestauration::Deplacement deplacement = restaurationDeplacerFichier;
    return deplacement;
}

std::atomic<qint64>& restaurationTailleMaxDecompressee()
{
    static std::atomic<qint64> taille{outilsRestauration::tailleMaxBaseDecompresseeParDefaut};
    return taille;
}

// Checking a damaged database in WAL mode, even read-only, leaves "-wal" and "-shm" files beside it. A staged
// database never has companions of its own, and stale ones would be read with the next file of that name.
void restaurationRetirerCompagnons(const QString& base)
{
    for (const char* suffixe : {"-wal", "-shm", "-journal"}) {
        QFile::remove(base + QLatin1String(suffixe));
    }
}

Error restaurationErreurDeFichier(const QString& nom, const QString& message)
{
    return Erreur{nom + QStringLiteral(" : ") + message};
}

// Inflates the database into `temporaire`, a new file of the user's alone, as it comes: a store of any size
// never sits whole in memory, and a stream that inflates past the bound stops there.
Result<void> restaurationDecompresser(const QByteArray& compressee, const QString& temporaire)
{
    QFile fichier(temporaire);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return Error{fichier.errorString()};
    }
    const Result<qint64> ecrits =
        compression::inflateRaw(compressee, fichier, restaurationTailleMaxDecompressee().load());
    if (!ecrits) {
        return restaurationErreurDeFichier(nomBase, ecrits.errorMessage());
    }
    if (!fichier.flush()) {
        return Error{fichier.errorString()};
    }
    return {};
}

// The whole settings store as a document, and back: what a failure after the settings were replaced puts back.
class ReglagesRemplaces
{
    Q_DISABLE_COPY_MOVE(ReglagesRemplaces)

public:
    ReglagesRemplaces() = default;

    // Replaces the store with `document`, written to disk, or leaves it as it was.
    Result<void> remplacer(const QByteArray& document)
    {
        Result<QByteArray> ancien = UserDefaults::standard().propertyList();
        if (!ancien) {
            return Erreur{messageReglagesNonEcrits(ancien.errorMessage())};
        }
        const Result<void> remplaces = UserDefaults::standard().replaceWith(document);
        if (!remplaces) {
            m_ancien = std::move(*ancien);
            remettre();
            return Erreur{messageReglagesNonEcrits(remplaces.errorMessage())};
        }
        m_ancien = std::move(*ancien);
        return {};
    }

    // The settings as they were before the replacement, when there was one.
    void remettre()
    {
        if (!m_ancien) {
            return;
        }
        const Result<void> remis = UserDefaults::standard().replaceWith(*m_ancien);
        if (!remis) {
            qCWarning(EtatBase::journal()).noquote()
                << QStringLiteral("Réglages d'avant la restauration non réécrits : %1").arg(remis.errorMessage());
        }
        m_ancien.reset();
    }

    bool faits() const
    {
        return m_ancien.has_value();
    }

private:
    std::optional<QByteArray> m_ancien;
};

// The worker's whole share: read, inflate, check and decode everything first; then replace the settings, write
// the keychain and stage the database, a later failure putting the settings back. Any thread but the GUI
// thread (age runs as a child process).
Result<PreparationFaite> restaurationPreparerSurTravailleur(const QString& dossier)
{
    const Result<std::optional<QByteArray>> compressee =
        Restauration::lire(nomBase, dossier, Restauration::tailleMaxBase);
    if (!compressee) {
        return compressee.error();
    }
    if (!*compressee) {
        return Erreur{messageSansBase()};
    }

    files::ensurePrivateFolder(dossierApp()); // a failure shows at the write below
    const QString temporaire = QDir(dossierApp())
                                   .filePath(QStringLiteral("restauration-%1.tmp")
                                                 .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    // Removed however the preparation ends; after a successful staging it is no longer there.
    const files::RemoveOnExit nettoyage(temporaire);
    const Result<void> decompressee = restaurationDecompresser(**compressee, temporaire);
    if (!decompressee) {
        return decompressee.error();
    }
    const bool saine = estBaseVarnetholm(temporaire);
    restaurationRetirerCompagnons(temporaire);
    if (!saine) {
        return Erreur{messageBaseIllisible()};
    }

    QList<ElementTrousseau> elements;
    const Result<std::optional<QByteArray>> trousseau =
        Restauration::lire(nomTrousseau, dossier, Restauration::tailleMaxDocument);
    if (!trousseau) {
        return trousseau.error();
    }
    if (*trousseau) {
        Result<QList<ElementTrousseau>> lus = elementsTrousseau(**trousseau);
        if (!lus) {
            return restaurationErreurDeFichier(nomTrousseau, lus.errorMessage());
        }
        elements = std::move(*lus);
    }

    std::optional<QByteArray> reglages;
    const Result<std::optional<QByteArray>> lus =
        Restauration::lire(nomReglages, dossier, Restauration::tailleMaxDocument);
    if (!lus) {
        return lus.error();
    }
    if (*lus) {
        const Result<QVariant> racine = propertylist::readAny(**lus);
        if (!racine) {
            return restaurationErreurDeFichier(nomReglages, racine.errorMessage());
        }
        // A root that is no dictionary restores no settings, and is no failure.
        if (racine->metaType().id() == QMetaType::QVariantMap) {
            reglages = **lus;
        }
    }

    // The settings first: they are the one part that can be put back as it was. The whole domain is
    // replaced (keys absent from the backup disappear) and on disk before anything else changes, so that the
    // next start never reads the old settings beside the restored database.
    ReglagesRemplaces remplaces;
    if (reglages) {
        const Result<void> ecrits = remplaces.remplacer(*reglages);
        if (!ecrits) {
            return ecrits.error();
        }
    }

    // Each item replaced in place, and checked: a refused write keeps that account's current secret and
    // stops here, before anything is staged, the settings put back. The items already written hold the
    // backup's values, which a new attempt writes again.
    qsizetype restants = std::count_if(elements.cbegin(), elements.cend(), [](const ElementTrousseau& e) {
        return !e.donnees.isEmpty();
    });
    for (const ElementTrousseau& element : std::as_const(elements)) {
        if (element.donnees.isEmpty()) {
            continue; // an empty item leaves that account as it is
        }
        if (!Keychain::save(element.compte, element.donnees)) {
            remplaces.remettre();
            return Erreur{messageTrousseauRefuse(restants)};
        }
        --restants;
    }

    QFile::remove(baseEnAttente()); // an older staged database goes; a failure shows at the move
    restaurationRetirerCompagnons(baseEnAttente());
    QFile temporaireAPlacer(temporaire);
    if (!temporaireAPlacer.rename(baseEnAttente())) {
        remplaces.remettre();
        return restaurationErreurDeFichier(QFileInfo(baseEnAttente()).fileName(), temporaireAPlacer.errorString());
    }
    return PreparationFaite{remplaces.faits()};
}

QString restaurationMoment()
{
    return DateFormat::fixed(QStringLiteral("yyyy-MM-dd HH:mm:ss"), QTimeZone::utc())
               .format(QDateTime::currentDateTimeUtc())
           + QStringLiteral(" +0000");
}

std::optional<QString> restaurationCreerDossier(const QString& chemin)
{
    std::error_code erreur;
    std::filesystem::create_directories(std::filesystem::path(chemin.toStdString()), erreur);
    if (erreur) {
        return QString::fromLocal8Bit(erreur.message().c_str());
    }
    return std::nullopt;
}
} // namespace

QCoro::Task<Result<void>> preparer(QString dossier)
{
    QFuture<Result<PreparationFaite>> travail = QtConcurrent::run(restaurationPreparerSurTravailleur, dossier);
    const Result<PreparationFaite> faite = co_await travail;
    if (!faite) {
        co_return faite.error();
    }
    if (faite->reglagesRemplaces) {
        AppSettings::shared().relire(); // each changed setting signalled, on the GUI thread
    }
    co_return Result<void>();
}

std::optional<QString> appliquerRestaurationEnAttente(const QString& base,
                                                      const QString& attente,
                                                      const QString& archives,
                                                      const QString& rapport)
{
    if (!QFileInfo::exists(attente)) {
        return std::nullopt;
    }
    const QString stamp = horodatage();
    const outilsRestauration::Deplacement deplacer = outilsRestauration::deplacement();
    QString ligne;
    bool reussi = false;

    restaurationRetirerCompagnons(attente);
    const bool saine = estBaseVarnetholm(attente);
    restaurationRetirerCompagnons(attente);
    if (saine) {
        const QString dossier = QDir(archives).filePath(QStringLiteral("avant-restauration-") + stamp);
        std::optional<QString> erreur = restaurationCreerDossier(dossier);
        QList<std::pair<QString, QString>> deplaces; // (former place, archived place)
        if (!erreur) {
            for (const QString& suffixe : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
                const QString fichier = base + suffixe;
                if (!QFileInfo::exists(fichier)) {
                    continue;
                }
                const QString archive = QDir(dossier).filePath(QFileInfo(fichier).fileName());
                const Result<void> deplace = deplacer(fichier, archive);
                if (!deplace) {
                    erreur = deplace.errorMessage();
                    break;
                }
                deplaces.append({fichier, archive});
            }
        }
        if (!erreur) {
            const Result<void> place = deplacer(attente, base);
            if (!place) {
                erreur = place.errorMessage();
            }
        }
        if (erreur) {
            for (auto it = deplaces.crbegin(); it != deplaces.crend(); ++it) {
                static_cast<void>(deplacer(it->second, it->first));
            }
            ligne = restaurationMoment() + QStringLiteral(" — restauration interrompue (") + *erreur
                    + QStringLiteral(") : base active remise en place, sauvegarde laissée dans ") + attente
                    + QStringLiteral(".");
        } else {
            reussi = true;
            ligne = restaurationMoment() + QStringLiteral(" — sauvegarde restaurée. Ancienne base archivée dans ")
                    + dossier + QStringLiteral(".");
        }
    } else {
        static_cast<void>(restaurationCreerDossier(archives));
        const QString refusee =
            QDir(archives).filePath(QStringLiteral("restauration-refusee-") + stamp + QStringLiteral(".store"));
        static_cast<void>(deplacer(attente, refusee));
        ligne = restaurationMoment() + QStringLiteral(" — restauration refusée : base illisible, mise de côté dans ")
                + refusee + QStringLiteral(". Base active inchangée.");
    }

    if (reussi) {
        qCInfo(EtatBase::journal()).noquote() << ligne;
    } else {
        qCCritical(EtatBase::journal()).noquote() << ligne;
    }
    static_cast<void>(files::writeAtomically(rapport, (ligne + QLatin1Char('\n')).toUtf8()));
    return ligne;
}

QString horodatage(const QDateTime& moment)
{
    return DateFormat::fixed(QStringLiteral("yyyy-MM-dd_HHmmss"), QTimeZone::systemTimeZone()).format(moment);
}

CommandeRelance commandeRelance(const QString& executable, qint64 pid)
{
    // The path and the process id travel as arguments of their own, never inside the script's text.
    return {QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"),
             QStringLiteral(R"(while kill -0 "$1" 2>/dev/null; do sleep 0.2; done; exec "$0")"),
             executable,
             QString::number(pid)}};
}

void redemarrer(const QString& executable)
{
    const CommandeRelance commande =
        commandeRelance(executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable,
                        QCoreApplication::applicationPid());
    if (!QProcess::startDetached(commande.programme, commande.arguments)) {
        qCWarning(EtatBase::journal()).noquote()
            << QStringLiteral("Relance impossible : la restauration s'appliquera au prochain lancement.");
    }
    QCoreApplication::quit();
}

QString messageSansBase()
{
    return pick(AppSettings::shared().language(),
                QStringLiteral("Aucun fichier « base-varnetholm.sqlite.zlib » (ou .age) dans ce dossier : rien n'a "
                               "été modifié."),
                QStringLiteral("No “base-varnetholm.sqlite.zlib” (or .age) file in this folder: nothing was changed."),
                QStringLiteral("No hay archivo «base-varnetholm.sqlite.zlib» (o .age) en esta carpeta: no se ha "
                               "modificado nada."),
                QStringLiteral("Keine Datei „base-varnetholm.sqlite.zlib“ (oder .age) in diesem Ordner: Nichts wurde "
                               "geändert."));
}

QString messageReglagesNonEcrits(const QString& cause)
{
    return pick(AppSettings::shared().language(),
                QStringLiteral("Les réglages de cette sauvegarde n'ont pas pu être écrits (%1) : rien n'a été "
                               "modifié."),
                QStringLiteral("The settings of this backup could not be written (%1): nothing was changed."),
                QStringLiteral("No se han podido escribir los ajustes de esta copia (%1): no se ha modificado nada."),
                QStringLiteral("Die Einstellungen dieser Sicherung konnten nicht geschrieben werden (%1): Nichts "
                               "wurde geändert."))
        .arg(cause);
}

QString messageTrousseauRefuse(qsizetype comptes)
{
    const bool un = comptes == 1;
    const QString texte =
        pick(AppSettings::shared().language(),
             un ? QStringLiteral("Le trousseau a refusé l'enregistrement : 1 compte non restauré. La base et les "
                                 "réglages n'ont pas été modifiés.")
                : QStringLiteral("Le trousseau a refusé l'enregistrement : %1 comptes non restaurés. La base et "
                                 "les réglages n'ont pas été modifiés."),
             un ? QStringLiteral("The keychain refused to store the items: 1 account not restored. The database "
                                 "and the settings were not changed.")
                : QStringLiteral("The keychain refused to store the items: %1 accounts not restored. The "
                                 "database and the settings were not changed."),
             un ? QStringLiteral("El llavero rechazó el guardado: 1 cuenta sin restaurar. La base y los ajustes "
                                 "no se han modificado.")
                : QStringLiteral("El llavero rechazó el guardado: %1 cuentas sin restaurar. La base y los "
                                 "ajustes no se han modificado."),
             un ? QStringLiteral("Der Schlüsselbund hat das Speichern verweigert: 1 Konto nicht "
                                 "wiederhergestellt. Datenbank und Einstellungen wurden nicht geändert.")
                : QStringLiteral("Der Schlüsselbund hat das Speichern verweigert: %1 Konten nicht "
                                 "wiederhergestellt. Datenbank und Einstellungen wurden nicht geändert."));
    return un ? texte : texte.arg(comptes);
}

namespace outilsRestauration
{
Deplacement deplacement()
{
    return restaurationDeplacement();
}

void remplacerDeplacement(Deplacement deplacement)
{
    restaurationDeplacement() = std::move(deplacement);
}

qint64 tailleMaxBaseDecompressee()
{
    return restaurationTailleMaxDecompressee().load();
}

void remplacerTailleMaxBaseDecompressee(qint64 taille)
{
    restaurationTailleMaxDecompressee().store(taille);
}

void retablir()
{
    restaurationDeplacement() = restaurationDeplacerFichier;
    restaurationTailleMaxDecompressee().store(tailleMaxBaseDecompresseeParDefaut);
}
} // namespace outilsRestauration
} // namespace SauvegardeComplete
