/*
 * Tests AppSettings over a UserDefaults store saved as a property-list file in a temporary folder.
 * Four tables pair each setting's getter and setter, through member pointers, with its store key
 * and default, grouped by type: text, integer, switch and time stamp. Tests loop over the tables
 * so that every setting is covered, and the first test checks that the tables together match
 * definitions() in size. Other tests cover reading values stored with the wrong kind, when changed
 * is emitted, reading a replaced store again, and derived results: colour scheme, language, late
 * backups and reminder days. The Environment built by at supplies the current time and the
 * preferred languages, so these rules do not depend on the system.
 */
#include "model/AppSettings.h"

#include "platform/defaults/UserDefaults.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
using Setting = AppSettings::Setting;

class AppSettingsTest : public testing::Test
{
protected:
    // The file is not created until something is written, which the first test checks.
    QString storePath() const
    {
        return m_folder.filePath(QStringLiteral("settings.plist"));
    }

    // Declared before m_store, so the folder exists when m_store's initializer calls storePath();
    // members are initialised in declaration order.
    QTemporaryDir m_folder;
    UserDefaults m_store{storePath()};
};

// The first function gives "now" in UTC, truncated to whole milliseconds (1.5 s gives 1500 ms);
// the second gives the preferred languages.
AppSettings::Environment at(double secondsSince1970, QStringList preferred = {})
{
    return {
        [secondsSince1970] { return QDateTime::fromMSecsSinceEpoch(qint64(secondsSince1970 * 1000), Qt::UTC); },
        [preferred] { return preferred; },
    };
}

// Member-function pointers let one loop call every accessor pair through (settings.*row.get)() and
// (settings.*row.set)(v).
struct TextRow
{
    QString (AppSettings::*get)() const;
    void (AppSettings::*set)(const QString&);
    const char* key;
    QString defaultValue;
};

struct IntegerRow
{
    qint64 (AppSettings::*get)() const;
    void (AppSettings::*set)(qint64);
    const char* key;
    qint64 defaultValue;
};

// There is no default column because every switch defaults to true, which the first test checks.
struct SwitchRow
{
    bool (AppSettings::*get)() const;
    void (AppSettings::*set)(bool);
    const char* key;
};

// Every time stamp defaults to 0.0.
struct StampRow
{
    double (AppSettings::*get)() const;
    void (AppSettings::*set)(double);
    const char* key;
};

// Key and default of each text setting as AppSettings is expected to read them from an empty
// store.
const TextRow textRows[] = {
    {&AppSettings::languageChoice, &AppSettings::setLanguageChoice, "vrn.lang", QStringLiteral("auto")},
    {&AppSettings::apparenceChoix, &AppSettings::setApparenceChoix, "vrn.apparence", QStringLiteral("sombre")},
    {&AppSettings::googleClientID, &AppSettings::setGoogleClientID, "vrn.googleClientID", QString()},
    {&AppSettings::drawThingsURL,
     &AppSettings::setDrawThingsURL,
     "vrn.drawThingsURL",
     QStringLiteral("http://127.0.0.1:7860")},
    {&AppSettings::writerBackend, &AppSettings::setWriterBackend, "vrn.writerBackend", QStringLiteral("claudeAPI")},
    {&AppSettings::openAIModel, &AppSettings::setOpenAIModel, "vrn.openAIModel", QStringLiteral("gpt-5.1")},
    {&AppSettings::xcodeDir, &AppSettings::setXcodeDir, "vrn.xcodeDir", QStringLiteral("~/Sites/xcode")},
    {&AppSettings::consoleURL, &AppSettings::setConsoleURL, "vrn.consoleURL", QString()},
    {&AppSettings::consoleAgent, &AppSettings::setConsoleAgent, "vrn.consoleAgent", QString()},
    {&AppSettings::versionsEndpoint, &AppSettings::setVersionsEndpoint, "vrn.versionsEndpoint", QString()},
    {&AppSettings::backupDir, &AppSettings::setBackupDir, "vrn.backupDir", QString()},
    {&AppSettings::agePublicKey, &AppSettings::setAgePublicKey, "vrn.agePublicKey", QString()},
    {&AppSettings::relancesJours, &AppSettings::setRelancesJours, "vrn.relancesJours", QStringLiteral("30, 7, 1")},
};

