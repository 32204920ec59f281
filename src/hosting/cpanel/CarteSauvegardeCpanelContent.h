#pragma once

#include "model/Language.h"
#include "platform/ui/theme/Theme.h"

#include <QDateTime>
#include <QString>

class Fournisseur;

/// The cPanel card's own state: the token as the field shows it and the last manual request.
struct EtatCarteCpanel
{
    QString jeton;
    bool jetonCharge = false; // read from the keychain once
    bool montrerJeton = false;
    bool jetonRefuse = false; // the keychain refused the token last typed: the former one stays
    bool enCours = false;     // a manual request is in flight
    QString message;          // outcome of the last manual request; nothing shown while empty
    bool enEchec = false;
};

/// What the cPanel backup card shows.
struct CarteSauvegardeCpanelContent
{
    bool pret = false;        // host, account and token are filled in
    bool boutonActif = false; // ready, and no request in flight
    ThemeColor couleurMessage = Theme::ok();
    QString derniereDemande; // "Dernière demande : <date and time>"; empty before any accepted request
    bool indice = false;     // the hint: not ready
    bool alerte = false;     // the warning: ready, and the last accepted request is over 30 days old
    QString symboleOeil;
    QString refusJeton; // what the keychain refused, and why; empty while it takes the token
};

CarteSauvegardeCpanelContent carteSauvegardeCpanelContent(const Fournisseur& fournisseur,
                                                          const EtatCarteCpanel& etat,
                                                          Language language,
                                                          const QDateTime& now);

namespace carteCpanel
{
QString titre(Language language);
QString description(Language language);
QString hoteIndication(Language language);
QString compteIndication(Language language);
QString jetonIndication(Language language);
QString bouton(Language language);
QString succes(Language language);
QString interrupteur(Language language);
QString indice(Language language);
QString alerte(Language language);
} // namespace carteCpanel
