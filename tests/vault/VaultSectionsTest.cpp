/*
 * Tests for vaultSections, which turns the vault's credentials and social measures into titled
 * list sections, row contents, redirect lines, profile addresses and account-state lines. The
 * fixture owns credentials and measures. Its source() builds a VaultListeSource from the shown
 * rows (or the whole vault), the page filters, the unfolded uids, an IndexCoffre over the whole
 * vault with newest-first measures, and a language. Tests change fixture entries and then call
 * source() again, so each check reads a source built after the change. Table-driven cases use
 * SCOPED_TRACE so a failure names the input it came from.
 */
#include "vault/liste/VaultSections.h"

#include "fakes/MemoryStore.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/store/ModelContext.h"
#include "vault/social/MesureSociale.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// A small vault kept by the fixture; `source` reads it as one drawing of the list would.
struct VaultSectionsFixture
{
    // The credential is held by unique_ptr, so the returned reference stays valid when the vector
    // reallocates as later entries are added.
    Credential& add(CredentialKind kind, const QString& label)
    {
        entries.push_back(std::make_unique<Credential>(kind, label, nullptr));
        return *entries.back();
    }

    // Builds an `other` entry and then overwrites its kind with a raw stored number.
    Credential& addRaw(qint64 kindRaw, const QString& label)
    {
        Credential& entry = add(CredentialKind::other, label);
        entry.kindRaw = kindRaw;
        return entry;
    }

    // Each measure is dated a fixed UTC instant minus ageDays days, so ageDays 0 is the newest and
    // the order never depends on the test's run time.
    MesureSociale& mesure(const Credential& entry, qint64 abonnes, EtatCompte etat, int ageDays)
    {
        auto made = std::make_unique<MesureSociale>(entry.uid, abonnes, etat, u"detail"_s);
        made->date = QDateTime(QDate(2026, 3, 10), QTime(9, 30), Qt::UTC).addDays(-ageDays);
        mesures.push_back(std::move(made));
        return *mesures.back();
    }

    QList<Credential*> all() const
    {
        QList<Credential*> list;
        for (const auto& entry : entries) {
            list.append(entry.get());
        }
        return list;
    }

    // Defaults are an empty filter set and French, which is the language most expected texts below
    // are written in.
    VaultListeSource source(VaultFiltres page = {}, Language language = Language::fr) const
    {
        // The measures newest first, as the page's live query keeps them.
        QList<MesureSociale*> newest;
        for (const auto& mesure : mesures) {
            newest.append(mesure.get());
        }
        // The comparator uses > so newer dates come first; stable_sort keeps insertion order among
        // measures with equal dates.
        std::stable_sort(newest.begin(), newest.end(), [](const MesureSociale* a, const MesureSociale* b) {
            return a->date > b->date;
        });
        const QList<Credential*> vault = all();
        // Rows come from `shown` when it is set, but the index is always built over the whole
        // vault, so lookups such as basesOuvertesPar still see entries the search hides.
        return {shown ? *shown : vault, std::move(page), deplies, IndexCoffre(vault, newest), language};
    }

    std::vector<std::unique_ptr<Credential>> entries;
    std::vector<std::unique_ptr<MesureSociale>> mesures;
    // Uids of the rows the user has unfolded; ligne sets deplie from membership here.
    QSet<QString> deplies;
    std::optional<QList<Credential*>> shown; // the search's result, when narrower than the vault
};

// Section titles in order, so a whole layout can be compared in one EXPECT.
QStringList vaultSectionsTitles(const QList<VaultSection>& sections)
{
    QStringList titles;
    for (const VaultSection& section : sections) {
        titles.append(section.titre);
    }
    return titles;
}

// Labels of one section's rows, in the order the section lists them.
QStringList vaultSectionsLabels(const VaultSection& section)
{
    QStringList labels;
    for (const LigneCoffreContent& row : section.lignes) {
        labels.append(row.credential->label);
    }
    return labels;
}
} // namespace

