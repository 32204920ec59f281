#include "settings/Demarrage.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/workspace/Autostart.h"

namespace Demarrage
{
bool actif()
{
    return workspace::autostartEnabled(fichier);
}

void setActif(bool actif)
{
    // The switch reads the entry again afterwards, so a failure shows as the switch going back.
    if (actif) {
        (void)workspace::enableAutostart(fichier, QStringLiteral("Varnetholm"));
    } else {
        (void)workspace::disableAutostart(fichier);
    }
}
} // namespace Demarrage

namespace MisesAJourAuto
{
bool actives()
{
    const QVariant valeur = UserDefaults::standard().value(cle);
    return valeur.typeId() == QMetaType::Bool ? valeur.toBool() : true;
}

void setActives(bool actives)
{
    (void)UserDefaults::standard().setValue(cle, actives);
}
} // namespace MisesAJourAuto