// Integer keys and defaults; some keys are shorter than the setting names (vrn.backupFreq,
// vrn.seuilCert).
const IntegerRow integerRows[] = {
    {&AppSettings::refreshMinutes, &AppSettings::setRefreshMinutes, "vrn.refreshMinutes", 15},
    {&AppSettings::backupFrequencyDays, &AppSettings::setBackupFrequencyDays, "vrn.backupFreq", 7},
    {&AppSettings::vaultAutoLockMinutes, &AppSettings::setVaultAutoLockMinutes, "vrn.vaultAutoLock", 15},
    {&AppSettings::relanceAutoJours, &AppSettings::setRelanceAutoJours, "vrn.relanceAuto", 2},
    {&AppSettings::heureRappel, &AppSettings::setHeureRappel, "vrn.heureRappel", 9},
    {&AppSettings::seuilCertificatJours, &AppSettings::setSeuilCertificatJours, "vrn.seuilCert", 90},
    {&AppSettings::historiqueJours, &AppSettings::setHistoriqueJours, "vrn.historiqueJours", 30},
};

const SwitchRow switchRows[] = {
    {&AppSettings::notifPannes, &AppSettings::setNotifPannes, "vrn.notifPannes"},
    {&AppSettings::notifEcheances, &AppSettings::setNotifEcheances, "vrn.notifEcheances"},
    {&AppSettings::notifSauvegardes, &AppSettings::setNotifSauvegardes, "vrn.notifSauvegardes"},
    {&AppSettings::notifVeille, &AppSettings::setNotifVeille, "vrn.notifVeille"},
};

const StampRow stampRows[] = {
    {&AppSettings::lastBackupAt, &AppSettings::setLastBackupAt, "vrn.lastBackupAt"},
    {&AppSettings::lastXcodeBackupAt, &AppSettings::setLastXcodeBackupAt, "vrn.lastXcodeBackupAt"},
};
} // namespace

TEST_F(AppSettingsTest, EmptyStoreReadsEveryDefaultAndWritesNothing)
{
    AppSettings settings(m_store);
    for (const TextRow& row : textRows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ((settings.*row.get)(), row.defaultValue);
    }
    for (const IntegerRow& row : integerRows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ((settings.*row.get)(), row.defaultValue);
    }
    for (const SwitchRow& row : switchRows) {
        SCOPED_TRACE(row.key);
        EXPECT_TRUE((settings.*row.get)());
    }
    for (const StampRow& row : stampRows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ((settings.*row.get)(), 0.0);
    }
    EXPECT_EQ(settings.schema(), AppSettings::ColorScheme::dark);
    // Reading defaults must not write anything, so the file must still not exist.
    EXPECT_FALSE(QFile::exists(storePath()));
    // Ties the tables to definitions(): a setting that is added without a row here makes this
    // fail.
    EXPECT_EQ(std::size(textRows) + std::size(integerRows) + std::size(switchRows) + std::size(stampRows),
              AppSettings::definitions().size());
}

TEST_F(AppSettingsTest, EachPropertyWritesItsOwnKeyWithItsType)
{
    AppSettings settings(m_store);
    for (const TextRow& row : textRows) {
        SCOPED_TRACE(row.key);
        (settings.*row.set)(QStringLiteral("t-") + QLatin1String(row.key));
        EXPECT_EQ(m_store.value(QLatin1String(row.key)), QStringLiteral("t-") + QLatin1String(row.key));
    }
    qint64 n = 100;
    for (const IntegerRow& row : integerRows) {
        SCOPED_TRACE(row.key);
        (settings.*row.set)(++n);
        EXPECT_EQ(m_store.value(QLatin1String(row.key)), QVariant(qlonglong(n)));
    }
    for (const SwitchRow& row : switchRows) {
        SCOPED_TRACE(row.key);
        (settings.*row.set)(false);
        EXPECT_EQ(m_store.value(QLatin1String(row.key)), QVariant(false));
    }
    double stamp = 1.5;
    for (const StampRow& row : stampRows) {
        SCOPED_TRACE(row.key);
        (settings.*row.set)(stamp += 1000);
        EXPECT_EQ(m_store.value(QLatin1String(row.key)), QVariant(stamp));
    }
    // The store holds exactly one entry per definition, so no setter writes an extra key.
    EXPECT_EQ(m_store.dictionary().size(), qsizetype(AppSettings::definitions().size()));

    // A later launch reads back every value.
    UserDefaults reopened(storePath());
    AppSettings next(reopened);
    for (const AppSettings::Definition& d : AppSettings::definitions()) {
        SCOPED_TRACE(d.key);
        EXPECT_EQ(next.value(d.setting), settings.value(d.setting));
    }
}

