/*
 * Computes, from the editor's state alone and with no widget involved, the texts, picker options,
 * links and row lists that the credential editor's kind sections show. Each visible text is given
 * in French, English, Spanish and German and handed to pick with the language. Links come from two
 * helpers: typed addresses must pass adresseOuvrable before becoming a link, while addresses from
 * the model's URL functions are used whenever present. rangeesIdentifiants decides, field by field
 * of ChampIdentifiant, whether the entry's kind shows it, and titles each shown row with
 * titreIdentifiant.
 */
#include "vault/editor/CredentialEditContent.h"

#include "model/sites/Site.h"
#include "platform/text/Text.h"
#include "platform/workspace/WebOpener.h"
#include "sites/domains/Domains.h"

namespace editeurContenu
{
namespace
{
const QString contenuSymboleLien = QStringLiteral("arrow.up.forward.app");

// Builds a link from text the user typed: there is no link unless adresseOuvrable accepts it, and
// then the trimmed address, not the raw input, is the one opened, always under the generic open
// symbol.
std::optional<Lien> contenuLienSaisi(const QString& saisie, const QString& texte)
{
    const std::optional<QString> adresse = adresseOuvrable(saisie);
    if (!adresse) {
        return std::nullopt;
    }
    return Lien{texte, contenuSymboleLien, *adresse};
}

// Builds a link from an address the model computes: an absent URL means no link; otherwise the
// URL's absoluteString() becomes the address, shown with the caller's symbol.
std::optional<Lien> contenuLienModele(const std::optional<Url>& url, const QString& texte, const QString& symbole)
{
    if (!url) {
        return std::nullopt;
    }
    return Lien{texte, symbole, url->absoluteString()};
}
} // namespace

QList<OptionMarque> optionsMarque(const QList<Site*>& sites, Language language)
{
    // The first option is always the no-brand one, with an empty value; the domains follow from
    // index 1.
    QList<OptionMarque> options{{pick(language,
                                      QStringLiteral("Sans marque"),
                                      QStringLiteral("No brand"),
                                      QStringLiteral("Sin marca"),
                                      QStringLiteral("Ohne Marke")),
                                 QString()}};
    // Each domain serves as both the shown text and the stored value.
    for (const QString& domaine : Domains::list(sites)) {
        options.append({domaine, domaine});
    }
    return options;
}

QList<OptionSite> optionsSite(const QList<Site*>& sites, Language language)
{
    // Index 0 is the none option with a null site; the sites follow in the order given, so option
    // i+1 links sites[i].
    QList<OptionSite> options{{pick(language,
                                    QStringLiteral("Aucun"),
                                    QStringLiteral("None"),
                                    QStringLiteral("Ninguno"),
                                    QStringLiteral("Keine")),
                               nullptr}};
    for (Site* site : sites) {
        // Shown as the name, an em dash between spaces, then the host: a site named Blog on host
        // blog.example.org reads "Blog — blog.example.org".
        options.append({site->name + QStringLiteral(" \u2014 ") + site->host(), site});
    }
    return options;
}

std::optional<QString> adresseOuvrable(const QString& saisie)
{
    const QString adresse = text::trimmingWhiteSpace(saisie);
    if (!workspace::isWebAddress(adresse)) {
        return std::nullopt;
    }
    return adresse;
}

std::optional<Lien> lienClesIA(AIProvider fournisseur, Language language)
{
    // consoleURL may give no address for a provider, and then contenuLienModele returns no link.
    return contenuLienModele(aiProvider::consoleURL(fournisseur),
                             pick(language,
                                  QStringLiteral("Ouvrir la page des clés API"),
                                  QStringLiteral("Open the API keys page"),
                                  QStringLiteral("Abrir la página de claves API"),
                                  QStringLiteral("API-Schlüssel-Seite öffnen")),
                             contenuSymboleLien);
}

std::optional<Lien> lienProfil(const QString& hostText, Language language)
{
    // The profile link opens the host field's text only when that text is an openable address.
    return contenuLienSaisi(hostText,
                            pick(language,
                                 QStringLiteral("Ouvrir le profil"),
                                 QStringLiteral("Open the profile"),
                                 QStringLiteral("Abrir el perfil"),
                                 QStringLiteral("Profil öffnen")));
}

std::optional<Lien> lienConnexion(const QString& loginURL, Language language)
{
    // The sign-in address follows the same rule.
    return contenuLienSaisi(loginURL,
                            pick(language,
                                 QStringLiteral("Ouvrir la page de connexion"),
                                 QStringLiteral("Open the sign-in page"),
                                 QStringLiteral("Abrir la página de acceso"),
                                 QStringLiteral("Anmeldeseite öffnen")));
}

std::optional<Lien> lienReglages(SocialNetwork reseau, Language language)
{
    // Uses the gear symbol instead of the generic open symbol; a network without a settings URL
    // gets no link.
    return contenuLienModele(socialNetwork::reglagesURL(reseau),
                             pick(language,
                                  QStringLiteral("Ouvrir les réglages du réseau"),
                                  QStringLiteral("Open the network settings"),
                                  QStringLiteral("Abrir los ajustes de la red"),
                                  QStringLiteral("Netzwerkeinstellungen öffnen")),
                             QStringLiteral("gearshape"));
}

std::optional<Lien> lienConsoleGoogle(GoogleKeyType type, const QString& projet, Language language)
{
    QString texte;
    // oauth and apiKey share the credentials-console label, but the address still comes from
    // consoleURL for the exact type, which also receives the project.
    switch (type) {
    case GoogleKeyType::oauth:
    case GoogleKeyType::apiKey:
        texte = pick(language,
                     QStringLiteral("Ouvrir la console des identifiants Google"),
                     QStringLiteral("Open Google credentials console"),
                     QStringLiteral("Abrir la consola de credenciales de Google"),
                     QStringLiteral("Google-Anmeldedaten-Konsole öffnen"));
        break;
    case GoogleKeyType::siteVerification:
        texte = pick(language,
                     QStringLiteral("Ouvrir la Search Console"),
                     QStringLiteral("Open Search Console"),
                     QStringLiteral("Abrir Search Console"),
                     QStringLiteral("Search Console öffnen"));
        break;
    case GoogleKeyType::serviceAccount:
        texte = pick(language,
                     QStringLiteral("Ouvrir les comptes de service"),
                     QStringLiteral("Open service accounts"),
                     QStringLiteral("Abrir cuentas de servicio"),
                     QStringLiteral("Dienstkonten öffnen"));
        break;
    case GoogleKeyType::analytics:
        texte = pick(language,
                     QStringLiteral("Ouvrir Google Analytics"),
                     QStringLiteral("Open Google Analytics"),
                     QStringLiteral("Abrir Google Analytics"),
                     QStringLiteral("Google Analytics öffnen"));
        break;
    case GoogleKeyType::recaptcha:
        texte = pick(language,
                     QStringLiteral("Ouvrir la console reCAPTCHA"),
                     QStringLiteral("Open the reCAPTCHA console"),
                     QStringLiteral("Abrir la consola reCAPTCHA"),
                     QStringLiteral("reCAPTCHA-Konsole öffnen"));
        break;
    case GoogleKeyType::other:
        texte = pick(language,
                     QStringLiteral("Ouvrir la console Google Cloud"),
                     QStringLiteral("Open Google Cloud console"),
                     QStringLiteral("Abrir la consola de Google Cloud"),
                     QStringLiteral("Google-Cloud-Konsole öffnen"));
        break;
    }
    return contenuLienModele(googleKeyType::consoleURL(type, projet), texte, contenuSymboleLien);
}

std::optional<Lien> lienMaquette(const QString& hostText, Language language)
{
    // The label matches the lienMaquette row's title in titreIdentifiant.
    return contenuLienSaisi(hostText,
                            pick(language,
                                 QStringLiteral("Ouvrir la maquette"),
                                 QStringLiteral("Open the mockup"),
                                 QStringLiteral("Abrir la maqueta"),
                                 QStringLiteral("Entwurf öffnen")));
}

bool projetGoogleMontre(GoogleKeyType type)
{
    // The Cloud-console types return true; the other three break out of the switch to the false
    // below.
    switch (type) {
    case GoogleKeyType::oauth:
    case GoogleKeyType::apiKey:
    case GoogleKeyType::serviceAccount:
    case GoogleKeyType::other:
        return true;
    case GoogleKeyType::siteVerification:
    case GoogleKeyType::analytics:
    case GoogleKeyType::recaptcha:
        break;
    }
    return false;
}

QString titreIdentifiant(ChampIdentifiant champ, CredentialKind kind, Language language)
{
    // Titles depend on the field alone, except the secret and the address, which also depend on
    // the kind.
    switch (champ) {
    case ChampIdentifiant::partenaire:
        return pick(language,
                    QStringLiteral("Affiliation pour"),
                    QStringLiteral("Affiliate for"),
                    QStringLiteral("Afiliación para"),
                    QStringLiteral("Affiliate für"));
    case ChampIdentifiant::identifiant:
        return pick(language,
                    QStringLiteral("Identifiant"),
                    QStringLiteral("Username"),
                    QStringLiteral("Usuario"),
                    QStringLiteral("Benutzername"));
    case ChampIdentifiant::nomBase:
        return pick(language,
                    QStringLiteral("Base"),
                    QStringLiteral("Database name"),
                    QStringLiteral("Base"),
                    QStringLiteral("Datenbankname"));
    case ChampIdentifiant::clePublique:
        return pick(language,
                    QStringLiteral("Clé publique / ID client"),
                    QStringLiteral("Public key / client ID"),
                    QStringLiteral("Clave pública / ID de cliente"),
                    QStringLiteral("Öffentlicher Schlüssel / Client-ID"));
    case ChampIdentifiant::clePrivee:
        return pick(language,
                    QStringLiteral("Clé privée"),
                    QStringLiteral("Private key"),
                    QStringLiteral("Clave privada"),
                    QStringLiteral("Privater Schlüssel"));
    case ChampIdentifiant::motDePasse:
        // The secret field is named API key for AI entries and password for every other kind.
        if (kind == CredentialKind::ai) {
            return pick(language,
                        QStringLiteral("Clé API"),
                        QStringLiteral("API key"),
                        QStringLiteral("Clave API"),
                        QStringLiteral("API-Schlüssel"));
        }
        return pick(language,
                    QStringLiteral("Mot de passe"),
                    QStringLiteral("Password"),
                    QStringLiteral("Contraseña"),
                    QStringLiteral("Passwort"));
    case ChampIdentifiant::codeSuivi:
        return pick(language,
                    QStringLiteral("Code de suivi"),
                    QStringLiteral("Tracking code"),
                    QStringLiteral("Código de seguimiento"),
                    QStringLiteral("Tracking-Code"));
    case ChampIdentifiant::adresse:
        // The address title depends on the kind: affiliate site, URL for a mock-up, and server for
        // every other kind, including kinds whose rows never show this field.
        if (kind == CredentialKind::affiliation) {
            return pick(language,
                        QStringLiteral("Site d'affiliation"),
                        QStringLiteral("Affiliate site"),
                        QStringLiteral("Sitio de afiliación"),
                        QStringLiteral("Affiliate-Website"));
        }
        if (kind == CredentialKind::maquette) {
            return pick(language,
                        QStringLiteral("Adresse (URL)"),
                        QStringLiteral("Address (URL)"),
                        QStringLiteral("Dirección (URL)"),
                        QStringLiteral("Adresse (URL)"));
        }
        return pick(language,
                    QStringLiteral("Serveur"),
                    QStringLiteral("Server"),
                    QStringLiteral("Servidor"),
                    QStringLiteral("Server"));
    case ChampIdentifiant::lienMaquette:
        return pick(language,
                    QStringLiteral("Ouvrir la maquette"),
                    QStringLiteral("Open the mockup"),
                    QStringLiteral("Abrir la maqueta"),
                    QStringLiteral("Entwurf öffnen"));
    case ChampIdentifiant::port:
        return pick(language,
                    QStringLiteral("Port"),
                    QStringLiteral("Port"),
                    QStringLiteral("Puerto"),
                    QStringLiteral("Port"));
    }
    // Reached only if champ holds a value none of the cases name; the title is then empty.
    return QString();
}

QList<RangeeIdentifiant> rangeesIdentifiants(CredentialKind kind,
                                             DBEntryType type,
                                             bool motDePasseStocke,
                                             const QString& hostText,
                                             Language language)
{
    // google and base select which fields replace the account pair; base needs both the database
    // kind and the base entry type.
    const bool google = kind == CredentialKind::google;
    const bool base = kind == CredentialKind::database && type == DBEntryType::base;
    // A database without a stored password is the database alone: its logins are entries of their own.
    const bool compte = !google && (!base || motDePasseStocke);
    // Decides each field's visibility from the flags above. For example, a database of type base
    // with no stored password gives compte false, so only nomBase, adresse and port show, titled
    // Base, Server and Port in English.
    const auto montre = [&](ChampIdentifiant champ) {
        switch (champ) {
        case ChampIdentifiant::partenaire:
        case ChampIdentifiant::codeSuivi:
            return kind == CredentialKind::affiliation;
        case ChampIdentifiant::identifiant:
        case ChampIdentifiant::motDePasse:
            return compte;
        case ChampIdentifiant::nomBase:
            return base;
        case ChampIdentifiant::clePublique:
        case ChampIdentifiant::clePrivee:
            return google;
        case ChampIdentifiant::adresse:
            return !google && kind != CredentialKind::social;
        case ChampIdentifiant::lienMaquette:
            // The mock-up link row appears only while the host text already opens, so it shows or
            // hides as the address is typed.
            return kind == CredentialKind::maquette && adresseOuvrable(hostText).has_value();
        case ChampIdentifiant::port:
            return kind == CredentialKind::database;
        }
        return false;
    };
    QList<RangeeIdentifiant> rangees;
    // Walks the enum from partenaire to port by integer value, so the rows come out in declaration
    // order and any field declared after port would never be visited.
    for (int i = int(ChampIdentifiant::partenaire); i <= int(ChampIdentifiant::port); ++i) {
        const auto champ = ChampIdentifiant(i);
        if (montre(champ)) {
            // Each shown row is titled at once in the given language, so a change of language
            // needs the list rebuilt.
            rangees.append({champ, titreIdentifiant(champ, kind, language)});
        }
    }
    return rangees;
}

QString noticeCopie(const QString& copie, Language language)
{
    // Nothing copied yet gives an empty notice rather than a dangling " — copied".
    if (copie.isEmpty()) {
        return QString();
    }
    // For example, copie "Password" in English gives "Password — copied".
    return copie + QStringLiteral(" \u2014 ")
           + pick(language,
                  QStringLiteral("copié"),
                  QStringLiteral("copied"),
                  QStringLiteral("copiado"),
                  QStringLiteral("kopiert"));
}

QString titreRedirections(Language language)
{
    return pick(language,
                QStringLiteral("URI de redirection autorisés"),
                QStringLiteral("Authorized redirect URIs"),
                QStringLiteral("URI de redirección autorizados"),
                QStringLiteral("Autorisierte Weiterleitungs-URIs"));
}
} // namespace editeurContenu
