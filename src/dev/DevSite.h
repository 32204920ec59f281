#pragma once

#include "dev/AppareilSuivi.h"
#include "dev/EtatChantier.h"
#include "platform/store/Entity.h"
#include "platform/store/Model.h"

#include <QDateTime>
#include <QString>

/// One website under construction: its overall state and the state of its rendering on five devices. It
/// names its domain and its provider by text.
class DevSite : public store::ModelOf<DevSite>
{
public:
    static const store::Entity& entity();

    /// Every default, `majLe` now.
    DevSite() = default;
    /// The defaults, then these fields and `majLe` now; not inserted: the caller inserts it.
    DevSite(const QString& nom,
            const QString& url,
            const QString& domaine,
            EtatChantier etat,
            const QString& notes,
            qint64 ordre);

    // Persisted, in the order of the table. Plain writes leave majLe alone.
    QString nom;
    QString url;     // as entered, possibly without a scheme
    QString domaine; // the nom of its DevDomaine (no record need exist)
    qint64 etatRaw = 0;
    QString notes;
    qint64 ordre = 0;                                  // position within its domain
    QDateTime majLe = QDateTime::currentDateTimeUtc(); // last change of a state
    // One field per device, in the order of the device raw values 0 to 4.
    qint64 etatTelephoneRaw = 0;
    qint64 etatTabletteRaw = 0;
    qint64 etatOrdinateurRaw = 0;
    qint64 etatTelephonePaysageRaw = 0;
    qint64 etatTablettePortraitRaw = 0;
    QString fournisseurNom; // a Fournisseur's nom; empty: none

    EtatChantier etat() const;
    /// Stores the state and moves majLe to now.
    void setEtat(EtatChantier etat);
    /// The state of the rendering on `appareil`.
    EtatChantier etat(AppareilSuivi appareil) const;
    /// Stores the state of the rendering on `appareil` and moves majLe to now.
    void regler(EtatChantier etat, AppareilSuivi appareil);

private:
    qint64& champ(AppareilSuivi appareil);
    const qint64& champ(AppareilSuivi appareil) const;
};
