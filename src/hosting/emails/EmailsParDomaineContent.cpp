/*
 * Builds the content of the e-mail page from vault credentials of the email kind. This covers the
 * query that fetches them sorted by username, the filter down to one domain, the page's sections
 * grouped by domain, and the look of one address row with its password hidden or revealed. The
 * page's localized texts live here too. The functions keep no state; the page passes the fetched
 * credentials to emailsParDomaineContent and ligneEmail.
 */
#include "hosting/emails/EmailsParDomaineContent.h"

#include "hosting/GestionEmails.h"
#include "model/vault/Credential.h"
#include "platform/text/Text.h"
#include "platform/ui/theme/Theme.h"

store::Query<Credential> requeteEmails()
{
    // Filters on the stored raw kind, compared as a 64-bit integer, and sorts usernames with
    // text::lessThan.
    return store::Query<Credential>()
        .where(&Credential::kindRaw, store::Op::equal, qint64(CredentialKind::email))
        .sortBy(&Credential::username, text::lessThan);
}

QList<Credential*> emailsVisibles(const QList<Credential*>& fiches, const std::optional<QString>& domaine)
{
    // Without a domain, every credential is visible and the list is returned as it came.
    if (!domaine) {
        return fiches;
    }
    QList<Credential*> visibles;
    for (Credential* fiche : fiches) {
        // Matching is exact text equality with the domain GestionEmails derives from each
        // credential.
        if (GestionEmails::domaine(*fiche) == *domaine) {
            visibles.append(fiche);
        }
    }
    return visibles;
}

EmailsParDomaineContent emailsParDomaineContent(const QList<Credential*>& fiches,
                                                const std::optional<QString>& domaine,
                                                const std::optional<QString>& enCours,
                                                Language language)
{
    EmailsParDomaineContent content;
    content.titre = emailsPage::motTitre(language);
    if (domaine) {
        // Example: domain "example.org" in English gives "E-mails — example.org".
        content.titre += QStringLiteral(" — ") + *domaine;
    }
    const QList<Credential*> visibles = emailsVisibles(fiches, domaine);
    const QHash<QString, QList<Credential*>> parDomaine = GestionEmails::parDomaine(visibles);
    // One section per domain, in the order GestionEmails::domaines returns. An empty domain key
    // gets the localized no-domain title but keeps the empty key.
    for (const QString& d : GestionEmails::domaines(visibles)) {
        content.sections.append({d, d.isEmpty() ? emailsPage::sansDomaine(language) : d, parDomaine.value(d)});
    }
    if (enCours) {
        content.progression = emailsPage::progression(language, *enCours);
    }
    // The empty-state text is set only when nothing is visible, which also covers a domain filter
    // that matches nothing.
    if (visibles.isEmpty()) {
        content.vide = emailsPage::vide(language);
    }
    return content;
}

LigneEmailContent ligneEmail(Credential& entree, bool revelee, const QString& secret)
{
    LigneEmailContent ligne;
    ligne.entree = &entree;
    // The username is the main line; a credential without one falls back to its label.
    ligne.principale = entree.username.isEmpty() ? entree.label : entree.username;
    // The label becomes the second line only when both exist and differ, so it never repeats the
    // main line.
    if (!entree.username.isEmpty() && !entree.label.isEmpty() && entree.label != entree.username) {
        ligne.secondaire = entree.label;
    }
    ligne.revelee = revelee;
    ligne.symboleRevele = revelee ? QStringLiteral("eye.slash") : QStringLiteral("eye");
    // There are three states: hidden shows fixed dots in the secondary colour, revealed but empty
    // shows an amber dash, and otherwise the secret appears in the text colour in monospace.
    if (!revelee) {
        // The number of dots is fixed, so it says nothing of the password's length.
        ligne.motDePasse = QStringLiteral("••••••••");
        ligne.couleurMotDePasse = Theme::secondaryText();
    } else if (secret.isEmpty()) {
        ligne.motDePasse = QStringLiteral("—");
        ligne.couleurMotDePasse = Theme::amber();
    } else {
        ligne.motDePasse = secret;
        ligne.couleurMotDePasse = Theme::text();
        ligne.monospace = true;
    }
    return ligne;
}

namespace emailsPage
{
QString motTitre(Language language)
{
    return pick(language,
                QStringLiteral("E-mails"),
                QStringLiteral("E-mails"),
                QStringLiteral("Correos"),
                QStringLiteral("E-Mails"));
}

// clang-format off
QString info(Language language)
{
    return pick(language,
                QStringLiteral("Les adresses e-mail par domaine, avec leur mot de passe. Les fiches sont celles du coffre (nature « E-mail »)."),
                QStringLiteral("The e-mail addresses per domain, with their passwords. The entries are the vault's (kind “E-mail”)."),
                QStringLiteral("Las direcciones de correo por dominio, con su contraseña. Las fichas son las de la caja fuerte (tipo «Correo»)."),
                QStringLiteral("Die E-Mail-Adressen je Domain, mit ihren Passwörtern. Die Einträge sind die des Tresors (Art „E-Mail“)."));
}

QString vide(Language language)
{
    return pick(language,
                QStringLiteral("Aucune adresse enregistrée. Le + ajoute une fiche e-mail (elle apparaît aussi dans le coffre)."),
                QStringLiteral("No address recorded. The + adds an e-mail entry (it also appears in the vault)."),
                QStringLiteral("Ninguna dirección registrada. El + añade una ficha de correo (también aparece en la caja fuerte)."),
                QStringLiteral("Keine Adresse erfasst. Das + fügt einen E-Mail-Eintrag hinzu (er erscheint auch im Tresor)."));
}
// clang-format on

QString progression(Language language, const QString& adresse)
{
    // The address replaces the marker in one pass: an address holding "%1" stays as it is.
    const QString modele = pick(language,
                                QStringLiteral("Suppression de %1 chez l'hébergeur…"),
                                QStringLiteral("Deleting %1 at the host…"),
                                QStringLiteral("Eliminando %1 en el alojamiento…"),
                                QStringLiteral("%1 wird beim Hoster gelöscht …"));
    return modele.arg(adresse);
}

QString sansDomaine(Language language)
{
    return pick(language,
                QStringLiteral("Sans domaine"),
                QStringLiteral("No domain"),
                QStringLiteral("Sin dominio"),
                QStringLiteral("Ohne Domain"));
}

QString ouvrirFiche(Language language)
{
    return pick(language,
                QStringLiteral("Ouvrir la fiche"),
                QStringLiteral("Open the entry"),
                QStringLiteral("Abrir la ficha"),
                QStringLiteral("Eintrag öffnen"));
}

QString aucunMotDePasse(Language language)
{
    return pick(language,
                QStringLiteral("Aucun mot de passe enregistré."),
                QStringLiteral("No password stored."),
                QStringLiteral("Ninguna contraseña guardada."),
                QStringLiteral("Kein Passwort hinterlegt."));
}
} // namespace emailsPage
