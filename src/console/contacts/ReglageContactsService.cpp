/*
 * Holds the contacts-service flag in memory, loaded once from the store at construction and never
 * re-read. Each set writes the key back before comparing, so setting the same value again still
 * rewrites the store. Only a real change of the in-memory value fires changed().
 */
#include "console/contacts/ReglageContactsService.h"

#include "console/ConsoleLog.h"
#include "platform/defaults/UserDefaults.h"

namespace
{
const QString reglageContactsServiceCle = QStringLiteral("vrn.contactsService");
} // namespace

ReglageContactsService::ReglageContactsService(UserDefaults& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    const QVariant stored = m_store.value(reglageContactsServiceCle);
    // The type check is strict: a stored string "true" or a number 1 reads as false.
    m_valeur = stored.metaType().id() == QMetaType::Bool && stored.toBool();
}

ReglageContactsService& ReglageContactsService::shared()
{
    static ReglageContactsService* reglage = new ReglageContactsService(UserDefaults::standard()); // app-long
    return *reglage;
}

void ReglageContactsService::setValeur(bool valeur)
{
    if (const Result<void> ecrit = m_store.setValue(reglageContactsServiceCle, valeur); !ecrit) {
        // The memory keeps the value and the next successful write carries it.
        qCWarning(lcConsole) << "contactsService not written:" << ecrit.errorMessage();
    }
    // A failed write still updates memory and signals, so screens follow the flip even when the
    // store refused it.
    if (m_valeur == valeur) {
        return;
    }
    m_valeur = valeur;
    Q_EMIT changed();
}
