/*
 * Builds what the affiliate screen shows from vault credentials: the screen's texts in French,
 * English, Spanish and German, and one card per programme. affiliationContent is the entry point;
 * it decides between the locked state and the unlocked list, and calls carte for each credential.
 * carte uses adresseTableau to turn the stored host text into a dashboard link. The cards keep
 * pointers to the credentials they were built from.
 */
#include "console/affiliation/AffiliationContent.h"

#include "model/vault/Credential.h"
#include "platform/workspace/WebOpener.h"
#include "sites/domains/SiteAccessDomainContent.h"

namespace affiliation
{
QString titre(Language language)
{
    // Each text passes pick its French, English, Spanish and German forms in that order.
    return pick(language,
                QStringLiteral("Affiliation"),
                QStringLiteral("Affiliate"),
                QStringLiteral("Afiliación"),
                QStringLiteral("Affiliate"));
}

// clang-format off
QString info(Language language)
{
    return pick(language,
                QStringLiteral("Vos programmes d'affiliation, tenus dans le coffre : partenaire, identifiant, code de suivi et adresse du tableau de bord. Le mot de passe se lit dans la fiche, après déverrouillage."),
                QStringLiteral("Your affiliate programmes, kept in the vault: partner, username, tracking code and dashboard address. The password is read in the entry, after unlocking."),
                QStringLiteral("Sus programas de afiliación, guardados en la caja fuerte: socio, usuario, código de seguimiento y dirección del panel. La contraseña se lee en la ficha, tras desbloquear."),
                QStringLiteral("Ihre Partnerprogramme, im Tresor verwahrt: Partner, Benutzername, Tracking-Code und Adresse des Dashboards. Das Passwort steht im Eintrag, nach dem Entsperren."));
}
// clang-format on

QString ouvrir(Language language)
{
    return pick(language,
                QStringLiteral("Ouvrir"),
                QStringLiteral("Open"),
                QStringLiteral("Abrir"),
                QStringLiteral("Öffnen"));
}

QString codeDeSuivi(Language language)
{
    return pick(language,
                QStringLiteral("Code de suivi"),
                QStringLiteral("Tracking code"),
                QStringLiteral("Código de seguimiento"),
                QStringLiteral("Tracking-Code"));
}

QString vide(Language language)
{
    return pick(language,
                QStringLiteral("Aucun programme d'affiliation enregistré dans le coffre."),
                QStringLiteral("No affiliate programme recorded in the vault."),
                QStringLiteral("Ningún programa de afiliación registrado en la caja fuerte."),
                QStringLiteral("Kein Partnerprogramm im Tresor hinterlegt."));
}

QString adresseTableau(const QString& hostText)
{
    // Empty host text yields no address without adding a scheme.
    if (hostText.isEmpty()) {
        return QString();
    }
    // A scheme counts only in full: "httpbin.org" is a host name, and "HTTPS://" a scheme in capitals.
    const bool aUnSchema = hostText.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
                           || hostText.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    const QString adresse = aUnSchema ? hostText : QStringLiteral("https://") + hostText;
    return workspace::isWebAddress(adresse) ? adresse : QString();
}

CarteProgramme carte(Credential& entry, Language language)
{
    CarteProgramme carte;
    // The card keeps a pointer to the entry, so the entry must outlive the card.
    carte.entry = &entry;
    carte.titre = entry.label;
    carte.partenaire = entry.partner;
    // The username comes first, then the tracking code, which is stored in publicKey. Each appears
    // only when non-empty.
    if (!entry.username.isEmpty()) {
        carte.champs.append({siteAccess::identifiant(language), entry.username});
    }
    if (!entry.publicKey.isEmpty()) {
        carte.champs.append({codeDeSuivi(language), entry.publicKey});
    }
    carte.adresseTableau = adresseTableau(entry.hostText);
    return carte;
}
} // namespace affiliation

AffiliationContent
affiliationContent(const QList<Credential*>& programmes, bool unlocked, const QString& copie, Language language)
{
    AffiliationContent content;
    // When locked, only verrouille is set: no cards, banner, empty notice or new-access button.
    content.verrouille = !unlocked;
    if (!unlocked) {
        return content; // nothing of the list is reachable behind the lock
    }
    content.nouvelAccesVisible = true;
    // A non-empty copie makes a banner such as "Identifiant — " followed by the copied notice.
    if (!copie.isEmpty()) {
        content.banniere = copie + QStringLiteral(" — ") + siteAccess::copie(language);
    }
    // The empty notice sits alongside an empty card list. Cards follow the order of programmes,
    // and each pointer is dereferenced, so none may be null.
    if (programmes.isEmpty()) {
        content.vide = affiliation::vide(language);
    }
    for (Credential* entry : programmes) {
        content.cartes.append(affiliation::carte(*entry, language));
    }
    return content;
}
