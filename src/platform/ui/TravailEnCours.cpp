/*
 * Keeps a stack of running work, one entry per live Jeton, and signals whenever the shown name,
 * that of the newest entry, changes.
 */
#include "platform/ui/TravailEnCours.h"

TravailEnCours& TravailEnCours::shared()
{
    static auto* travail = new TravailEnCours(); // never destroyed: a task may end while the app quits
    return *travail;
}

QString TravailEnCours::nom() const
{
    return m_travaux.isEmpty() ? QString() : m_travaux.constLast().nom;
}

TravailEnCours::Jeton::Jeton(const QString& nom)
    : m_numero(++shared().m_suivant)
{
    TravailEnCours& travail = shared();
    const QString avant = travail.nom();
    travail.m_travaux.append({m_numero, nom});
    // Nested work with the same name changes nothing shown and emits nothing.
    if (travail.nom() != avant) {
        Q_EMIT travail.changed(travail.nom());
    }
}

TravailEnCours::Jeton::~Jeton()
{
    shared().retirer(m_numero);
}

void TravailEnCours::retirer(quint64 numero)
{
    const QString avant = nom();
    // Removing by number rather than by position lets tokens end in any order.
    m_travaux.removeIf([numero](const Travail& travail) { return travail.numero == numero; });
    if (nom() != avant) {
        Q_EMIT changed(nom());
    }
}
