/*
 * Exercises AppSettings::importerReglages, which reads a JSON object dropped as
 * reimport-reglages.json in a folder, applies each member whose name is a known setting and whose
 * value has the right kind, writes a report file and removes the dropped file. The fixture gives
 * each test its own temporary drop folder and settings store, passes a fixed time, and reads the
 * report back as bytes. The report starts with a date line, then one line per member in code-point
 * order of names. An unusable file is left in place and no report is written.
 */
#include "model/AppSettings.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"

#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
using Setting = AppSettings::Setting;

class ReimportReglagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The report is compared against French text, so the default locale is fixed to French
        // (France) before each test for m_firstLine to match.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }

    QString dropIn() const
    {
        return m_folder.filePath(QStringLiteral("reimport-reglages.json"));
    }
    QString report() const
    {
        return m_folder.filePath(QStringLiteral("reimport-reglages-rapport.txt"));
    }
    void drop(const QByteArray& content)
    {
        // ASSERT_TRUE inside a void helper returns only from drop(); the calling test keeps
        // running, so a failed write also shows up as later mismatches.
        ASSERT_TRUE(files::writeAtomically(dropIn(), content).ok());
    }
    void import()
    {
        // m_now is passed in explicitly, so the report's date line is the same on every run.
        AppSettings::importerReglages(m_settings, m_folder.path(), m_now);
    }
    QByteArray reportBytes() const
    {
        // A missing report reads as "<no report>", so the comparison fails instead of matching an
        // empty array.
        return files::readAll(report()).valueOr(QByteArray("<no report>"));
    }

    QTemporaryDir m_folder;
    QTemporaryDir m_config;
    // Members initialize in declaration order: m_config must exist before m_store opens a plist
    // inside it, and m_store before m_settings wraps it, so each test starts from an empty store.
    UserDefaults m_store{m_config.filePath(QStringLiteral("settings.plist"))};
    AppSettings m_settings{m_store};
    // The seconds (7) do not appear in m_firstLine: the date line stops at minutes.
    const QDateTime m_now{QDate(2026, 3, 4), QTime(5, 6, 7)};
    const QByteArray m_firstLine = QByteArrayLiteral("Réglages appliqués le 04/03/2026 05:06\n");
};
} // namespace

TEST_F(ReimportReglagesTest, AppliesKnownSettingsInNameOrderAndReportsEachMember)
{
    // refreshMinutes arrives as a string and backupFrequencyDays as a number; both are applied,
    // while apparenceChoix is not a known name to the import.
    drop(R"({"refreshMinutes":"30","backupFrequencyDays":14,"apparenceChoix":"clair"})");
    QSignalSpy spy(&m_settings, &AppSettings::changed);
    import();

    EXPECT_EQ(m_settings.refreshMinutes(), 30);
    EXPECT_EQ(m_settings.backupFrequencyDays(), 14);
    // apparenceChoix keeps its prior value because the member was reported unknown.
    EXPECT_EQ(m_settings.apparenceChoix(), QStringLiteral("sombre"));
    // The string "30" ends up stored as a 64-bit integer, not as text.
    EXPECT_EQ(m_store.value(QStringLiteral("vrn.refreshMinutes")), QVariant(30LL));
    // Reading through a second UserDefaults on the same path shows the value reached the file.
    EXPECT_EQ(UserDefaults(m_store.path()).value(QStringLiteral("vrn.backupFreq")), QVariant(14LL));
    EXPECT_FALSE(m_store.contains(QStringLiteral("vrn.apparence")));
    // One changed signal per applied member: two applied, two emissions.
    EXPECT_EQ(spy.count(), 2);

    EXPECT_EQ(reportBytes(),
              m_firstLine
                  + QByteArrayLiteral("· apparenceChoix : réglage inconnu, ignoré\n"
                                      "· backupFrequencyDays : appliqué\n"
                                      "· refreshMinutes : appliqué\n"));
    EXPECT_FALSE(QFile::exists(dropIn()));
}