// lignesRedirection splits at CR, LF, CRLF, vertical tab, form feed, NEL and the Unicode line and
// paragraph separators, trims spaces and tabs from each piece, drops pieces left empty, and keeps
// repeated addresses; empty input gives an empty list.
TEST(VaultSections, RedirectAddressesAreCutAtEveryLineBreakTrimmedAndKeptWithRepeats)
{
    // The fourth case checks that a repeated "x" survives while the blank and tab-only pieces
    // around it vanish.
    const std::pair<QString, QStringList> cases[] = {
        {u"https://a.example/cb\n\n  https://b.example/cb  "_s, {u"https://a.example/cb"_s, u"https://b.example/cb"_s}},
        {u"a\u2028b\u000Bc"_s, {u"a"_s, u"b"_s, u"c"_s}},
        {u"a\r\nb\rc\u000Cd\u0085e\u2029f"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s}},
        {u"\tx \nx\n \t\n"_s, {u"x"_s, u"x"_s}},
        {u""_s, {}},
    };
    for (const auto& [text, lines] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(vaultSections::lignesRedirection(text), lines);
    }
}

// alice is a login (dbTypeRaw 1) whose username " Alice " is matched, trimmed and
// case-insensitively, against each line of every database's dbUsers.
TEST(VaultSections, AnAccountListsTheDatabasesThatNameItAcrossTheWholeVault)
{
    VaultSectionsFixture f;
    Credential& alice = f.add(CredentialKind::database, u"login alice"_s);
    alice.dbTypeRaw = 1;
    alice.username = u" Alice "_s;
    Credential& zeta = f.add(CredentialKind::database, u"z label"_s);
    zeta.databaseName = u"Zeta"_s;
    zeta.dbUsers = u"ALICE"_s;
    Credential& alpha = f.add(CredentialKind::database, u"a label"_s);
    alpha.databaseName = u"alpha"_s;
    alpha.dbUsers = u"bob\n\talice  \nAlice"_s;
    Credential& unnamed = f.add(CredentialKind::database, u"Sans nom"_s);
    unnamed.dbUsers = u"aLiCe"_s;
    // Two databases with the same name both appear, so matches are not merged by name.
    for (int copy = 0; copy < 2; ++copy) {
        Credential& dup = f.add(CredentialKind::database, u"dup label"_s);
        dup.databaseName = u"dup"_s;
        dup.dbUsers = u"alice"_s;
    }
    // A login naming alice in dbUsers is skipped, because only databases are searched.
    Credential& otherLogin = f.add(CredentialKind::database, u"another login"_s);
    otherLogin.dbTypeRaw = 1;
    otherLogin.dbUsers = u"alice"_s; // an account, not a database
    f.add(CredentialKind::database, u"bob only"_s).dbUsers = u"bob"_s;
    f.add(CredentialKind::other, u"not a database"_s).dbUsers = u"alice"_s;
    Credential& blank = f.add(CredentialKind::database, u"blank login"_s);
    blank.dbTypeRaw = 1;
    blank.username = u" \t"_s;
    Credential& empty = f.add(CredentialKind::database, u"empty login"_s);
    empty.dbTypeRaw = 1;
    // The shown list holds no database, yet the expected list is full, because the index covers
    // the whole vault.
    f.shown = QList<Credential*>{&alice, &blank}; // the search hides every database

    const VaultListeSource source = f.source();
    // Ordered by code point, so uppercase names sort before lowercase ones. alpha counts once
    // although two of its lines name alice. The unnamed database shows as Sans nom.
    const QStringList expected{u"Sans nom"_s, u"Zeta"_s, u"alpha"_s, u"dup"_s, u"dup"_s};
    EXPECT_EQ(source.index.basesOuvertesPar(alice), expected);
    EXPECT_EQ(vaultSections::ligne(alice, source).details, expected);
    // A username of only whitespace, or none at all, matches nothing, so the row gets no details.
    EXPECT_TRUE(vaultSections::ligne(blank, source).details.isEmpty());
    EXPECT_TRUE(vaultSections::ligne(empty, source).details.isEmpty());
    // A database lists its own accounts, once each whatever their case; a stored type 5 is a database.
    EXPECT_EQ(vaultSections::ligne(alpha, source).details, (QStringList{u"bob"_s, u"alice"_s}));
    alpha.dbTypeRaw = 5;
    // source() is rebuilt so the changed type is read.
    EXPECT_EQ(vaultSections::ligne(alpha, f.source()).details, (QStringList{u"bob"_s, u"alice"_s}));
}

