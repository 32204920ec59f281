#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>

namespace store
{
class ModelContext;
}

// Full backups of cPanel accounts into the account's home folder (UAPI Backup::fullbackup_to_homedir): one
// request on demand, and those due at launch for the providers that want them. A request only starts the
// work; the server builds the archive later.
namespace SauvegardeCpanel
{
/// The request's address for `hote`: the cpanel endpoint's scheme and port, path
/// "/execute/Backup/fullbackup_to_homedir". Fails when the host is not a bare host name.
Result<QUrl> urlSauvegarde(const QString& hote);

/// Asks `hote` for a full backup with the account `utilisateur` and its API token `jeton`. The error's
/// message is what the user is shown. Nothing is sent to a host that is not a bare host name.
QCoro::Task<Result<void>> lancer(QString hote, QString utilisateur, QString jeton);

/// The scheduled requests: every cPanel provider that wants scheduled backups and whose last accepted
/// request is older than AppSettings::backupFrequencyDays (at least one day), or never made, and that has a
/// host, an account and a token, in fetch order, one request at a time. An accepted request stamps the
/// provider and saves; each outcome is a notice of the backup category, "sauvegarde." + the provider's
/// name. Never fails. Main thread; `now` gives the wall time (the system's when empty).
QCoro::Task<> lancerPlanifiees(store::ModelContext& context, std::function<QDateTime()> now = {});
} // namespace SauvegardeCpanel
