/*
 * Builds the vault's PDF listing in stages. fiches copies each Credential into a plain Fiche value
 * on the GUI thread. entrees orders the copies and turns each one into a titled block of label and
 * value lines. paginer then splits the blocks into pages by estimated height before dessiner draws
 * them. generer makes the copies on the calling thread and runs the rest through QtConcurrent, so
 * the worker never touches a Credential object. sansInformations separately blanks a PDF's
 * information dictionary in place.
 */
#include "vault/pdf/VaultPDF.h"

#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/vault/AIProvider.h"
#include "model/vault/AccessRole.h"
#include "model/vault/Credential.h"
#include "model/vault/DBEntryType.h"
#include "model/vault/GoogleKeyType.h"
#include "model/vault/OAuthClientType.h"
#include "model/vault/SocialNetwork.h"
#include "platform/text/Text.h"
#include "platform/text/dates/DateFormat.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/typography/PrintFonts.h"
#include "vault/Vault.h"

#include <QTimeZone>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace VaultPDF
{
namespace
{
// The estimate of the pagination, in points.
constexpr int listingPremierHaut = 56;
// Content begins 56 points down on the first page and 24 on each later page, and must not pass
// 770.
constexpr int listingSuiteHaut = 24;
constexpr int listingBas = 770;
constexpr int listingParLigne = 15;
constexpr int listingParBloc = 26 + 16;

LString listingLabel(const char16_t* fr, const char16_t* en, const char16_t* es, const char16_t* de)
{
    // The four texts follow pick's order (French, English, Spanish, German), and LString::in
    // selects one by language.
    return {QString::fromUtf16(fr), QString::fromUtf16(en), QString::fromUtf16(es), QString::fromUtf16(de)};
}

QString listingSymbole(CredentialKind kind, const Fiche& fiche)
{
    // AI entries show their provider's symbol and Google entries show their key type's symbol. An
    // unknown raw value falls back to the other case, and every remaining kind uses its kind's
    // symbol.
    switch (kind) {
    case CredentialKind::ai:
        return aiProvider::symbol(aiProvider::fromRaw(fiche.aiProviderRaw).value_or(AIProvider::other));
    case CredentialKind::google:
        return googleKeyType::symbol(googleKeyType::fromRaw(fiche.googleTypeRaw).value_or(GoogleKeyType::other));
    default:
        break;
    }
    return credentialKind::symbol(kind);
}

// The lines of one entry, in the order of the listing; a line whose condition fails is left out.
QList<std::pair<QString, QString>> listingLignes(const Fiche& f, CredentialKind kind, Language language)
{
    QList<std::pair<QString, QString>> lignes;
    // Each label is resolved in the listing language as it is added, so the lines hold plain
    // strings ready for drawing.
    const auto ajouter = [&](const LString& label, const QString& valeur) {
        lignes.append({label.in(language), valeur});
    };
    const bool siteAccess = kind == CredentialKind::siteAccess;
    const bool affiliation = kind == CredentialKind::affiliation;
    const bool database = kind == CredentialKind::database;
    const bool social = kind == CredentialKind::social;

    if (!f.username.isEmpty()) {
        ajouter(listingLabel(u"Identifiant", u"Username", u"Usuario", u"Benutzername"), f.username);
    }
    // The secret is read here, on the worker thread, from what fiches copied into comptePassword.
    // An empty secret adds no line.
    const QString password = Vault::lireSecret(f.comptePassword);
    if (!password.isEmpty()) {
        ajouter(listingLabel(u"Mot de passe", u"Password", u"Contraseña", u"Passwort"), password);
    }
    // Only OAuth Google keys get this line. An unrecognised client type still prints, as
    // unspecified.
    if (kind == CredentialKind::google && googleKeyType::fromRaw(f.googleTypeRaw) == GoogleKeyType::oauth) {
        const OAuthClientType type = oauthClientType::fromRaw(f.oauthTypeRaw).value_or(OAuthClientType::unspecified);
        ajouter(listingLabel(u"Type d'application", u"Application type", u"Tipo de aplicación", u"Anwendungstyp"),
                oauthClientType::label(type).in(language));
    }
    // Every AI entry gets a provider line, and an unrecognised provider prints as other.
    if (kind == CredentialKind::ai) {
        const AIProvider provider = aiProvider::fromRaw(f.aiProviderRaw).value_or(AIProvider::other);
        ajouter(listingLabel(u"Fournisseur", u"Provider", u"Proveedor", u"Anbieter"),
                aiProvider::label(provider).in(language));
    }
    if (!f.googleProject.isEmpty()) {
        ajouter(listingLabel(u"Projet Google (identifiant)",
                             u"Google project (ID)",
                             u"Proyecto de Google (ID)",
                             u"Google-Projekt (ID)"),
                f.googleProject);
    }
    if (!f.redirectURIs.isEmpty()) {
        ajouter(listingLabel(u"URI de redirection autorisés",
                             u"Authorized redirect URIs",
                             u"URI de redirección autorizados",
                             u"Autorisierte Weiterleitungs-URIs"),
                f.redirectURIs);
    }
    if (!f.publicKey.isEmpty()) {
        // The same public key field is labelled as a tracking code for affiliation entries.
        ajouter(affiliation
                    ? listingLabel(u"Code de suivi", u"Tracking code", u"Código de seguimiento", u"Tracking-Code")
                    : listingLabel(u"Clé publique / ID client",
                                   u"Public key / client ID",
                                   u"Clave pública / ID de cliente",
                                   u"Öffentlicher Schlüssel / Client-ID"),
                f.publicKey);
    }
    const QString cle = Vault::lireSecret(f.compteCle);
    if (!cle.isEmpty()) {
        ajouter(listingLabel(u"Clé privée", u"Private key", u"Clave privada", u"Privater Schlüssel"), cle);
    }
    if (!f.partner.isEmpty()) {
        ajouter(listingLabel(u"Affiliation pour", u"Affiliate for", u"Afiliación para", u"Affiliate für"), f.partner);
    }
    if (database && !f.databaseName.isEmpty()) {
        ajouter(listingLabel(u"Base", u"Database name", u"Base", u"Datenbankname"), f.databaseName);
    }
    if (social) {
        const SocialNetwork network = socialNetwork::fromRaw(f.socialRaw).value_or(SocialNetwork::autre);
        ajouter(listingLabel(u"Réseau", u"Network", u"Red", u"Netzwerk"), socialNetwork::nom(network, language));
        if (!f.loginURL.isEmpty()) {
            ajouter(
                listingLabel(u"Adresse de connexion", u"Sign-in address", u"Dirección de acceso", u"Anmeldeadresse"),
                f.loginURL);
        }
    }
    // Databases not of the identifiant type always get this line, with a placeholder text when no
    // account is listed.
    if (database && f.dbTypeRaw != qint64(DBEntryType::identifiant)) {
        const QString comptes = !f.dbUserList.isEmpty() ? f.dbUserList.join(QStringLiteral(", "))
                                                        : listingLabel(u"Aucun compte recensé",
                                                                       u"No account recorded",
                                                                       u"Ninguna cuenta registrada",
                                                                       u"Kein Konto erfasst")
                                                              .in(language);
        ajouter(
            listingLabel(u"Comptes ayant accès", u"Accounts with access", u"Cuentas con acceso", u"Konten mit Zugriff"),
            comptes);
    }
    if (!f.hostText.isEmpty()) {
        ajouter(
            affiliation
                ? listingLabel(u"Site d'affiliation", u"Affiliate site", u"Sitio de afiliación", u"Affiliate-Website")
                : listingLabel(u"Serveur", u"Server", u"Servidor", u"Server"),
            f.hostText);
    }
    if (f.port > 0) {
        ajouter(listingLabel(u"Port", u"Port", u"Puerto", u"Port"), QString::number(f.port));
    }
    if (siteAccess) {
        const AccessRole role = accessRole::fromRaw(f.accessRoleRaw).value_or(AccessRole::other);
        ajouter(listingLabel(u"Type d'accès", u"Access type", u"Tipo de acceso", u"Zugriffstyp"),
                accessRole::label(role).in(language));
        if (!f.displayName.isEmpty()) {
            ajouter(listingLabel(u"Nom affiché", u"Display name", u"Nombre visible", u"Anzeigename"), f.displayName);
        }
        if (!f.accountEmail.isEmpty()) {
            ajouter(listingLabel(u"E-mail du compte", u"Account email", u"Correo de la cuenta", u"E-Mail des Kontos"),
                    f.accountEmail);
        }
        if (!f.accountGroups.isEmpty()) {
            ajouter(listingLabel(u"Groupes", u"Groups", u"Grupos", u"Gruppen"), f.accountGroups);
        }
        if (!f.accountID.isEmpty()) {
            ajouter(listingLabel(u"ID sur le site", u"ID on the site", u"ID en el sitio", u"ID auf der Website"),
                    f.accountID);
        }
        if (f.joinedAt) {
            // The join date prints without a time, in the listing language.
            ajouter(listingLabel(u"Inscrit le", u"Joined", u"Registrado el", u"Beigetreten am"),
                    vrnDateSeule(*f.joinedAt, language));
        }
    }
    if (f.site) {
        // The linked site prints as its name and host joined by a dash.
        ajouter(listingLabel(u"Site lié", u"Linked site", u"Sitio vinculado", u"Verknüpfte Website"),
                f.site->first + QStringLiteral(" — ") + f.site->second);
    }
    if (!f.notes.isEmpty()) {
        ajouter(listingLabel(u"Notes", u"Notes", u"Notas", u"Notizen"), f.notes);
    }
    return lignes;
}

// Off the GUI thread: the secrets, the blocks, the pages and the drawing.
std::optional<QByteArray> listingComplet(QList<Fiche> fiches, Language language, QString stamp)
{
    // Runs on the worker: entrees, then paginer, then dessiner with the stamp computed before the
    // thread started. An empty optional from dessiner is passed on as it is.
    return dessiner(paginer(entrees(std::move(fiches), language)), stamp);
}
} // namespace

QList<Fiche> fiches(const QList<Credential*>& credentials)
{
    // Each Credential is copied field by field, so the worker thread only reads these values. For
    // the secrets, only what Vault returns for reading them later is kept.
    QList<Fiche> copies;
    copies.reserve(credentials.size());
    for (const Credential* c : credentials) {
        Fiche f;
        f.uid = c->uid;
        f.kindRaw = c->kindRaw;
        f.label = c->label;
        f.username = c->username;
        f.hostText = c->hostText;
        f.port = c->port;
        f.databaseName = c->databaseName;
        f.publicKey = c->publicKey;
        f.partner = c->partner;
        f.googleTypeRaw = c->googleTypeRaw;
        f.oauthTypeRaw = c->oauthTypeRaw;
        f.accessRoleRaw = c->accessRoleRaw;
        f.displayName = c->displayName;
        f.accountEmail = c->accountEmail;
        f.accountGroups = c->accountGroups;
        f.accountID = c->accountID;
        f.joinedAt = c->joinedAt;
        f.aiProviderRaw = c->aiProviderRaw;
        f.googleProject = c->googleProject;
        f.redirectURIs = c->redirectURIs;
        f.socialRaw = c->socialRaw;
        f.loginURL = c->loginURL;
        f.dbTypeRaw = c->dbTypeRaw;
        // dbUserList is a method of Credential, so its result is taken now rather than on the
        // worker.
        f.dbUserList = c->dbUserList();
        f.notes = c->notes;
        if (c->site) {
            f.site = std::pair{c->site->name, c->site->host()};
        }
        f.comptePassword = Vault::comptePassword(*c);
        f.compteCle = Vault::compteCle(*c);
        copies.append(std::move(f));
    }
    return copies;
}

QList<Entree> entrees(QList<Fiche> fiches, Language language)
{
    // Lowercasing once per entry spares the comparator from lowercasing both labels on every
    // comparison.
    QList<std::pair<QString, Fiche>> tries; // the lower-cased label, computed once
    tries.reserve(fiches.size());
    for (Fiche& f : fiches) {
        QString cle = text::lowercased(f.label);
        tries.append({std::move(cle), std::move(f)});
    }
    // Blocks are grouped by raw kind in ascending number, then by lowercase label in text order.
    // stable_sort keeps equal keys in input order.
    std::stable_sort(tries.begin(), tries.end(), [](const auto& a, const auto& b) {
        if (a.second.kindRaw != b.second.kindRaw) {
            return a.second.kindRaw < b.second.kindRaw;
        }
        return text::lessThan(a.first, b.first);
    });
    QList<Entree> blocs;
    blocs.reserve(tries.size());
    for (const auto& [cle, f] : std::as_const(tries)) {
        // A raw kind that credentialKind does not know is listed as other, with other's tint and
        // symbol, but is still sorted by its raw number.
        const CredentialKind kind = credentialKind::fromRaw(f.kindRaw).value_or(CredentialKind::other);
        Entree e;
        e.id = f.uid;
        e.kind = kind;
        e.icone = listingSymbole(kind, f);
        e.couleur = credentialKind::tint(kind);
        e.titre = f.label;
        e.lignes = listingLignes(f, kind, language);
        blocs.append(std::move(e));
    }
    return blocs;
}

QList<Entree> entrees(const QList<Credential*>& credentials)
{
    // Uses the current interface language, read on the calling thread.
    return entrees(fiches(credentials), AppSettings::shared().language());
}

QList<Page> paginer(const QList<Entree>& entrees)
{
    QList<Page> pages;
    Page courante;
    qint64 y = listingPremierHaut;
    for (const Entree& e : entrees) {
        // Example: an entry with 4 lines needs 15 × 4 + 42 = 102 points, so on the first page it
        // ends at 56 + 102 = 158.
        const qint64 h = listingParLigne * qint64(e.lignes.size()) + listingParBloc;
        // A block is never split or dropped. A block taller than a page still goes alone on a
        // fresh page, because the current page is then empty.
        if (y + h > listingBas && !courante.isEmpty()) {
            pages.append(std::move(courante));
            courante = Page();
            y = listingSuiteHaut;
        }
        courante.append(e);
        y += h;
    }
    if (!courante.isEmpty()) {
        pages.append(std::move(courante));
    }
    if (pages.isEmpty()) {
        // No entries still gives one empty page, so the result is never empty.
        pages.append(Page());
    }
    return pages;
}

QCoro::Task<std::optional<QByteArray>> generer(QList<Credential*> credentials)
{
    // Fonts are registered on the GUI thread; the worker only uses them.
    printFonts::charger();
    // Called for its effect before the worker starts, like the print fonts above; its result is
    // discarded.
    symbols::fontFamily();
    QList<Fiche> copies = fiches(credentials);
    const Language language = AppSettings::shared().language();
    // The language and the stamp are fixed here, so the listing reflects the moment of the
    // request, not the moment the worker finishes.
    QFuture<std::optional<QByteArray>> travail = QtConcurrent::run(listingComplet,
                                                                   std::move(copies),
                                                                   language,
                                                                   exportStamp(QDateTime::currentDateTime(), language));
    // The coroutine suspends until the worker's future finishes, without blocking the GUI thread.
    co_return co_await travail;
}

QByteArray sansInformations(QByteArray pdf)
{
    // Works on the raw bytes. It finds the /Info reference after the last trailer keyword, blanks
    // it, then blanks the contents of the object it names. Overwriting with spaces keeps every
    // byte offset, so the cross-reference table still points at the right places. A search that
    // fails returns the bytes as they stand at that point.
    const qsizetype trailer = pdf.lastIndexOf("\ntrailer");
    if (trailer < 0) {
        return pdf;
    }
    const qsizetype info = pdf.indexOf("/Info ", trailer);
    const qsizetype finInfo = info < 0 ? -1 : pdf.indexOf(" R", info);
    if (finInfo < 0) {
        return pdf;
    }
    // Example: "/Info 1 0 R" gives objet "1 0 obj", where the six skipped bytes are "/Info ". The
    // blanked span then runs through the final R.
    const QByteArray objet = pdf.mid(info + 6, finInfo - info - 6).trimmed() + " obj";
    for (qsizetype i = info; i < finInfo + 2; ++i) {
        pdf[i] = ' ';
    }
    // The object starts a line: "\n1 0 obj" and not "\n11 0 obj".
    const qsizetype debut = pdf.indexOf("\n" + objet);
    const qsizetype ouvre = debut < 0 ? -1 : pdf.indexOf("<<", debut);
    const qsizetype finObjet = ouvre < 0 ? -1 : pdf.indexOf("endobj", ouvre);
    const qsizetype ferme = finObjet < 0 ? -1 : pdf.lastIndexOf(">>", finObjet);
    // This covers a missing object, a missing << or endobj, and a >> found only before the <<.
    if (ferme <= ouvre) {
        return pdf;
    }
    // The << and >> delimiters stay, which leaves a dictionary holding only spaces.
    for (qsizetype i = ouvre + 2; i < ferme; ++i) {
        pdf[i] = ' ';
    }
    return pdf;
}
} // namespace VaultPDF

QString exportStamp(const QDateTime& date, Language language)
{
    // Formats a long date and a short time in the system time zone, for the given language.
    return DateFormat::styled(DateFormat::Style::long_,
                              DateFormat::Style::short_,
                              language::rawValue(language),
                              QTimeZone::systemTimeZone())
        .format(date);
}

QString exportStamp()
{
    // Reads the current time and the language setting on the calling thread.
    return exportStamp(QDateTime::currentDateTime(), AppSettings::shared().language());
}