// A row starts folded unless its uid is in deplies. detailsVisibles needs both deplie and at least
// one detail line, and the help texts follow the source's language.
TEST(VaultSections, ARowIsUnfoldedWhileItsUidIsKeptAndItHasLines)
{
    VaultSectionsFixture f;
    Credential& oauth = f.add(CredentialKind::google, u"OAuth"_s);
    oauth.redirectURIs = u"https://a.example/cb"_s;
    Credential& bare = f.add(CredentialKind::email, u"Mail"_s);
    LigneCoffreContent row = vaultSections::ligne(oauth, f.source());
    EXPECT_FALSE(row.deplie);
    EXPECT_EQ(row.aideOuvrir, u"Ouvrir la fiche"_s);
    EXPECT_EQ(row.aideCopier, u"Copier"_s);
    EXPECT_EQ(row.row.label, u"OAuth"_s);

    // bare is added too, to show that being unfolded alone is not enough.
    f.deplies = {oauth.uid, bare.uid};
    EXPECT_TRUE(vaultSections::ligne(oauth, f.source()).detailsVisibles());
    // A kept uid without lines shows nothing; the lines come back as soon as the entry has some.
    const LigneCoffreContent sansLignes = vaultSections::ligne(bare, f.source());
    EXPECT_TRUE(sansLignes.deplie);
    EXPECT_FALSE(sansLignes.detailsVisibles());
    // An email entry also gets its lines from redirectURIs.
    bare.redirectURIs = u"x"_s;
    EXPECT_TRUE(vaultSections::ligne(bare, f.source()).detailsVisibles());

    const LigneCoffreContent german = vaultSections::ligne(oauth, f.source({}, Language::de));
    EXPECT_EQ(german.aideOuvrir, u"Eintrag öffnen"_s);
    EXPECT_EQ(german.aideCopier, u"Kopieren"_s);
}

// AI keys are grouped by aiProviderRaw, with 1 under OpenAI and both 5 and 9 under Autre IA.
// Entries of other kinds are ignored, and providers without keys get no section.
TEST(VaultSections, AIKeysGoByProviderWithUnknownValuesUnderOther)
{
    VaultSectionsFixture f;
    f.add(CredentialKind::ai, u"gpt"_s).aiProviderRaw = 1;
    f.add(CredentialKind::ai, u"other five"_s).aiProviderRaw = 5;
    f.add(CredentialKind::ai, u"other nine"_s).aiProviderRaw = 9;
    f.add(CredentialKind::google, u"not ai"_s);

    const QList<VaultSection> all = vaultSections::aiSections(f.source());
    ASSERT_EQ(vaultSectionsTitles(all), (QStringList{u"Clés IA · OpenAI"_s, u"Clés IA · Autre IA"_s}));
    EXPECT_EQ(vaultSectionsLabels(all[0]), QStringList{u"gpt"_s});
    // Within a section, rows keep vault insertion order.
    EXPECT_EQ(vaultSectionsLabels(all[1]), (QStringList{u"other five"_s, u"other nine"_s}));
    EXPECT_EQ(vaultSectionsTitles(vaultSections::aiSections(f.source({}, Language::en))),
              (QStringList{u"AI keys · OpenAI"_s, u"AI keys · Other AI"_s}));

    // With the page filtered to one provider, the title is the provider name alone, without the
    // "Clés IA · " prefix. A provider with no keys, here mistral, gives no section at all.
    const std::pair<AIProvider, QStringList> filtered[] = {
        {AIProvider::mistral, {}},
        {AIProvider::openai, {u"OpenAI"_s}},
        {AIProvider::other, {u"Autre IA"_s}},
    };
    for (const auto& [provider, titles] : filtered) {
        SCOPED_TRACE(int(provider));
        VaultFiltres page;
        page.filtre = CredentialKind::ai;
        page.aiFiltre = provider;
        EXPECT_EQ(vaultSectionsTitles(vaultSections::aiSections(f.source(page))), titles);
    }
}

