/*
 * Holds what the credential editor edits, apart from its widgets, and moves it between the form
 * and a Credential. The constructor records what the editor was opened with and starts two live
 * queries, one of all sites and one of all entries. charger copies the entry into the public
 * fields and, when the vault is open, reads its secrets. While the form is edited, montre,
 * sections, ficheIcone, comptesConnus and basesDeCeCompte are recomputed from those fields and
 * queries. enregistrer writes the secrets through ecrireSecrets before any field, then copies the
 * trimmed fields into the entry, inserts a new one and saves the context once. supprimer purges,
 * removes and saves.
 */
#include "vault/editor/CredentialEditState.h"

#include "model/Enregistrer.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Characters.h"
#include "platform/text/Numbers.h"
#include "platform/text/Text.h"
#include "vault/Vault.h"

#include <QSet>

#include <algorithm>

namespace
{
// True only for a character the text helpers count as a line break but not as white space, so
// spaces never split a piece.
bool editeurCoupeLigne(char32_t c)
{
    return text::isWhiteSpaceOrLineBreak(c) && !text::isWhiteSpace(c);
}

// The pieces of `texte` between line breaks, empty pieces dropped. A separator is a whole character whose first
// code point breaks lines, so a CR LF pair is one.
QStringList editeurMorceaux(const QString& texte)
{
    QStringList morceaux;
    qsizetype debut = 0;
    qsizetype depuis = 0;
    const auto garder = [&](qsizetype fin) {
        if (fin > debut) {
            morceaux.append(texte.mid(debut, fin - debut));
        }
    };
    for (const qsizetype fin : characters::boundaries(texte)) {
        // Each boundary is taken as the end of one character, so this reads the first code point
        // of the character from depuis to fin; an empty piece gives 0, which is no break. For
        // "a\r\nb" the ends are 1, 3 and 4: at 3 the piece "\r\n" starts with a break, "a" is kept
        // and debut moves to 3, and the final garder keeps "b".
        const char32_t premier = QStringView(texte).mid(depuis, fin - depuis).toUcs4().value(0);
        if (editeurCoupeLigne(premier)) {
            // Keeps the text from just after the previous break up to the start of this one; two
            // breaks in a row make an empty piece, which garder drops.
            garder(depuis);
            debut = fin;
        }
        depuis = fin;
    }
    // The text after the last break; nothing is added when the text ends with a break.
    garder(texte.size());
    return morceaux;
}

// The texts of the lines, trimmed, empty ones dropped, one per line.
QString editeurJoindre(const QList<LigneURI>& lignes)
{
    QStringList textes;
    for (const LigneURI& ligne : lignes) {
        // Each line is trimmed before the blank test, so lines of spaces are dropped too: " a ",
        // "", "  " and "b" join to "a\nb".
        const QString texte = text::trimmingWhiteSpace(ligne.texte);
        if (!texte.isEmpty()) {
            textes.append(texte);
        }
    }
    return textes.join(u'\n');
}

QList<LigneURI> editeurLignes(const QStringList& textes)
{
    QList<LigneURI> lignes;
    for (const QString& texte : textes) {
        // Each text gets a fresh id, so two lines with the same text remain two distinct lines.
        lignes.append(LigneURI{QUuid::createUuid(), texte});
    }
    return lignes;
}

// The editor's saves of the store; their origin names this file.
void editeurEnregistrerBase(store::ModelContext& context)
{
    (void)VRN_ENREGISTRER(context);
}

// Unlike editeurEnregistrerBase, it hands the macro's result back, and supprimer returns it to its
// caller.
bool editeurEnregistrerSuppression(store::ModelContext& context)
{
    return VRN_ENREGISTRER(context);
}

// A stable sort, so names that compare equal keep the order they came in, which is the query's
// label order.
void editeurTrier(QStringList& textes)
{
    std::stable_sort(textes.begin(), textes.end(), text::lessThan);
}
} // namespace

// siteRef starts at initialSite, so a new entry is already linked to it before charger runs. The
// queries sort sites by name and entries by label.
CredentialEditState::CredentialEditState(store::ModelContext& context,
                                         Credential* credential,
                                         CredentialKind kind,
                                         std::optional<DBEntryType> dbType,
                                         Site* initialSite)
    : siteRef(initialSite)
    , m_context(context)
    , m_credential(credential)
    , m_kind(kind)
    , m_dbType(dbType)
    , m_initialSite(initialSite)
    , m_sites(context, store::Query<Site>().sortBy(&Site::name, text::lessThan))
    , m_tousLesAcces(context, store::Query<Credential>().sortBy(&Credential::label, text::lessThan))
{ }

