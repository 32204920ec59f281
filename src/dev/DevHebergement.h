#pragma once

#include <QList>
#include <QString>

class DevDomaine;
class DomaineGere;
class Fournisseur;

// The host of a development domain, looked up by name.
namespace DevHebergement
{
/// The domain's declared host when set (unchanged); else the effective host of the first managed domain
/// whose name equals the domain's ignoring case (whole texts, untrimmed); else empty text. Without such a
/// managed domain the providers are not consulted.
QString
nom(const DevDomaine& domaine, const QList<DomaineGere*>& domainesGeres, const QList<Fournisseur*>& fournisseurs);

/// The same rule for a domain known by its name and declared host (empty when it has no record).
QString nom(const QString& domaine,
            const QString& hebergeurDeclare,
            const QList<DomaineGere*>& domainesGeres,
            const QList<Fournisseur*>& fournisseurs);
} // namespace DevHebergement