TEST_F(ReimportReglagesTest, EmptyObjectGivesTheDateLineAndAnEmptyLine)
{
    drop("{}");
    import();
    // With no members the report is the date line followed by one empty line.
    EXPECT_EQ(reportBytes(), m_firstLine + "\n");
    EXPECT_FALSE(QFile::exists(dropIn()));
}

TEST_F(ReimportReglagesTest, EachMemberIsTakenOnlyWithAValueOfItsKind)
{
    struct Case
    {
        const char* json;
        QByteArray line;
        std::optional<std::pair<Setting, QVariant>> applied; // nothing: the setting keeps its value
    };
    // Integer settings take a JSON integer, a whole-valued number such as 1e2 (100) or a string of
    // digits with an optional sign; spaces, fractions, values past 9223372036854775807, null,
    // booleans and arrays are refused. Text settings take any string unchanged, even empty or
    // padded, but refuse numbers and objects. Names match exactly, so a capitalised name is
    // unknown.
    const Case cases[] = {
        {R"({"refreshMinutes":7.5})", "· refreshMinutes : valeur invalide, ignorée\n", std::nullopt},
        {R"({"refreshMinutes":" 30"})", "· refreshMinutes : valeur invalide, ignorée\n", std::nullopt},
        {R"({"refreshMinutes":"3 0"})", "· refreshMinutes : valeur invalide, ignorée\n", std::nullopt},
        {R"({"refreshMinutes":"9223372036854775808"})", "· refreshMinutes : valeur invalide, ignorée\n", std::nullopt},
        {R"({"refreshMinutes":1e19})", "· refreshMinutes : valeur invalide, ignorée\n", std::nullopt},
        {R"({"refreshMinutes":null})", "· refreshMinutes : valeur invalide, ignorée\n", std::nullopt},
        {R"({"refreshMinutes":true})", "· refreshMinutes : valeur invalide, ignorée\n", std::nullopt},
        {R"({"refreshMinutes":[30]})", "· refreshMinutes : valeur invalide, ignorée\n", std::nullopt},
        {R"({"consoleURL":5})", "· consoleURL : valeur invalide, ignorée\n", std::nullopt},
        {R"({"consoleURL":{"a":1}})", "· consoleURL : valeur invalide, ignorée\n", std::nullopt},
        {R"({"refreshMinutes":"+12"})",
         "· refreshMinutes : appliqué\n",
         std::pair{Setting::refreshMinutes, QVariant(12LL)}},
        {R"({"heureRappel":"-40"})", "· heureRappel : appliqué\n", std::pair{Setting::heureRappel, QVariant(-40LL)}},
        {R"({"historiqueJours":1e2})",
         "· historiqueJours : appliqué\n",
         std::pair{Setting::historiqueJours, QVariant(100LL)}},
        {R"({"seuilCertificatJours":9223372036854775807})",
         "· seuilCertificatJours : appliqué\n",
         std::pair{Setting::seuilCertificatJours, QVariant(9223372036854775807LL)}},
        {R"({"languageChoice":""})",
         "· languageChoice : appliqué\n",
         std::pair{Setting::languageChoice, QVariant(QString())}},
        {R"({"backupDir":"  /mnt/b  "})",
         "· backupDir : appliqué\n",
         std::pair{Setting::backupDir, QVariant(QStringLiteral("  /mnt/b  "))}},
        {R"({"notifPannes":false})", "· notifPannes : réglage inconnu, ignoré\n", std::nullopt},
        {R"({"vrn.lang":"de"})", "· vrn.lang : réglage inconnu, ignoré\n", std::nullopt},
        {R"({"RefreshMinutes":5})", "· RefreshMinutes : réglage inconnu, ignoré\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Each case gets its own store and AppSettings so an applied value cannot leak into the
        // next case; m_folder is shared, but each import removes the dropped file and rewrites the
        // report.
        QTemporaryDir config;
        UserDefaults store(config.filePath(QStringLiteral("s.plist")));
        AppSettings settings(store);
        // The store and every setting's value are snapshotted so the checks below can prove that
        // at most the one expected setting changed.
        const QVariantMap before = store.dictionary();
        std::array<QVariant, AppSettings::settingCount> values;
        for (const auto& d : AppSettings::definitions()) {
            values.at(std::size_t(d.setting)) = settings.value(d.setting);
        }

        drop(c.json);
        AppSettings::importerReglages(settings, m_folder.path(), m_now);
        EXPECT_EQ(reportBytes(), m_firstLine + c.line);
        EXPECT_FALSE(QFile::exists(dropIn()));
        if (c.applied) {
            // Only the applied setting's expected value changes; the loop below then requires
            // every other setting to match its snapshot.
            values.at(std::size_t(c.applied->first)) = c.applied->second;
            EXPECT_EQ(store.value(QLatin1String(AppSettings::definition(c.applied->first).key)), c.applied->second);
        } else {
            // A refused or unknown member must leave the store's dictionary exactly as before.
            EXPECT_EQ(store.dictionary(), before);
        }
        for (const auto& d : AppSettings::definitions()) {
            EXPECT_EQ(settings.value(d.setting), values.at(std::size_t(d.setting))) << d.property;
        }
    }
}

TEST_F(ReimportReglagesTest, NamesAreTakenInCodePointOrder)
{
    // Code-point order puts 'Z' (0x5A) before '_' (0x5F) before lowercase letters, so Zed and _z
    // are reported ahead of agePublicKey.
    drop(R"({"xcodeDir":"~/x","Zed":1,"agePublicKey":"age1","_z":0,"consoleAgent":"bot"})");
    import();
    EXPECT_EQ(reportBytes(),
              m_firstLine
                  + QByteArrayLiteral("· Zed : réglage inconnu, ignoré\n"
                                      "· _z : réglage inconnu, ignoré\n"
                                      "· agePublicKey : appliqué\n"
                                      "· consoleAgent : appliqué\n"
                                      "· xcodeDir : appliqué\n"));
    EXPECT_EQ(m_settings.xcodeDir(), QStringLiteral("~/x"));
    EXPECT_EQ(m_settings.agePublicKey(), QStringLiteral("age1"));
    EXPECT_EQ(m_settings.consoleAgent(), QStringLiteral("bot"));
}

TEST_F(ReimportReglagesTest, UnusableFileStaysInPlaceWithoutReport)
{
    const QByteArray olderReport = "ancien rapport\n";
    // An older report is written first so each case can show it was neither replaced nor removed.
    ASSERT_TRUE(files::writeAtomically(report(), olderReport).ok());
    // A top-level array, non-JSON text, a bare JSON string, an empty file and an unterminated
    // object: none is a complete object, so none is used.
    const QByteArray cases[] = {
        "[1]",
        "not json",
        "\"refreshMinutes\"",
        "",
        R"({"refreshMinutes":30)",
    };
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.toStdString());
        drop(content);
        import();
        // The file must still hold exactly the dropped bytes; "<gone>" would mark its removal.
        EXPECT_EQ(files::readAll(dropIn()).valueOr("<gone>"), content);
        EXPECT_EQ(reportBytes(), olderReport);
        // 15 is what refreshMinutes reads with nothing stored, and the store stays empty, so
        // nothing from a bad file was applied.
        EXPECT_EQ(m_settings.refreshMinutes(), 15);
        EXPECT_TRUE(m_store.dictionary().isEmpty());
    }

    ASSERT_TRUE(QFile::remove(dropIn()));
    import(); // no file at all
    // With no file to read, the older report stays untouched.
    EXPECT_EQ(reportBytes(), olderReport);

    drop("{}");
    import(); // a new report replaces the older one
    EXPECT_EQ(reportBytes(), m_firstLine + "\n");
}
