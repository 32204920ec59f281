#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

// Reading a backup back: the decryption of its age files with the private key kept in the keychain.
namespace Restauration
{
/// The keychain account of the age private key (stored by the settings screen, only read here).
QString compteCleAge();

/// `donnees` decrypted by age with the private key of the keychain. Fails with the missing-key message when
/// the key is absent, not UTF-8 or blank; with the age-not-found message; with "age : " and age's own words
/// when age fails; with the system's description when a file cannot be written or age
/// cannot be started. The key goes to age in a file of the temporary folder that only the user can read, from
/// its first byte, and that is removed on every way out. Blocks until age has ended; callable from any thread.
Result<QByteArray> dechiffrer(const QByteArray& donnees);

/// "Clé privée age absente du trousseau : impossible de déchiffrer cette sauvegarde." in the interface
/// language.
QString messageCleAbsente();
} // namespace Restauration
