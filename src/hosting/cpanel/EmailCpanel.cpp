/*
 * Finds the provider that can delete a mailbox, and sends the cPanel delete_pop call for it.
 * hebergeur reads every provider and managed domain from the context and returns a single ready
 * provider; the caller then passes its host, account and token to supprimer. supprimer builds the
 * address with urlSuppression and hands it to CpanelRequete::envoyer. The lireReponse here only
 * repeats CpanelRequete's.
 */
#include "hosting/cpanel/EmailCpanel.h"

#include "hosting/GestionEmails.h"
#include "hosting/cpanel/CpanelRequete.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"
#include "platform/text/web/PercentEncoding.h"

#include <QStringList>

namespace EmailCpanel
{
namespace
{
Error adresseInvalide(const QString& adresse)
{
    return Error{pick(AppSettings::shared().language(),
                      QStringLiteral("Adresse invalide : %1"),
                      QStringLiteral("Invalid address: %1"),
                      QStringLiteral("Dirección no válida: %1"),
                      QStringLiteral("Ungültige Adresse: %1"))
                     .arg(adresse)};
}
} // namespace

Fournisseur* hebergeur(const QString& adresse, store::ModelContext& context)
{
    const qsizetype arobase = adresse.lastIndexOf(u'@');
    if (arobase < 0) {
        return nullptr;
    }
    const QString apex = GestionEmails::apex(adresse.mid(arobase + 1));
    const QList<Fournisseur*> fournisseurs = context.fetch<Fournisseur>();
    const QList<DomaineGere*> domaines = context.fetch<DomaineGere>();

    std::optional<QString> nomHebergeur;
    for (const DomaineGere* domaine : domaines) {
        // The stored name is lowercased before it is compared with the apex. The first matching
        // domain decides, even when later domains share the name.
        if (text::equal(text::lowercased(domaine->nom), apex)) {
            nomHebergeur = domaine->hebergeurEffectif(fournisseurs);
            break;
        }
    }
    // nomHebergeur is given an empty name before the fallback, so the dereference below always has
    // a value. When no provider has cPanel, the name stays empty.
    if (!nomHebergeur) {
        nomHebergeur = QString();
        for (const Fournisseur* fournisseur : fournisseurs) {
            if (fournisseur->aCpanel()) {
                nomHebergeur = fournisseur->nom;
                break;
            }
        }
    }

    Fournisseur* candidat = nullptr;
    for (Fournisseur* fournisseur : fournisseurs) {
        if (fournisseur->aCpanel() && text::equal(fournisseur->nom, *nomHebergeur)) {
            candidat = fournisseur;
            break;
        }
    }
    // Only the one chosen provider is checked: if it is incomplete, null is returned and no other
    // provider is tried.
    if (!candidat || text::trimmingWhiteSpace(candidat->hoteCpanel).isEmpty()
        || text::trimmingWhiteSpace(candidat->utilisateurCpanel).isEmpty() || candidat->jetonAPI().isEmpty()) {
        return nullptr;
    }
    return candidat;
}

Result<QUrl> urlSuppression(const QString& adresse, const QString& hote)
{
    // Empty pieces are dropped, so "jo@@example.org" passes as two pieces, while "@example.org"
    // and "a@b@c" fail.
    const QStringList morceaux = adresse.split(u'@', Qt::SkipEmptyParts);
    if (morceaux.size() != 2) {
        return adresseInvalide(adresse);
    }
    return CpanelRequete::url(
        hote,
        QStringLiteral("/execute/Email/delete_pop"),
        QStringLiteral("email=") + percentEncoding::encode(morceaux[0], percentEncoding::Keep::unreserved)
            + QStringLiteral("&domain=") + percentEncoding::encode(morceaux[1], percentEncoding::Keep::unreserved));
}

Result<void> lireReponse(int status, const QByteArray& body)
{
    return CpanelRequete::lireReponse(status, body);
}

QCoro::Task<Result<void>> supprimer(QString adresse, QString hote, QString utilisateur, QString jeton)
{
    // An invalid address or host stops here, before any network request is made.
    Result<QUrl> url = urlSuppression(adresse, hote);
    if (!url) {
        co_return url.error();
    }
    co_return co_await CpanelRequete::envoyer(std::move(*url), std::move(utilisateur), std::move(jeton));
}
} // namespace EmailCpanel
