/*
 * Turns a site's vault entries into row data for the access card and provides the card's own
 * texts. lignes orders the entries and ligne maps one entry to a symbol, a tint and its texts.
 * Each text function passes one string per language to pick.
 */
#include "vault/acces/AccesCardContent.h"

#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace accesCarte
{
QList<Credential*> lignes(const Site& site)
{
    QList<Credential*> entries = site.credentials();
    // The sort is stable, so entries with equal kind and label keep their relationship order. Kind
    // numbers compare as integers: kinds 0 and 2 put 0 first.
    std::stable_sort(entries.begin(), entries.end(), [](const Credential* a, const Credential* b) {
        if (a->kindRaw != b->kindRaw) {
            return a->kindRaw < b->kindRaw;
        }
        return text::lessThan(a->label, b->label);
    });
    return entries;
}

LigneAccesCarte ligne(Credential& entry)
{
    // The label and user name are copied into the row as stored. The row keeps a pointer to the
    // entry.
    const CredentialKind kind = credentialKind::fromRaw(entry.kindRaw).value_or(CredentialKind::other);
    return {&entry, credentialKind::symbol(kind), credentialKind::tint(kind), entry.label, entry.username};
}

QString titre(Language language)
{
    return pick(language,
                QStringLiteral("Coffre"),
                QStringLiteral("Vault"),
                QStringLiteral("Caja fuerte"),
                QStringLiteral("Tresor"));
}

QString clePrivee(Language language)
{
    return pick(language,
                QStringLiteral("Clé privée"),
                QStringLiteral("Private key"),
                QStringLiteral("Clave privada"),
                QStringLiteral("Privater Schlüssel"));
}

QString aucunMotDePasse(Language language)
{
    return pick(language,
                QStringLiteral("Aucun mot de passe enregistré."),
                QStringLiteral("No password stored."),
                QStringLiteral("Ninguna contraseña guardada."),
                QStringLiteral("Kein Passwort hinterlegt."));
}
} // namespace accesCarte