// For Google, AI and social entries the symbol follows the picker's current value, so the header
// changes as the user picks. A database entry of type identifiant has its own symbol, and every
// other database type has the kind's.
QString CredentialEditState::ficheIcone() const
{
    switch (m_kind) {
    case CredentialKind::google:
        return googleKeyType::symbol(googleType);
    case CredentialKind::database:
        return dbEntryType == DBEntryType::identifiant ? QStringLiteral("person.badge.key.fill")
                                                       : credentialKind::symbol(m_kind);
    case CredentialKind::ai:
        return aiProvider::symbol(aiProvider);
    case CredentialKind::social:
        return socialNetwork::symbol(reseau);
    default:
        return credentialKind::symbol(m_kind);
    }
}

// Reads m_kind and the current field values on every call. basesDuCompte also scans every entry
// through basesDeCeCompte, so it appears only once the typed user name matches some database.
// suppression needs an existing entry. A value outside the enumeration falls through to false.
bool CredentialEditState::montre(SectionEditeur section) const
{
    switch (section) {
    case SectionEditeur::entete:
    case SectionEditeur::nom:
    case SectionEditeur::identifiants:
    case SectionEditeur::notes:
        return true;
    case SectionEditeur::typeAcces:
    case SectionEditeur::compteSite:
        return m_kind == CredentialKind::siteAccess;
    case SectionEditeur::fournisseurIA:
        return m_kind == CredentialKind::ai;
    case SectionEditeur::reseauSocial:
        return m_kind == CredentialKind::social;
    case SectionEditeur::typeBase:
        return m_kind == CredentialKind::database;
    case SectionEditeur::lignesCompte:
        return m_kind == CredentialKind::database && dbEntryType == DBEntryType::base;
    case SectionEditeur::basesDuCompte:
        return m_kind == CredentialKind::database && dbEntryType == DBEntryType::identifiant
               && !basesDeCeCompte().isEmpty();
    case SectionEditeur::cleGoogle:
        return m_kind == CredentialKind::google;
    case SectionEditeur::redirections:
        return m_kind == CredentialKind::google && googleType == GoogleKeyType::oauth;
    case SectionEditeur::suppression:
        return m_credential != nullptr;
    }
    return false;
}

QList<SectionEditeur> CredentialEditState::sections() const
{
    QList<SectionEditeur> shown;
    // Walks the enumeration as integers from entete to suppression, so it counts on the values
    // being contiguous and on suppression being the last one.
    for (int i = int(SectionEditeur::entete); i <= int(SectionEditeur::suppression); ++i) {
        if (montre(SectionEditeur(i))) {
            shown.append(SectionEditeur(i));
        }
    }
    return shown;
}

QStringList CredentialEditState::comptesConnus() const
{
    QStringList noms;
    QSet<QString> vus;
    for (const auto& entree : m_tousLesAcces.results()) {
        // Keeps only database entries whose raw type is 1. basesDeCeCompte takes the complement of
        // this filter.
        if (entree->kindRaw != qint64(CredentialKind::database) || entree->dbTypeRaw != 1) {
            continue;
        }
        const QString nom = text::trimmingWhiteSpace(entree->username);
        if (nom.isEmpty()) {
            continue;
        }
        // Names are deduplicated on a lowercased key. With "Admin" and then "admin" in label
        // order, only "Admin" is kept, and the sort follows.
        const QString cle = text::lowercased(nom);
        if (vus.contains(cle)) {
            continue;
        }
        vus.insert(cle);
        noms.append(nom);
    }
    editeurTrier(noms);
    return noms;
}

QStringList CredentialEditState::basesDeCeCompte() const
{
    // A blank user name gives an empty list, so montre hides basesDuCompte.
    const QString cherche = text::lowercased(text::trimmingWhiteSpace(username));
    if (cherche.isEmpty()) {
        return {};
    }
    QStringList bases;
    for (const auto& entree : m_tousLesAcces.results()) {
        if (entree->kindRaw != qint64(CredentialKind::database) || entree->dbTypeRaw == 1) {
            continue;
        }
        const QStringList comptes = entree->dbUserList();
        const bool cite = std::any_of(comptes.begin(), comptes.end(), [&cherche](const QString& compte) {
            return text::lowercased(compte) == cherche;
        });
        if (cite) {
            // One name per entry, even when several of its account names match, because any_of
            // stops at the first match.
            bases.append(entree->databaseName.isEmpty() ? entree->label : entree->databaseName);
        }
    }
    editeurTrier(bases);
    return bases;
}

