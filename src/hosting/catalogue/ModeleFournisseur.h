#pragma once

#include "hosting/catalogue/CategorieFournisseur.h"

#include <QString>

/// One entry of the built-in provider catalogue: the ready-made look and flags of a provider account.
struct ModeleFournisseur
{
    QString nom;     // also its identity: unique in the catalogue, ignoring case
    QString url;     // home page, https
    QString symbole; // symbol name of its pictogram
    QString couleur; // six lower-case hex digits, no "#"
    CategorieFournisseur categorie = CategorieFournisseur::hebergement;
    bool estHebergeur = false; // hosts websites: offered where a web host is chosen
    bool cpanel = false;       // its hosting is administered with cPanel

    const QString& id() const
    {
        return nom;
    }

    bool operator==(const ModeleFournisseur&) const = default;
};
