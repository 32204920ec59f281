#pragma once

#include "model/Language.h"

#include <QString>

// What the screens say when the keychain does not do what a secret needs, in the four languages: the same
// words wherever a secret is typed, shown or copied.
namespace textesTrousseau
{
/// A secret the user typed was not stored: `quoi` names it as its field does ("Mot de passe", "Clé API").
QString ecritureRefusee(const QString& quoi, Language language);

/// A secret could not be read (the keychain is missing, locked or refused, or the bytes are not text): said
/// instead of "no password", and nothing is copied.
QString lectureImpossible(Language language);

/// The placeholder of a secret field whose stored secret could not be read: it stays as it is unless a new
/// value is typed.
QString secretIllisible(Language language);
} // namespace textesTrousseau
