/*
 * Tests SplitRootState, which holds the sidebar selection, a fixed set of boolean flags, the
 * column mode and pending mailbox-deletion values, and owns live queries over the model context.
 * The queries select credentials by their stored raw kind and sort them. They update on inserts,
 * saves and removals without being asked. Setters emit their change signal only when the new value
 * differs from the one held.
 */
#include "app/navigation/SplitRootState.h"

#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "fakes/AppPrinters.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "mailbox/MailboxStore.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/controls/AppBadge.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Flag = SplitRootState::Flag;

namespace
{
struct StateFixture
{
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    // Built on a named bus connection that nothing opens, so no session bus is needed. Declared
    // before boites because boites takes it by reference and members are built in declaration
    // order.
    AppBadge badge{QDBusConnection(u"no-bus"_s)};
    MailboxStore boites{badge};

    store::ModelContext& context()
    {
        return store->mainContext();
    }

    // Inserts without saving, so the caller must save. kindRaw is stored as given, which lets
    // tests use values outside the known kinds.
    Credential* entry(qint64 kindRaw, const QString& label, const QString& username = QString())
    {
        auto credential = std::make_unique<Credential>();
        credential->kindRaw = kindRaw;
        credential->label = label;
        credential->username = username;
        return context().insert(std::move(credential));
    }
};

QStringList labels(const QList<Credential*>& entries)
{
    QStringList result;
    for (const Credential* entry : entries) {
        result.append(entry->label);
    }
    return result;
}

QStringList names(const QList<Fournisseur*>& providers)
{
    QStringList result;
    for (const Fournisseur* provider : providers) {
        result.append(provider->nom);
    }
    return result;
}
} // namespace

TEST(SplitRootState, StartsOnTheDashboardWithThreeGroupsOpenAndNothingRaised)
{
    StateFixture fixture;
    const SplitRootState state(fixture.context(), fixture.boites);
    const struct
    {
        Flag flag;
        bool initial;
    } flags[] = {
        {Flag::coffreOuvert, false},
        {Flag::analyseOuvert, true},
        {Flag::googleOuvert, false},
        {Flag::accesOuvert, false},
        {Flag::iaOuvert, false},
        {Flag::basesOuvert, false},
        {Flag::contactsOuvert, false},
        {Flag::socialOuvert, false},
        {Flag::helpdeskOuvert, true},
        {Flag::boutiquesOuvert, false},
        {Flag::devOuvert, true},
        {Flag::emailsOuvert, false},
        {Flag::mailboxOuvert, false},
        {Flag::ajoutFournisseur, false},
        {Flag::ajoutEmail, false},
        {Flag::ajoutDomaine, false},
        {Flag::ajoutSiteDev, false},
        {Flag::ajoutMaquette, false},
    };
    // Guards the table: a flag added to SplitRootState without a row here fails this check.
    ASSERT_EQ(std::size(flags), size_t(SplitRootState::flagCount));
    for (const auto& f : flags) {
        SCOPED_TRACE(int(f.flag));
        EXPECT_EQ(state.flag(f.flag), f.initial);
        // The static initialValue must agree with the value a fresh instance starts with.
        EXPECT_EQ(SplitRootState::initialValue(f.flag), f.initial);
    }
    // The dashboard value itself, so that its row is highlighted; not an empty selection.
    ASSERT_TRUE(state.selection().has_value());
    EXPECT_EQ(*state.selection(), SidebarItem::section(AppSection::dashboard));
    EXPECT_EQ(state.adresseASupprimer(), nullptr);
    EXPECT_EQ(state.erreurSuppressionBoite(), std::nullopt);
    EXPECT_EQ(state.colonnes(), SplitRootState::Colonnes::toutes);
    EXPECT_EQ(&state.contexte(), &fixture.context());
    EXPECT_EQ(&state.boites(), &fixture.boites);
    EXPECT_TRUE(state.sites().results().isEmpty());
    EXPECT_TRUE(state.fichesEmail().results().isEmpty());
    EXPECT_TRUE(state.lesFournisseurs().results().isEmpty());
}

