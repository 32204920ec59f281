/*
 * Saves a model context on request and reports the outcome two ways: a log line for each refusal
 * and a queued update of the shared EtatBase. identifiantFichier shortens __FILE__ so that the
 * origin reads as a path below the source root.
 */
#include "model/Enregistrer.h"

#include "model/BaseLog.h"
#include "model/EtatBase.h"
#include "platform/store/ModelContext.h"

#include <QMetaObject>

#include <algorithm>

bool enregistrer(store::ModelContext& context, const QString& fichier, qint64 ligne)
{
    // A context with no pending changes counts as success and leaves EtatBase untouched, so an
    // earlier refusal stays shown.
    if (!context.hasChanges()) {
        return true;
    }
    const QString origine = fichier + QLatin1Char(':') + QString::number(ligne);
    const Result<void> saved = context.save();
    EtatBase* etat = &EtatBase::shared();
    if (saved) {
        QMetaObject::invokeMethod(
            etat,
            [etat] { etat->reussite(); },
            Qt::QueuedConnection);
        return true;
    }
    const QString message = saved.errorMessage();
    qCCritical(lcBase).noquote() << QStringLiteral("Enregistrement refusé (%1) : %2").arg(origine, message);
    QMetaObject::invokeMethod(
        etat,
        [etat, message, origine] { etat->signaler(message, origine); },
        Qt::QueuedConnection);
    return false;
}

QString identifiantFichier(const char* path)
{
    const QString full = QString::fromUtf8(path);
    // The last source root of the path: a checkout may itself sit below a folder named "src".
    qsizetype cut = -1;
    for (const QLatin1String root : {QLatin1String("/src/"), QLatin1String("/tests/"), QLatin1String("/bench/")}) {
        const qsizetype at = full.lastIndexOf(root);
        if (at >= 0) {
            cut = std::max(cut, at + root.size());
        }
    }
    // For example, "/build/src/model/Enregistrer.cpp" gives "model/Enregistrer.cpp". With no root
    // in the path, the result is the name after the last slash, or the whole text when there is no
    // slash.
    return cut >= 0 ? full.mid(cut) : full.mid(full.lastIndexOf(QLatin1Char('/')) + 1);
}