void CredentialEditState::charger(bool coffreOuvert)
{
    // A new entry has no stored secret to read, so the secrets count as loaded at once and the eye
    // toggles without asking to unlock. dbEntryType keeps its default base unless a type was
    // given.
    if (!m_credential) {
        secretsCharges = true;
        siteRef = m_initialSite;
        if (m_dbType) {
            dbEntryType = *m_dbType;
        }
        return;
    }
    const Credential& c = *m_credential;
    label = c.label;
    username = c.username;
    hostText = c.hostText;
    // A port of 0 or less shows an empty field. enregistrer parses it back, and an empty or
    // unparsable field becomes 0.
    portText = c.port > 0 ? numbers::integer(c.port) : QString();
    databaseName = c.databaseName;
    publicKey = c.publicKey;
    partner = c.partner;
    googleType = c.googleType();
    // A raw value that oauthClientType::fromRaw does not recognise falls back to unspecified.
    oauthType = oauthClientType::fromRaw(c.oauthTypeRaw).value_or(OAuthClientType::unspecified);
    accessRole = c.accessRole();
    displayName = c.displayName;
    accountEmail = c.accountEmail;
    accountGroups = c.accountGroups;
    accountID = c.accountID;
    joinedKnown = c.joinedAt.has_value();
    // Without a stored join date the picker still gets a value, the current time; joinedKnown
    // false keeps that value from being saved.
    joinedAt = c.joinedAt.value_or(QDateTime::currentDateTime());
    aiProvider = c.aiProvider();
    dbEntryType = c.dbType();
    reseau = c.social();
    loginURL = c.loginURL;
    lignesCompte = editeurLignes(c.dbUserList());
    // The brand is the linked site's apex domain when the entry has a site, and otherwise its
    // stored domain scope.
    marque = c.site ? c.site->apexDomain() : c.domainScope;
    googleProject = c.googleProject;
    redirectURIs = c.redirectURIs;
    QStringList uris;
    // The pieces are split on line breaks and then trimmed. A piece made only of spaces trims to
    // empty and still becomes a line.
    for (const QString& morceau : editeurMorceaux(c.redirectURIs)) {
        uris.append(text::trimmingWhiteSpace(morceau));
    }
    lignesURI = editeurLignes(uris);
    notes = c.notes;
    siteRef = c.site;
    // Checked whether or not the vault is open; the secrets themselves are read only below.
    motDePasseStocke = Vault::aUnMotDePasse(c);
    // With the vault locked, secretsCharges stays false and m_passwordLu and m_privateKeyLu stay
    // empty, so the eye has to ask for an unlock first.
    if (coffreOuvert) {
        lireSecrets();
    }
}

void CredentialEditState::lireSecrets()
{
    // An unreadable secret comes back empty, which leaves its field empty and raises its Illisible
    // flag. The value that was read is kept in m_passwordLu or m_privateKeyLu, so ecrireSecrets
    // can skip a secret that was not changed.
    const std::optional<QString> motDePasse = Vault::passwordSiLisible(*m_credential);
    const std::optional<QString> cle = Vault::privateKeySiLisible(*m_credential);
    password = motDePasse.value_or(QString());
    privateKey = cle.value_or(QString());
    passwordIllisible = !motDePasse;
    privateKeyIllisible = !cle;
    m_passwordLu = motDePasse;
    m_privateKeyLu = cle;
    secretsCharges = true;
}

bool CredentialEditState::ecrireSecrets(const Credential& cible, bool nouvelle)
{
    // The table binds both secrets to their fields by reference so one loop handles both, the
    // password first.
    const struct
    {
        ChampSecret champ;
        const QString& texte;
        bool illisible;
        const std::optional<QString>& lu;
        bool (*ecrire)(const QString&, const Credential&);
    } secrets[] = {
        {ChampSecret::password, password, passwordIllisible, m_passwordLu, &Vault::setPassword},
        {ChampSecret::privateKey, privateKey, privateKeyIllisible, m_privateKeyLu, &Vault::setPrivateKey},
    };
    std::optional<ChampSecret> ecrit;
    for (const auto& secret : secrets) {
        // An empty field removes the stored secret only when it showed it: not for a new entry (there is
        // none), not while the vault was locked at the load, nor when the secret could not be read. A
        // secret left as it was read is not written again.
        const bool videMuet = secret.texte.isEmpty() && (nouvelle || !secretsCharges || secret.illisible);
        if (videMuet || (secret.lu && secret.texte == *secret.lu)) {
            continue;
        }
        // Order matters. When the private key is refused, the password has already been written.
        // For a new entry, the next lines clear it. For an existing entry, that password write
        // stays, and only the other fields are left unchanged.
        if (!secret.ecrire(secret.texte, cible)) {
            // The view reads this to show which secret the keychain refused.
            secretRefuse = secret.champ;
            if (nouvelle && ecrit == ChampSecret::password) {
                (void)Vault::setPassword(QString(), cible); // the entry is not created: nothing of it stays
            }
            return false;
        }
        ecrit = secret.champ;
    }
    // A save that goes through clears a refusal left from an earlier attempt, which hides the
    // banner.
    secretRefuse.reset();
    return true;
}