TEST(SplitRootState, QueriesFilterOnTheStoredKindSortAndFollowTheStore)
{
    StateFixture fixture;
    store::ModelContext& context = fixture.context();
    // Per the expectations below, raw kinds 7, 2 and 8 land in comptesSociaux, fichesEmail and
    // maquettes respectively, and kinds 0 and 99 in none of the lists checked here.
    Credential* social = fixture.entry(7, u"compte"_s);
    social->socialRaw = 42; // an unknown network keeps it in the list
    fixture.entry(2, u"pas une adresse"_s, u"nobody"_s);
    fixture.entry(8, u"\u00c9t\u00e9"_s);
    fixture.entry(8, u"b\u00e9ta"_s);
    fixture.entry(8, u"Alpha"_s);
    fixture.entry(99, u"inconnu"_s); // in no list, although it reads as "other"
    fixture.entry(0, u"acc\u00e8s"_s);
    // Inserted out of order. The list sorts by ordre ascending, not by name or insertion, so it
    // reads Zed (1), Mid (2), Alpha (3).
    for (const auto& [nom, ordre] : {std::pair{u"Zed"_s, 1}, std::pair{u"Alpha"_s, 3}, std::pair{u"Mid"_s, 2}}) {
        auto provider = std::make_unique<Fournisseur>();
        provider->nom = nom;
        provider->ordre = ordre;
        context.insert(std::move(provider));
    }
    // One object of each remaining model type, so each of the four lists checked below holds
    // exactly one.
    context.insert(std::make_unique<Site>());
    context.insert(std::make_unique<DevSite>());
    context.insert(std::make_unique<DevDomaine>());
    context.insert(std::make_unique<DomaineGere>());
    ASSERT_TRUE(context.save().ok());

    // Created after the save, so its queries start from stored data.
    SplitRootState state(fixture.context(), fixture.boites);
    EXPECT_EQ(labels(state.comptesSociaux().results()), QStringList{u"compte"_s});
    EXPECT_EQ(labels(state.fichesEmail().results()), QStringList{u"pas une adresse"_s});
    // Plain text order: capitals first, accented letters after "z".
    EXPECT_EQ(labels(state.maquettes().results()), (QStringList{u"Alpha"_s, u"b\u00e9ta"_s, u"\u00c9t\u00e9"_s}));
    EXPECT_EQ(names(state.lesFournisseurs().results()), (QStringList{u"Zed"_s, u"Mid"_s, u"Alpha"_s}));
    EXPECT_EQ(state.sites().results().size(), 1);
    EXPECT_EQ(state.chantiers().results().size(), 1);
    EXPECT_EQ(state.fichesDomaines().results().size(), 1);
    EXPECT_EQ(state.domainesGeres().results().size(), 1);

    // Added or deleted anywhere in the app: the lists follow without being asked.
    QSignalSpy emailsChanged(&state.fichesEmail(), &store::LiveQueryBase::changed);
    Credential* added = fixture.entry(2, u"r@a.fr"_s, u"r@a.fr"_s);
    ASSERT_TRUE(context.save().ok());
    EXPECT_EQ(labels(state.fichesEmail().results()), (QStringList{u"pas une adresse"_s, u"r@a.fr"_s}));
    // No save follows here: the removal alone already updates the list.
    context.remove(*added);
    EXPECT_EQ(labels(state.fichesEmail().results()), QStringList{u"pas une adresse"_s});
    EXPECT_EQ(emailsChanged.size(), 2);
    // Removes the first provider in sort order, Zed.
    context.remove(*state.lesFournisseurs().results().constFirst());
    EXPECT_EQ(names(state.lesFournisseurs().results()), (QStringList{u"Mid"_s, u"Alpha"_s}));
}

TEST(SplitRootState, SettersSignalOnlyRealChanges)
{
    StateFixture fixture;
    SplitRootState state(fixture.context(), fixture.boites);
    QSignalSpy selection(&state, &SplitRootState::selectionChanged);
    QSignalSpy flags(&state, &SplitRootState::flagChanged);
    QSignalSpy adresse(&state, &SplitRootState::adresseASupprimerChanged);
    QSignalSpy erreur(&state, &SplitRootState::erreurSuppressionBoiteChanged);
    QSignalSpy colonnes(&state, &SplitRootState::colonnesChanged);

    // Each call repeats the current value, so none of them may emit.
    state.setSelection(SidebarItem::section(AppSection::dashboard));
    state.setFlag(Flag::analyseOuvert, true);
    state.setFlag(Flag::coffreOuvert, false);
    state.setAdresseASupprimer(nullptr);
    state.setErreurSuppressionBoite(std::nullopt);
    state.setColonnes(SplitRootState::Colonnes::toutes);
    EXPECT_EQ(selection.size() + flags.size() + adresse.size() + erreur.size() + colonnes.size(), 0);

    // Emits, since an empty selection differs from the dashboard one. Of the two domain calls
    // after it, only the first emits, for a total of two.
    state.setSelection(std::nullopt); // empty is not the dashboard value
    state.setSelection(SidebarItem::domain(u"a.fr"_s));
    state.setSelection(SidebarItem::domain(u"a.fr"_s));
    EXPECT_EQ(selection.size(), 2);

    state.setFlag(Flag::socialOuvert, true);
    state.setFlag(Flag::socialOuvert, true);
    ASSERT_EQ(flags.size(), 1);
    // The signal carries the flag first, then its new value.
    EXPECT_EQ(flags.at(0).at(0).value<Flag>(), Flag::socialOuvert);
    EXPECT_EQ(flags.at(0).at(1).toBool(), true);

    state.setErreurSuppressionBoite(u"HTTP 403"_s);
    state.setErreurSuppressionBoite(u"HTTP 403"_s);
    // Emits, since an empty text differs from having no error. With the first 403 this makes two
    // emissions; the repeated 403 adds none.
    state.setErreurSuppressionBoite(QString()); // an empty text is still an alert
    EXPECT_EQ(erreur.size(), 2);
    // Differs from the initial toutes mode, so it emits once.
    state.setColonnes(SplitRootState::Colonnes::detailSeul);
    EXPECT_EQ(colonnes.size(), 1);
}