// Google keys are grouped by googleTypeRaw: 0 is OAuth, 6 is reCAPTCHA, and 5 and 12 both fall
// under the other section. Sections come in a fixed order, not in raw-number order, since 6
// precedes the group holding 5.
TEST(VaultSections, GoogleKeysGoByTypeWithReCaptchaBeforeTheOtherKeys)
{
    VaultSectionsFixture f;
    f.add(CredentialKind::google, u"twelve"_s).googleTypeRaw = 12;
    f.add(CredentialKind::google, u"captcha"_s).googleTypeRaw = 6;
    f.add(CredentialKind::google, u"five"_s).googleTypeRaw = 5;
    f.add(CredentialKind::google, u"client"_s).googleTypeRaw = 0;

    const QList<VaultSection> all = vaultSections::googleSections(f.source());
    ASSERT_EQ(vaultSectionsTitles(all),
              (QStringList{u"Clés Google / API · OAuth (client)"_s,
                           u"Clés Google / API · reCAPTCHA (antispam)"_s,
                           u"Clés Google / API · Autre clé Google"_s}));
    EXPECT_EQ(vaultSectionsLabels(all[1]), QStringList{u"captcha"_s});
    // twelve stays before five because rows keep insertion order, not raw-type order.
    EXPECT_EQ(vaultSectionsLabels(all[2]), (QStringList{u"twelve"_s, u"five"_s}));

    VaultFiltres page;
    page.filtre = CredentialKind::google;
    page.googleFiltre = GoogleKeyType::other;
    // A type filter drops the kind prefix from the title and uses the requested language (Spanish
    // here).
    const QList<VaultSection> other = vaultSections::googleSections(f.source(page, Language::es));
    ASSERT_EQ(vaultSectionsTitles(other), QStringList{u"Otra clave Google"_s});
    EXPECT_EQ(other[0].lignes.size(), 2);
    page.googleFiltre = GoogleKeyType::analytics;
    // Filtering on a type with no keys returns no section rather than an empty one.
    EXPECT_TRUE(vaultSections::googleSections(f.source(page)).isEmpty());
}

// An entry with the default type and one with dbTypeRaw 5 both land under Bases de données. Only
// dbTypeRaw 1 makes a login, and the logins section is listed first when it exists.
TEST(VaultSections, DatabaseLoginsComeBeforeTheDatabases)
{
    VaultSectionsFixture f;
    f.add(CredentialKind::database, u"shop"_s);
    f.add(CredentialKind::database, u"five"_s).dbTypeRaw = 5;
    EXPECT_EQ(vaultSectionsTitles(vaultSections::dbSections(f.source())), QStringList{u"Bases de données"_s});
    VaultFiltres logins;
    logins.filtre = CredentialKind::database;
    logins.dbFiltre = DBEntryType::identifiant;
    // Logins filter with no logins: an empty result, not an empty section.
    EXPECT_TRUE(vaultSections::dbSections(f.source(logins)).isEmpty());

    f.add(CredentialKind::database, u"root"_s).dbTypeRaw = 1;
    const QList<VaultSection> all = vaultSections::dbSections(f.source());
    ASSERT_EQ(vaultSectionsTitles(all), (QStringList{u"Identifiants"_s, u"Bases de données"_s}));
    EXPECT_EQ(vaultSectionsLabels(all[0]), QStringList{u"root"_s});
    EXPECT_EQ(vaultSectionsLabels(all[1]), (QStringList{u"shop"_s, u"five"_s}));
    // Filtered to logins, the title is the type name alone, in German here.
    EXPECT_EQ(vaultSectionsTitles(vaultSections::dbSections(f.source(logins, Language::de))),
              QStringList{u"Zugangskonten"_s});
}

