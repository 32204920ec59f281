// Special folders, moving and deleting on an IMAP session.
#include "mailbox/AnalyseIMAP.h"
#include "mailbox/IMAPClient.h"
#include "platform/text/Text.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <functional>

namespace
{
QList<qint64> dossiersDecroissants(QList<qint64> uids)
{
    std::sort(uids.begin(), uids.end(), std::greater<>());
    return uids;
}

// The folder name of the first LIST line that carries `attribut` (without regard to case) and names one.
std::optional<QString> dossiersDansListe(const QByteArray& octets, const QString& attribut)
{
    const QStringList lignes = utf8::decodeLeniently(octets).split(analyseIMAP::finsDeLigne(), Qt::SkipEmptyParts);
    for (const QString& ligne : lignes) {
        if (!ligne.contains(attribut, Qt::CaseInsensitive)) {
            continue;
        }
        if (std::optional<QString> nom = IMAPClient::nomDeLigneLIST(ligne)) {
            return nom;
        }
    }
    return std::nullopt;
}

// A server's NO to STATUS says that the folder does not exist; BAD, that the command could not be read.
bool dossiersAbsent(const ErreurIMAP& refus)
{
    return refus.refus.startsWith(QLatin1String("NO"));
}
} // namespace

std::optional<QString> IMAPClient::nomDeLigneLIST(const QString& ligne)
{
    const qsizetype parenthese = ligne.indexOf(u')');
    if (parenthese < 0) {
        return std::nullopt;
    }
    QString reste = text::trimmingWhiteSpace(ligne.mid(parenthese + 1));
    if (reste.startsWith(u'"')) {
        // The hierarchy delimiter, quoted: the name follows its closing quote.
        const qsizetype fermeture = reste.indexOf(u'"', 1);
        if (fermeture < 0 || reste.size() < 2) {
            return std::nullopt;
        }
        reste = reste.mid(fermeture + 1);
    } else if (reste.startsWith(QLatin1String("NIL"), Qt::CaseInsensitive)) {
        reste = reste.mid(3);
    }
    const QString nom = text::trimmingCharacters(text::trimmingWhiteSpaceAndLineBreaks(reste), u"\"");
    if (nom.isEmpty()) {
        return std::nullopt;
    }
    return nom;
}

QCoro::Task<ResultatMail<std::optional<QString>>> IMAPClient::dossierSpecial(QString attribut, QStringList replis)
{
    // A server that does not know the special-use listing refuses it: its folders are looked for by name.
    ResultatMail<QByteArray> liste = co_await echange(QStringLiteral("LIST \"\" * RETURN (SPECIAL-USE)"));
    if (liste) {
        std::optional<QString> nom =
            co_await analyseIMAP::analyser(std::move(liste).value(), [attribut](const QByteArray& octets) {
                return dossiersDansListe(octets, attribut);
            });
        if (nom) {
            co_return nom;
        }
    } else if (!liste.refus()) {
        co_return liste.erreur();
    }
    for (const QString& nom : std::as_const(replis)) {
        const ResultatMail<QByteArray> etat = co_await echange(QStringLiteral("STATUS \"%1\" (MESSAGES)").arg(nom));
        if (etat) {
            co_return std::optional<QString>(nom);
        }
        if (!etat.refus() || !dossiersAbsent(*etat.refus())) {
            co_return etat.erreur(); // a broken session or an unreadable command proves no absence
        }
    }
    co_return std::optional<QString>();
}

QCoro::Task<ResultatMail<QSet<qint64>>> IMAPClient::existants(QList<qint64> uids)
{
    if (uids.isEmpty()) {
        co_return QSet<qint64>();
    }
    ResultatMail<QByteArray> reponse =
        co_await echange(QStringLiteral("UID FETCH %1 (UID)").arg(analyseIMAP::ensemble(uids)));
    if (!reponse) {
        co_return reponse.erreur();
    }
    const QSet<qint64> presents =
        co_await analyseIMAP::analyser(std::move(reponse).value(), [](const QByteArray& octets) {
            return uidsDeReponse(utf8::decodeLeniently(octets));
        });
    // Only the UIDs asked about: a row about another message says nothing of these.
    QSet<qint64> retenus;
    for (const qint64 uid : std::as_const(uids)) {
        if (presents.contains(uid)) {
            retenus.insert(uid);
        }
    }
    co_return retenus;
}

QCoro::Task<ResultatMail<>> IMAPClient::deplacer(QList<qint64> uids, QString dossier)
{
    QList<qint64> copies; // copied then flagged: still in the INBOX until expunged
    for (const qint64 uid : dossiersDecroissants(std::move(uids))) {
        const ResultatMail<QByteArray> deplace =
            co_await echange(QStringLiteral("UID MOVE %1 \"%2\"").arg(uid).arg(dossier));
        if (deplace) {
            continue;
        }
        // No MOVE, or a refusal: a copy, then the original flagged for removal.
        const ResultatMail<QByteArray> copie =
            co_await echange(QStringLiteral("UID COPY %1 \"%2\"").arg(uid).arg(dossier));
        if (!copie) {
            co_return copie.erreur();
        }
        const ResultatMail<QByteArray> marque =
            co_await echange(QStringLiteral("UID STORE %1 +FLAGS (\\Deleted)").arg(uid));
        if (!marque) {
            co_return marque.erreur();
        }
        copies.append(uid);
    }
    if (copies.isEmpty()) {
        co_return Fait{}; // every message moved: nothing to expunge
    }
    // Only the copied ones go: a plain EXPUNGE would also erase what another client merely flagged. Without
    // UIDPLUS they stay flagged, already copied, for a client that expunges them.
    const ResultatMail<bool> uidplus = co_await offre(QStringLiteral("UIDPLUS"));
    if (uidplus && uidplus.value()) {
        const ResultatMail<QByteArray> purge =
            co_await echange(QStringLiteral("UID EXPUNGE ") + analyseIMAP::ensemble(copies));
        Q_UNUSED(purge) // the messages are in their folder; a refused purge leaves flagged originals
    }
    co_return Fait{};
}

QCoro::Task<ResultatMail<>> IMAPClient::supprimerDefinitivement(QList<qint64> uids)
{
    const ResultatMail<bool> uidplus = co_await offre(QStringLiteral("UIDPLUS"));
    if (!uidplus) {
        co_return uidplus.erreur();
    }
    if (!uidplus.value()) {
        co_return ErreurSelection{ErreurSelection::Cas::effacementImpossible};
    }
    uids = dossiersDecroissants(std::move(uids));
    for (const qint64 uid : std::as_const(uids)) {
        const ResultatMail<QByteArray> marque =
            co_await echange(QStringLiteral("UID STORE %1 +FLAGS (\\Deleted)").arg(uid));
        if (!marque) {
            co_return marque.erreur();
        }
    }
    if (uids.isEmpty()) {
        co_return Fait{};
    }
    const ResultatMail<QByteArray> purge =
        co_await echange(QStringLiteral("UID EXPUNGE ") + analyseIMAP::ensemble(uids));
    if (!purge) {
        co_return purge.erreur();
    }
    co_return Fait{};
}
