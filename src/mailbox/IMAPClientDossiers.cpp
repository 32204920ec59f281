// Special folders, moving and deleting on an IMAP session.
#include "mailbox/IMAPClient.h"
#include "platform/text/Text.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace
{
QList<qint64> dossiersDecroissants(QList<qint64> seqs)
{
    std::sort(seqs.begin(), seqs.end(), std::greater<>());
    return seqs;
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

QCoro::Task<std::optional<QString>> IMAPClient::dossierSpecial(QString attribut, QStringList replis)
{
    const ResultatMail<QString> liste = co_await commande(QStringLiteral("LIST \"\" * RETURN (SPECIAL-USE)"));
    if (liste) {
        static const QRegularExpression finsDeLigne(QStringLiteral("\r\n|[\n\r\v\f\u0085\u2028\u2029]"));
        const QStringList lignes = liste.value().split(finsDeLigne, Qt::SkipEmptyParts);
        for (const QString& ligne : lignes) {
            if (!ligne.contains(attribut, Qt::CaseInsensitive)) {
                continue;
            }
            if (std::optional<QString> nom = nomDeLigneLIST(ligne)) {
                co_return nom;
            }
        }
    }
    for (const QString& nom : replis) {
        const ResultatMail<QString> etat = co_await commande(QStringLiteral("STATUS \"%1\" (MESSAGES)").arg(nom));
        if (etat) {
            co_return nom;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<ResultatMail<>> IMAPClient::deplacer(QList<qint64> seqs, QString dossier)
{
    for (const qint64 seq : dossiersDecroissants(std::move(seqs))) {
        const ResultatMail<QString> deplace = co_await commande(QStringLiteral("MOVE %1 \"%2\"").arg(seq).arg(dossier));
        if (deplace) {
            continue;
        }
        // No MOVE, or a refusal: a copy, then the original flagged for removal.
        const ResultatMail<QString> copie = co_await commande(QStringLiteral("COPY %1 \"%2\"").arg(seq).arg(dossier));
        if (!copie) {
            co_return copie.erreur();
        }
        const ResultatMail<QString> marque = co_await commande(QStringLiteral("STORE %1 +FLAGS (\\Deleted)").arg(seq));
        if (!marque) {
            co_return marque.erreur();
        }
    }
    const ResultatMail<QString> purge = co_await commande(QStringLiteral("EXPUNGE"));
    Q_UNUSED(purge) // the moves are done; a refused purge leaves copies the server removes later
    co_return Fait{};
}

QCoro::Task<ResultatMail<>> IMAPClient::supprimerDefinitivement(QList<qint64> seqs)
{
    for (const qint64 seq : dossiersDecroissants(std::move(seqs))) {
        const ResultatMail<QString> marque = co_await commande(QStringLiteral("STORE %1 +FLAGS (\\Deleted)").arg(seq));
        if (!marque) {
            co_return marque.erreur();
        }
    }
    const ResultatMail<QString> purge = co_await commande(QStringLiteral("EXPUNGE"));
    if (!purge) {
        co_return purge.erreur();
    }
    co_return Fait{};
}