// Social accounts are grouped by network in a fixed order: Facebook for the default socialRaw,
// Instagram for 1, and the other section for 14 and 10. messageVide is set only when a brand
// filter matches accounts but the network filter then leaves none.
TEST(VaultSections, SocialAccountsGoByNetworkAfterTheBrandAndNetworkFilters)
{
    VaultSectionsFixture f;
    EXPECT_TRUE(vaultSections::socialSections(f.source()).sections.isEmpty());
    // An empty vault on the unfiltered page gets no message.
    EXPECT_FALSE(vaultSections::socialSections(f.source()).messageVide) << "unfiltered page without accounts";

    Credential& odd = f.add(CredentialKind::social, u"odd"_s);
    odd.socialRaw = 14;
    odd.domainScope = u"acme.com"_s;
    Credential& insta = f.add(CredentialKind::social, u"insta"_s);
    insta.socialRaw = 1;
    // Brand matching trims the stored domainScope, so this tab-padded value still matches
    // acme.com.
    insta.domainScope = u" acme.com\t"_s;
    Credential& fb = f.add(CredentialKind::social, u"fb"_s);
    fb.domainScope = u"Acme.com"_s; // another brand: letter case counts
    Credential& tenth = f.add(CredentialKind::social, u"tenth"_s);
    tenth.socialRaw = 10;
    tenth.domainScope = u"acme.com"_s;

    const SocialSectionsContent all = vaultSections::socialSections(f.source());
    ASSERT_EQ(all.sections.size(), 3);
    EXPECT_EQ(all.sections[0].titre, u"Facebook"_s);
    EXPECT_EQ(all.sections[1].titre, u"Instagram"_s);
    EXPECT_EQ(all.sections[2].titre, u"Autre réseau"_s);
    ASSERT_EQ(all.sections[2].lignes.size(), 2);
    EXPECT_EQ(all.sections[2].lignes[0].label, u"odd"_s);
    EXPECT_EQ(all.sections[2].lignes[1].label, u"tenth"_s);
    EXPECT_FALSE(all.messageVide);

    // VaultFiltres is filled by position: kind filter first, brand text fifth, network sixth.
    struct Case
    {
        const char* name;
        VaultFiltres page;
        QStringList labels;
        bool message;
    };
    // The labels follow section order: Instagram's insta comes before odd and tenth from the other
    // section. A brand that has no accounts yields no message even with a network filter. A
    // network filter without a kind filter lists nothing and shows no message.
    const Case cases[] = {
        {"brand", {CredentialKind::social, {}, {}, {}, u"acme.com"_s, {}}, {u"insta"_s, u"odd"_s, u"tenth"_s}, false},
        {"brand and network",
         {CredentialKind::social, {}, {}, {}, u"acme.com"_s, SocialNetwork::instagram},
         {u"insta"_s},
         false},
        {"no account of that network", {CredentialKind::social, {}, {}, {}, u"acme.com"_s, SocialNetwork::x}, {}, true},
        {"a brand without accounts",
         {CredentialKind::social, {}, {}, {}, u"nobody.org"_s, SocialNetwork::x},
         {},
         false},
        {"network on the unfiltered page", {std::nullopt, {}, {}, {}, {}, SocialNetwork::x}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SocialSectionsContent content = vaultSections::socialSections(f.source(c.page));
        QStringList labels;
        for (const SectionSociale& section : content.sections) {
            for (const LigneSocialeContent& row : section.lignes) {
                labels.append(row.label);
            }
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(content.messageVide.has_value(), c.message);
        // Only checked when a message exists; the text is the French empty-vault hint.
        if (content.messageVide) {
            EXPECT_EQ(*content.messageVide, u"Coffre vide. Ajoutez un accès avec le bouton +."_s);
        }
    }
}

TEST(VaultSections, TheProfileAddressIsShownBareAndOpensOnlyAsAWebAddress)
{
    struct Case
    {
        QString hostText;
        QString shown;
        std::optional<QString> profil;
    };
    const Case cases[] = {
        {u"https://www.instagram.com/acme/"_s, u"instagram.com/acme"_s, u"https://www.instagram.com/acme/"_s},
        {u" \thttp://x.com/acme "_s, u"x.com/acme"_s, u"http://x.com/acme"_s},
        {u"instagram.com/acme"_s, u"instagram.com/acme"_s, std::nullopt},
        {u"ftp://example.org/acme"_s, u"ftp://example.org/acme"_s, std::nullopt},
        {u"file:///home/me/run.desktop"_s, u"file:///home/me/run.desktop"_s, std::nullopt},
        {u"myapp://open/acme"_s, u"myapp://open/acme"_s, std::nullopt},
        {u"//a.example/b/https://www.c"_s, u"a.example/b/c"_s, std::nullopt},
        {u""_s, u""_s, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostText.toStdString());
        EXPECT_EQ(vaultSections::adresseAffichee(c.hostText), c.shown);
        EXPECT_EQ(vaultSections::lienProfil(c.hostText), c.profil);
    }
}

// derniere picks the measure with the latest date, not the last one added: newest is added second
// and dated today. Measures of another entry never count, and an entry with no measures gets
// nullptr.
TEST(VaultSections, TheStateLineShowsTheNewestMeasure)
{
    VaultSectionsFixture f;
    Credential& probed = f.add(CredentialKind::social, u"probed"_s);
    f.mesure(probed, 10, EtatCompte::introuvable, 2);
    MesureSociale& newest = f.mesure(probed, 12345, EtatCompte::enLigne, 0);
    f.mesure(probed, 11, EtatCompte::indetermine, 1);
    Credential& never = f.add(CredentialKind::social, u"never"_s);
    f.mesure(f.add(CredentialKind::social, u"someone else"_s), 1, EtatCompte::enLigne, 0);

    const VaultListeSource source = f.source();
    EXPECT_EQ(source.index.derniere(probed), &newest);
    EXPECT_EQ(source.index.derniere(never), nullptr);
    // For a measure, the state line gives its state word, symbol, theme colour, follower count,
    // detail text and the date formatted for the language.
    const EtatDuCompteContent shown = vaultSections::ligneSociale(probed, source.index, Language::fr).etat;
    EXPECT_TRUE(shown.mesure);
    EXPECT_EQ(shown.etat, u"En ligne"_s);
    EXPECT_EQ(shown.symbole, u"checkmark.circle.fill"_s);
    EXPECT_EQ(shown.couleur, Theme::ok());
    EXPECT_EQ(shown.abonnes, u"12345 abonnés"_s);
    EXPECT_EQ(shown.detail, u"detail"_s);
    EXPECT_EQ(shown.date, vrnFormatted(newest.date, Language::fr));
    // Without a measure, only the never-checked word is set, and the count and date stay empty.
    const EtatDuCompteContent jamais = vaultSections::ligneSociale(never, source.index, Language::fr).etat;
    EXPECT_FALSE(jamais.mesure);
    EXPECT_EQ(jamais.etat, u"Jamais vérifié"_s);
    EXPECT_TRUE(jamais.abonnes.isEmpty());
    EXPECT_TRUE(jamais.date.isEmpty());

    // A negative follower count means no count and gives empty text, while 0 is still shown as "0
    // abonnés".
    const std::pair<qint64, QString> counts[] = {{-1, u""_s}, {0, u"0 abonnés"_s}, {12345, u"12345 abonnés"_s}};
    for (const auto& [abonnes, text] : counts) {
        SCOPED_TRACE(abonnes);
        // An empty detail stays empty, and the date text is filled even though the test never sets
        // a date.
        MesureSociale mesure(u"UID"_s, abonnes, EtatCompte::enLigne, u""_s);
        const EtatDuCompteContent line = vaultSections::etatDuCompte(&mesure, Language::fr);
        EXPECT_EQ(line.abonnes, text);
        EXPECT_TRUE(line.detail.isEmpty());
        EXPECT_EQ(line.etat, u"En ligne"_s);
        EXPECT_FALSE(line.date.isEmpty());
    }
}

// Each of the four languages has its own state words and follower wording, while symbols and
// colours are the same in every language. A null measure gives the never-checked word.
TEST(VaultSections, StateAndCountTextsInTheFourLanguages)
{
    struct Case
    {
        Language language;
        QStringList states; // enLigne, introuvable, indetermine (a stored 7), never checked
        QString count;
    };
    const Case cases[] = {
        {Language::fr, {u"En ligne"_s, u"Introuvable"_s, u"Indéterminé"_s, u"Jamais vérifié"_s}, u"7 abonnés"_s},
        {Language::en, {u"Live"_s, u"Not found"_s, u"Undetermined"_s, u"Never checked"_s}, u"7 followers"_s},
        {Language::es,
         {u"En línea"_s, u"No encontrado"_s, u"Indeterminado"_s, u"Nunca verificado"_s},
         u"7 seguidores"_s},
        {Language::de, {u"Online"_s, u"Nicht gefunden"_s, u"Unbestimmt"_s, u"Nie geprüft"_s}, u"7 Follower"_s},
    };
    // Raw etat values 0, 1 and 7, each paired with the symbol and colour the state line must
    // carry.
    const std::pair<qint64, std::pair<QString, ThemeColor>> looks[] = {
        {0, {u"checkmark.circle.fill"_s, Theme::ok()}},
        {1, {u"xmark.octagon.fill"_s, Theme::down()}},
        {7, {u"questionmark.circle.fill"_s, Theme::amber()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(language::rawValue(c.language).toStdString());
        for (int i = 0; i < 3; ++i) {
            // A default-constructed measure, with only the count and raw state set for this check.
            MesureSociale mesure;
            mesure.abonnes = 7;
            mesure.etatRaw = looks[i].first;
            const EtatDuCompteContent line = vaultSections::etatDuCompte(&mesure, c.language);
            EXPECT_EQ(line.etat, c.states[i]);
            EXPECT_EQ(line.symbole, looks[i].second.first);
            EXPECT_EQ(line.couleur, looks[i].second.second);
            EXPECT_EQ(line.abonnes, c.count);
        }
        EXPECT_EQ(vaultSections::etatDuCompte(nullptr, c.language).etat, c.states[3]);
    }
}
