#include "vault/liste/IndexCoffre.h"

#include "model/vault/Credential.h"
#include "platform/text/Text.h"
#include "vault/social/MesureSociale.h"

#include <algorithm>

namespace
{
// Names are compared lower-cased, canonically (as Credential::dbUserList drops its repeats).
QString indexCoffreCle(const QString& name)
{
    return text::lowercased(name).normalized(QString::NormalizationForm_C);
}
} // namespace

IndexCoffre::IndexCoffre(const QList<Credential*>& credentials, const QList<MesureSociale*>& mesures)
{
    for (const Credential* entry : credentials) {
        if (entry->kind() != CredentialKind::database || entry->dbType() != DBEntryType::base) {
            continue;
        }
        const QString base = entry->databaseName.isEmpty() ? entry->label : entry->databaseName;
        // dbUserList holds each name once, whatever its case: a database is listed once per account.
        for (const QString& name : entry->dbUserList()) {
            m_bases[indexCoffreCle(name)].append(base);
        }
    }
    for (QStringList& bases : m_bases) {
        std::stable_sort(bases.begin(), bases.end(), text::lessThan);
    }
    for (MesureSociale* mesure : mesures) {
        // Newest first: the first measure met for an entry is its newest.
        if (!m_dernieres.contains(mesure->compteUID)) {
            m_dernieres.insert(mesure->compteUID, mesure);
        }
    }
}

QStringList IndexCoffre::basesOuvertesPar(const Credential& compte) const
{
    const QString name = text::trimmingWhiteSpace(compte.username);
    if (name.isEmpty()) {
        return {};
    }
    return m_bases.value(indexCoffreCle(name));
}

MesureSociale* IndexCoffre::derniere(const Credential& entry) const
{
    return m_dernieres.value(entry.uid, nullptr);
}