Credential* CredentialEditState::enregistrer()
{
    std::unique_ptr<Credential> nouvelle;
    if (!m_credential) {
        // Built but not yet inserted. If a secret is refused, the unique_ptr frees it on return,
        // and the store never sees it.
        nouvelle = std::make_unique<Credential>(m_kind, label, nullptr);
    }
    Credential& c = m_credential ? *m_credential : *nouvelle;
    // The secrets first (a new entry's uid is known before its insert): a refusal leaves the entry and the
    // store as they were, so no entry points at a secret that is not there.
    if (!ecrireSecrets(c, nouvelle != nullptr)) {
        return nullptr;
    }
    c.label = text::trimmingWhiteSpace(label);
    c.username = text::trimmingWhiteSpace(username);
    c.hostText = text::trimmingWhiteSpace(hostText);
    // An unparsable or empty port becomes 0, and charger shows 0 as an empty field.
    c.port = numbers::parseInteger(portText).value_or(0);
    c.databaseName = text::trimmingWhiteSpace(databaseName);
    // The public key is also trimmed of line breaks. The two secrets are never touched here.
    c.publicKey = text::trimmingWhiteSpaceAndLineBreaks(publicKey);
    c.partner = text::trimmingWhiteSpace(partner);
    c.googleTypeRaw = qint64(googleType);
    c.oauthTypeRaw = qint64(oauthType);
    c.accessRoleRaw = qint64(accessRole);
    // The account fields are written only for site access entries; other kinds keep whatever they
    // stored.
    if (m_kind == CredentialKind::siteAccess) {
        c.displayName = text::trimmingWhiteSpace(displayName);
        c.accountEmail = text::trimmingWhiteSpace(accountEmail);
        c.accountGroups = text::trimmingWhiteSpace(accountGroups);
        c.accountID = text::trimmingWhiteSpace(accountID);
        c.joinedAt = joinedKnown ? std::optional<QDateTime>(joinedAt) : std::nullopt;
    }
    c.aiProviderRaw = qint64(aiProvider);
    c.dbTypeRaw = qint64(dbEntryType);
    c.socialRaw = qint64(reseau);
    c.loginURL = text::trimmingWhiteSpace(loginURL);
    // Only a database of type base takes its account lines; other database entries keep their
    // stored dbUsers.
    if (m_kind == CredentialKind::database && dbEntryType == DBEntryType::base) {
        c.dbUsers = editeurJoindre(lignesCompte);
    }
    if (m_kind == CredentialKind::social) {
        c.domainScope = marque;
        c.site = nullptr;
        // An "autre" network with some host text is replaced by socialNetwork::deviner's guess
        // from that untrimmed host text.
        if (reseau == SocialNetwork::autre && !hostText.isEmpty()) {
            c.socialRaw = qint64(socialNetwork::deviner(hostText));
        }
    }
    c.googleProject = text::trimmingWhiteSpaceAndLineBreaks(googleProject);
    // Written for every kind from the edited lines, not from the redirectURIs field, which holds
    // only the loaded text.
    c.redirectURIs = editeurJoindre(lignesURI);
    if (m_kind != CredentialKind::social) {
        // The scope is left as stored: the form has no field for it, and an entry for every site ("*") or for
        // a domain would otherwise fall back to its own site at every save. A new entry keeps the empty default.
        c.site = m_kind == CredentialKind::google ? nullptr : siteRef;
    }
    c.notes = notes;
    // insert takes the new entry's ownership and returns its pointer; an existing entry was edited
    // in place.
    Credential* entree = nouvelle ? m_context.insert(std::move(nouvelle)) : m_credential;
    editeurEnregistrerBase(m_context);
    return entree;
}

bool CredentialEditState::supprimer()
{
    if (!m_credential) {
        return false;
    }
    // Called while the entry is still in the context, before it is removed.
    Vault::purgerALaSuppression(*m_credential, m_context);
    m_context.remove(*m_credential);
    return editeurEnregistrerSuppression(m_context);
}

bool CredentialEditState::basculerSecrets()
{
    // With the secrets unread, nothing changes, and the false result tells the view to ask for an
    // unlock.
    if (!secretsCharges) {
        return false;
    }
    montrerSecrets = !montrerSecrets;
    return true;
}

void CredentialEditState::secretsDeverrouilles()
{
    // A new entry has nothing to read. Either way the secrets are then shown, rather than toggled.
    if (m_credential) {
        lireSecrets();
    } else {
        secretsCharges = true;
    }
    montrerSecrets = true;
}
