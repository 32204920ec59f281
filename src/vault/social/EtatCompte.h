#pragma once

#include <QtGlobal>

// What a reading of a social account's public page said about the account (MesureSociale::etatRaw).
enum class EtatCompte : qint64 {
    enLigne = 0,     // the page carried a non-empty Open Graph title: the account exists
    introuvable = 1, // the page was read in full without a usable title: no such account
    indetermine = 2, // nothing can be said: failed request, page too small, redirect page
};
