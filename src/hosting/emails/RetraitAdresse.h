#pragma once

#include "model/Language.h"
#include "platform/Result.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

class Credential;
class MailboxStore;

namespace store
{
class ModelContext;
}

// What the dialog that removes a mailbox address says, and the two ways out: from the app only, or also
// at the cPanel host first.
struct RetraitAdresseContent
{
    QString titre; // also the title of the alert of a failed deletion
    QString message;
    /// The destructive buttons in order: removing from the app only, then, when a provider can delete the
    /// mailbox, deleting it there as well.
    QStringList actions;
};

/// The dialog for a provider named `fournisseur` that can delete the mailbox, or none: then only the first
/// button, and the message ends with the hint about the cPanel token.
RetraitAdresseContent retraitAdresseContent(const std::optional<QString>& fournisseur, Language language);

/// Removes an e-mail entry from the app; the mailbox on the server stays. When the deletion reaches the
/// store (this save, or after a refusal reported by the save path, the next one that succeeds), the entry's
/// keychain secrets are purged and its address forgotten by the mailbox store (cached messages, error,
/// paging, unread badge); until then both stay with the entry that is still in the file. Returns whether
/// the save succeeded.
bool retirerAdresse(Credential& entree, store::ModelContext& contexte, MailboxStore& boites);

/// Deletes the entry's mailbox at the host, then, only on success, removes the entry from the app
/// (retirerAdresse). Returns the host's answer; a failure changes nothing. It runs to its end even when the
/// screen that started it goes; whatever is gone by then is left alone: a context or mailbox store that no
/// longer exists, or an entry that left the context meanwhile (removed from the app while the host worked).
/// The address is read before the request leaves, so the entry must be alive when this starts.
QCoro::Task<Result<void>> supprimerChezHebergeur(QPointer<store::ModelContext> contexte,
                                                 QPointer<MailboxStore> boites,
                                                 Credential* entree,
                                                 QString hote,
                                                 QString utilisateur,
                                                 QString jeton);
