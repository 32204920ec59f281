/*
 * Holds the address-removal dialog's texts and the two ways to remove an e-mail entry.
 * retraitAdresseContent builds a title, a warning and one or two actions in four languages. The
 * second action, deletion at the host, is offered only when a provider name is given; otherwise
 * the message says how to enable it. retirerAdresse removes the entry from the store and saves,
 * and once the removal is written, the mailbox cache forgets the address. supprimerChezHebergeur
 * deletes the mailbox at cPanel first and then calls retirerAdresse, only if the deletion
 * succeeded and the context, cache and entry still exist.
 */
#include "hosting/emails/RetraitAdresse.h"

#include "hosting/cpanel/EmailCpanel.h"
#include "mailbox/MailboxStore.h"
#include "model/Enregistrer.h"
#include "model/vault/Credential.h"
#include "platform/store/ModelContext.h"
#include "vault/Vault.h"

RetraitAdresseContent retraitAdresseContent(const std::optional<QString>& fournisseur, Language language)
{
    RetraitAdresseContent content;
    // pick chooses among the French, English, Spanish and German texts by language.
    content.titre = pick(language,
                         QStringLiteral("Supprimer l'adresse"),
                         QStringLiteral("Delete the address"),
                         QStringLiteral("Eliminar la dirección"),
                         QStringLiteral("Adresse löschen"));
    content.message = pick(language,
                           QStringLiteral("Retirer de l'app garde la boîte intacte sur le serveur. La supprimer chez "
                                          "l'hébergeur efface la boîte ET tous ses messages — irréversible."),
                           QStringLiteral("Removing from the app keeps the mailbox intact on the server. Deleting it "
                                          "at the host erases the mailbox AND all its messages — irreversible."),
                           QStringLiteral("Quitarla de la app deja el buzón intacto en el servidor. Eliminarla en el "
                                          "alojamiento borra el buzón Y todos sus mensajes — irreversible."),
                           QStringLiteral("Das Entfernen aus der App lässt das Postfach auf dem Server unberührt. Das "
                                          "Löschen beim Hoster entfernt das Postfach UND alle Nachrichten — "
                                          "unwiderruflich."));
    // This action always comes first, so it is choice 0 in the caller's dialog.
    content.actions.append(pick(language,
                                QStringLiteral("Retirer de l'app seulement"),
                                QStringLiteral("Remove from the app only"),
                                QStringLiteral("Quitar solo de la app"),
                                QStringLiteral("Nur aus der App entfernen")));
    // The host action becomes choice 1 only with a provider; its name replaces %1.
    if (fournisseur) {
        content.actions.append(pick(language,
                                    QStringLiteral("Supprimer AUSSI la boîte chez %1"),
                                    QStringLiteral("ALSO delete the mailbox at %1"),
                                    QStringLiteral("Eliminar TAMBIÉN el buzón en %1"),
                                    QStringLiteral("Postfach bei %1 MIT löschen"))
                                   .arg(*fournisseur));
    } else {
        // Without a provider there is a single action, and a hint is appended after a line break.
        content.message +=
            u'\n'
            + pick(language,
                   QStringLiteral("(Pour pouvoir la supprimer aussi chez l'hébergeur, renseignez le jeton "
                                  "d'API cPanel du fournisseur.)"),
                   QStringLiteral("(To also delete it at the host, fill in the provider's cPanel API "
                                  "token.)"),
                   QStringLiteral("(Para poder eliminarla también en el alojamiento, indique el token de "
                                  "API cPanel del proveedor.)"),
                   QStringLiteral("(Um es auch beim Hoster zu löschen, das cPanel-API-Token des "
                                  "Anbieters hinterlegen.)"));
    }
    return content;
}

bool retirerAdresse(Credential& entree, store::ModelContext& contexte, MailboxStore& boites)
{
    // The purge runs while the entry is still in the context, before remove.
    Vault::purgerALaSuppression(entree, contexte);
    // This callback runs later, once the removal is written. It holds the address by value and the
    // cache through a QPointer, so it does nothing if the cache has been destroyed by then.
    contexte.whenRemovalWritten(entree, [boites = QPointer<MailboxStore>(&boites), adresse = entree.username] {
        if (boites) {
            boites->oublier(adresse);
        }
    });
    contexte.remove(entree);
    // Returns whether the save succeeded.
    return VRN_ENREGISTRER(contexte);
}

QCoro::Task<Result<void>> supprimerChezHebergeur(QPointer<store::ModelContext> contexte,
                                                 QPointer<MailboxStore> boites,
                                                 Credential* entree,
                                                 QString hote,
                                                 QString utilisateur,
                                                 QString jeton)
{
    // The address is read before the await and passed to the host.
    const QString adresse = entree->username;
    // Failure at the host skips the local removal, so the entry stays in the app and the error
    // goes back to the caller.
    Result<void> supprime = co_await EmailCpanel::supprimer(adresse, hote, utilisateur, jeton);
    // The context keeps a deleted or detached entry allocated while it lives: check the context first, then
    // that the entry is still in it (it may have been removed from the app while the host worked).
    if (supprime && contexte && boites && entree->isAlive()) {
        retirerAdresse(*entree, *contexte, *boites);
    }
    // The host's result is returned even when the local removal was skipped because the context,
    // cache or entry no longer exists.
    co_return supprime;
}
