#pragma once

#include "platform/store/Entity.h"
#include "platform/store/Model.h"
#include "vault/social/EtatCompte.h"

#include <QDateTime>
#include <QString>

/// One reading of a social account's public page: when, what state it showed, how many followers it
/// announced. Belongs to its vault entry only through `compteUID`, so deleting the entry leaves it in place;
/// never changed nor pruned once written.
class MesureSociale : public store::ModelOf<MesureSociale>
{
public:
    static const store::Entity& entity();

    MesureSociale() = default;
    explicit MesureSociale(store::Materialise) { }
    /// The four values and `date` now. Not inserted: the caller inserts it.
    MesureSociale(const QString& compteUID, qint64 abonnes, EtatCompte etat, const QString& detail);

    /// enLigne for 0, introuvable for 1, indetermine for any other stored value.
    EtatCompte etat() const;

    // Persisted, in the order of the table.
    QString compteUID;                                // the uid of the entry whose page was read
    QDateTime date = QDateTime::currentDateTimeUtc(); // when the page was read
    qint64 abonnes = -1;                              // announced followers; -1 = no count read
    qint64 etatRaw = 0;                               // raw EtatCompte
    QString detail;                                   // the page title, or why nothing could be said
};