TEST_F(AppSettingsTest, StoredValueOfTheWrongKindReadsByTheRulesAndStaysStored)
{
    struct Case
    {
        const char* name;
        const char* key;
        QVariant stored;
        Setting setting;
        QVariant expected;
    };
    // Integers take only whole reals that fit in 64 bits. Texts take numbers as their text form.
    // Switches take numbers (nonzero is true) and Booleans. Stamps take digit text and integers.
    // Any other kind reads as the default.
    const Case cases[] = {
        {"digits as text for an integer", "vrn.refreshMinutes", QStringLiteral("30"), Setting::refreshMinutes, 15LL},
        {"whole real for an integer", "vrn.refreshMinutes", 30.0, Setting::refreshMinutes, 30LL},
        {"fraction for an integer", "vrn.refreshMinutes", 7.5, Setting::refreshMinutes, 15LL},
        {"real beyond 64 bits", "vrn.refreshMinutes", 1e19, Setting::refreshMinutes, 15LL},
        {"unsigned beyond 64 bits",
         "vrn.refreshMinutes",
         std::numeric_limits<qulonglong>::max(),
         Setting::refreshMinutes,
         15LL},
        {"Boolean for an integer", "vrn.backupFreq", true, Setting::backupFrequencyDays, 7LL},
        {"negative integer", "vrn.backupFreq", -3LL, Setting::backupFrequencyDays, -3LL},
        {"number for a text", "vrn.lang", 1LL, Setting::languageChoice, QStringLiteral("1")},
        {"real for a text", "vrn.lang", 2.5, Setting::languageChoice, QStringLiteral("2.5")},
        {"Boolean for a text", "vrn.lang", true, Setting::languageChoice, QStringLiteral("auto")},
        {"data for a text", "vrn.apparence", QByteArray("clair"), Setting::apparenceChoix, QStringLiteral("sombre")},
        {"0 for a switch", "vrn.notifPannes", 0LL, Setting::notifPannes, false},
        {"1 for a switch", "vrn.notifVeille", 1LL, Setting::notifVeille, true},
        {"2 for a switch", "vrn.notifPannes", 2LL, Setting::notifPannes, true},
        {"real 0 for a switch", "vrn.notifEcheances", 0.0, Setting::notifEcheances, false},
        {"text 0 for a switch", "vrn.notifSauvegardes", QStringLiteral("0"), Setting::notifSauvegardes, true},
        {"false for a switch", "vrn.notifSauvegardes", false, Setting::notifSauvegardes, false},
        {"digits as text for a time stamp",
         "vrn.lastBackupAt",
         QStringLiteral("1700000000"),
         Setting::lastBackupAt,
         1700000000.0},
        {"integer for a time stamp", "vrn.lastBackupAt", 1700000000LL, Setting::lastBackupAt, 1700000000.0},
        {"words for a time stamp", "vrn.lastBackupAt", QStringLiteral("hier"), Setting::lastBackupAt, 0.0},
        {"date for a time stamp",
         "vrn.lastXcodeBackupAt",
         QDateTime::fromSecsSinceEpoch(5, Qt::UTC),
         Setting::lastXcodeBackupAt,
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes straight to the store, bypassing AppSettings, to plant a value of the wrong kind.
        ASSERT_TRUE(m_store.setValue(QLatin1String(c.key), c.stored).ok());
        // A new AppSettings for each case, so it reads the store as it is now.
        AppSettings settings(m_store);
        const QVariant read = settings.value(c.setting);
        EXPECT_EQ(read, c.expected);
        // The type matters too: a stored 30.0 must come back as a qint64, not as a real equal to
        // 30.
        EXPECT_EQ(read.metaType(), c.expected.metaType());
        // Reading leaves the odd value in the store as it was.
        EXPECT_EQ(m_store.value(QLatin1String(c.key)), c.stored);
    }
}

TEST_F(AppSettingsTest, TheConsoleAddressAndThePublicKeyReadTrimmedOfLineBreaks)
{
    // Values an earlier version stored from a field where Return put in a line break.
    const struct
    {
        const char* stored;
        const char* read;
    } cases[] = {
        {"https://console.example.org/c.php\n", "https://console.example.org/c.php"},
        {" \r\nage1qqq \u2028", "age1qqq"},
        {"\n", ""},
        {"\t\u00a0", ""},
        {"a\nb", "a\nb"}, // one value cut in two is not mended
    };
    // Leading and trailing whitespace is trimmed, including CR, LF, tab, U+2028 and U+00A0; a line
    // break inside the text is kept.
    for (const auto& [stored, read] : cases) {
        SCOPED_TRACE(stored);
        for (const char* key : {"vrn.consoleURL", "vrn.agePublicKey"}) {
            ASSERT_TRUE(m_store.setValue(QLatin1String(key), QString::fromUtf8(stored)).ok());
        }
        AppSettings settings(m_store);
        EXPECT_EQ(settings.consoleURL(), QString::fromUtf8(read));
        EXPECT_EQ(settings.agePublicKey(), QString::fromUtf8(read));
        // Reading mends nothing in the store.
        EXPECT_EQ(settings.value(Setting::consoleURL), QString::fromUtf8(stored));
        EXPECT_EQ(m_store.value(QStringLiteral("vrn.agePublicKey")), QString::fromUtf8(stored));
    }
}

TEST_F(AppSettingsTest, EveryAssignmentWritesButOnlyAChangeSignals)
{
    AppSettings settings(m_store);
    QSignalSpy spy(&settings, &AppSettings::changed);

    settings.setRefreshMinutes(15); // the default: written all the same
    EXPECT_EQ(m_store.value(QStringLiteral("vrn.refreshMinutes")), QVariant(15LL));
    // A fresh UserDefaults over the file shows the write reached the disk at once.
    EXPECT_EQ(UserDefaults(storePath()).value(QStringLiteral("vrn.refreshMinutes")), QVariant(15LL));
    EXPECT_EQ(spy.count(), 0);

    settings.setRefreshMinutes(20);
    ASSERT_EQ(spy.count(), 1);
    // changed carries the Setting that changed as its only argument.
    EXPECT_EQ(spy.takeFirst().at(0).value<Setting>(), Setting::refreshMinutes);

    // Canonically equal texts are the same value; the new spelling is still what gets stored.
    const QString composed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    settings.setConsoleAgent(composed);
    // The composed spelling differs from the empty default, so this is a change.
    EXPECT_EQ(spy.count(), 1);
    spy.clear();
    settings.setConsoleAgent(decomposed);
    // The decomposed spelling is canonically equal, so no signal, yet it replaces the stored text.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(m_store.value(QStringLiteral("vrn.consoleAgent")), decomposed);

    // Switches default to true, so setting true changes nothing; false then does.
    settings.setNotifVeille(true);
    EXPECT_EQ(spy.count(), 0);
    settings.setNotifVeille(false);
    EXPECT_EQ(spy.count(), 1);

    // A time stamp that is not a number always counts as a change.
    spy.clear();
    // NaN never compares equal to itself, so each of the two assignments signals.
    settings.setLastBackupAt(std::nan(""));
    settings.setLastBackupAt(std::nan(""));
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(AppSettingsTest, AReplacedStoreIsReadAgainAndEachChangeSignalled)
{
    AppSettings settings(m_store);
    settings.setRefreshMinutes(20);
    settings.setBackupDir(QStringLiteral("/backups"));
    settings.setNotifVeille(false);
    // The replacement holds refreshMinutes 5 and the same backup folder, and has no notifVeille
    // key.
    UserDefaults restored(m_folder.filePath(QStringLiteral("restored.plist")));
    ASSERT_TRUE(restored.setValue(QStringLiteral("vrn.refreshMinutes"), 5LL).ok());
    ASSERT_TRUE(restored.setValue(QStringLiteral("vrn.backupDir"), QStringLiteral("/backups")).ok());
    const Result<QByteArray> document = restored.propertyList();
    ASSERT_TRUE(document.ok());
    // replaceWith changes the store under settings, which has not read it again yet.
    ASSERT_TRUE(m_store.replaceWith(*document).ok());
    // The spy is created only now, so it records only what relire emits.
    QSignalSpy spy(&settings, &AppSettings::changed);

    settings.relire();
    QList<Setting> signalled;
    for (const QList<QVariant>& signal : std::as_const(spy)) {
        signalled.append(signal.at(0).value<Setting>());
    }
    // The same folder is no change; a key gone from the store reads as its default.
    EXPECT_EQ(signalled, (QList<Setting>{Setting::refreshMinutes, Setting::notifVeille}));
    EXPECT_EQ(settings.refreshMinutes(), 5);
    EXPECT_TRUE(settings.notifVeille());
    EXPECT_FALSE(m_store.contains(QStringLiteral("vrn.notifVeille"))) << "reading writes nothing";
}

TEST_F(AppSettingsTest, SchemaFollowsTheAppearanceChoice)
{
    // Only the exact texts "clair" and "sombre" give a scheme; the match is case-sensitive and
    // anything else gives nullopt.
    const std::pair<QString, std::optional<AppSettings::ColorScheme>> cases[] = {
        {QStringLiteral("clair"), AppSettings::ColorScheme::light},
        {QStringLiteral("sombre"), AppSettings::ColorScheme::dark},
        {QStringLiteral("auto"), std::nullopt},
        {QStringLiteral("Clair"), std::nullopt},
        {QString(), std::nullopt},
    };
    AppSettings settings(m_store);
    for (const auto& [choice, expected] : cases) {
        SCOPED_TRACE(choice.toStdString());
        settings.setApparenceChoix(choice);
        EXPECT_EQ(settings.schema(), expected);
    }
}

TEST_F(AppSettingsTest, LanguageFollowsTheChoiceOrTheSystem)
{
    struct Case
    {
        QString choice;
        QStringList preferred;
        Language expected;
    };
    // Any choice that is not exactly a supported code follows the system. Only the first preferred
    // language counts, by its primary tag, and English is used when that tag is unsupported or the
    // list is empty.
    const Case cases[] = {
        {QStringLiteral("auto"), {QStringLiteral("de-CH"), QStringLiteral("fr")}, Language::de},
        {QStringLiteral("auto"), {QStringLiteral("pt-BR"), QStringLiteral("fr")}, Language::en},
        {QStringLiteral("auto"), {}, Language::en},
        {QStringLiteral("es"), {QStringLiteral("de")}, Language::es},
        {QStringLiteral("fr"), {QStringLiteral("en")}, Language::fr},
        {QStringLiteral("ES"), {QStringLiteral("de")}, Language::de},
        {QString(), {QStringLiteral("es-419")}, Language::es},
        {QStringLiteral("Deutsch"), {QStringLiteral("ja")}, Language::en},
        {QStringLiteral("1"), {QStringLiteral("fr-CA")}, Language::fr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice.toStdString() + " / " + c.preferred.join(u',').toStdString());
        // at(0, ...) fixes the time as well, though language does not use it.
        AppSettings settings(m_store, at(0, c.preferred));
        settings.setLanguageChoice(c.choice);
        EXPECT_EQ(settings.language(), c.expected);
    }
}

TEST_F(AppSettingsTest, LateBackupsAndTheOlderBackup)
{
    constexpr double day = 86400;
    constexpr double now = 1'800'000'000;
    struct Case
    {
        const char* name;
        qint64 frequency;
        double lastBackup;
        double lastXcode;
        QString backupDir;
        QString key;
        double now;
        bool late;
        bool xcodeLate;
        double oldest;
    };
    const QString dir = QStringLiteral("/srv/sauvegardes");
    const QString key = QStringLiteral("age1qqq");
    // A schedule of zero or less is never late. Otherwise a backup is late when it was never done
    // (0) or is more than frequency days old: exactly seven days is on time, one second more is
    // late.
    const Case cases[] = {
        {"no schedule, never done", 0, 0, 0, dir, key, now, false, false, 0},
        {"negative schedule, long ago", -1, 1, 1, dir, key, now, false, false, 1},
        {"never done", 7, 0, 0, QString(), QString(), now, true, false, 0},
        {"exactly seven days", 7, now - 7 * day, now - 7 * day, dir, key, now, false, false, now - 7 * day},
        {"one second more", 7, now - 7 * day - 1, now - 7 * day - 1, dir, key, now, true, true, now - 7 * day - 1},
        {"Xcode never done, folder of spaces",
         7,
         now - day,
         0,
         QStringLiteral("  \t"),
         key,
         now,
         false,
         false,
         now - day},
        {"Xcode never done, set up", 7, now - day, 0, dir, key, now, false, true, 0},
        {"Xcode never done, key of blanks",
         7,
         now - day,
         0,
         dir,
         QStringLiteral(" \u00a0\u3000"),
         now,
         false,
         false,
         now - day},
        {"Xcode never done, key of a line break",
         7,
         now - day,
         0,
         dir,
         QStringLiteral("\r\n"),
         now,
         false,
         false,
         now - day},
        {"Xcode never done, key stored with a line break",
         7,
         now - day,
         0,
         dir,
         key + QStringLiteral("\n"),
         now,
         false,
         true,
         0},
        {"Xcode never done, line break is not trimmed",
         7,
         now - day,
         0,
         QStringLiteral("\n"),
         key,
         now,
         false,
         true,
         0},
        {"full never done, Xcode recent", 7, 0, now - day, dir, key, now, true, false, 0},
        {"both done, Xcode older", 7, now - day, now - 2 * day, dir, key, now, false, false, now - 2 * day},
        {"both done, full older", 30, now - 9 * day, now - 2 * day, dir, key, now, false, false, now - 9 * day},
    };
    // The oldest value is the smaller of the two stamps, leaving out the xcode stamp when that
    // backup is not set up; 0 means one was never done.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets every field it depends on, so values from earlier cases on the same store
        // do not matter.
        AppSettings settings(m_store, at(c.now));
        settings.setBackupFrequencyDays(c.frequency);
        settings.setLastBackupAt(c.lastBackup);
        settings.setLastXcodeBackupAt(c.lastXcode);
        settings.setBackupDir(c.backupDir);
        settings.setAgePublicKey(c.key);
        EXPECT_EQ(settings.backupEnRetard(), c.late);
        EXPECT_EQ(settings.xcodeBackupEnRetard(), c.xcodeLate);
        EXPECT_EQ(settings.sauvegardeLaPlusAncienne(), c.oldest);
    }
}

TEST(AppSettings, ReminderDaysAreReadFromFreeText)
{
    // Each run of ASCII digits is one number, and every other character separates runs. Numbers
    // from 1 to 365 are kept, without repeats, largest first. If none is kept, the result is 30,
    // 7, 1.
    const std::pair<QString, QList<qint64>> cases[] = {
        {QStringLiteral("30, 7, 1"), {30, 7, 1}},
        {QStringLiteral("1;7;30;7"), {30, 7, 1}},
        {QStringLiteral("14 j, 3 j"), {14, 3}},
        {QStringLiteral("-5"), {5}},
        {QStringLiteral("+45"), {45}},
        {QStringLiteral("0, 400"), {30, 7, 1}},
        {QString(), {30, 7, 1}},
        {QStringLiteral("7,7,7"), {7}},
        {QStringLiteral("3\u00bd"), {30, 7, 1}},      // a fraction joins the run, which is then not ASCII
        {QStringLiteral("\u0663, 10"), {10}},         // an Arabic-Indic digit is a run of its own, dropped
        {QStringLiteral("365 366 1.5"), {365, 5, 1}}, // the point separates 1 and 5
        {QStringLiteral("99999999999999999999, 2"), {2}},
        {QStringLiteral("007"), {7}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(AppSettings::lireRelances(text), expected);
    }
}

TEST(AppSettings, SharedInstanceIsOneAndReadsTheStandardStore)
{
    // Written to the standard store first, so that shared() is expected to read 6.
    ASSERT_TRUE(UserDefaults::standard().setValue(QStringLiteral("vrn.heureRappel"), 6LL).ok());
    AppSettings& shared = AppSettings::shared();
    // Two calls give the same object.
    EXPECT_EQ(&shared, &AppSettings::shared());
    EXPECT_EQ(shared.heureRappel(), 6);
    shared.setHistoriqueJours(12);
    // A fresh UserDefaults over standardPath() shows the setter wrote through to the standard
    // file.
    EXPECT_EQ(UserDefaults(UserDefaults::standardPath()).value(QStringLiteral("vrn.historiqueJours")), QVariant(12LL));
}
