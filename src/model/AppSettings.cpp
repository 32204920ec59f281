/*
 * Keeps every user setting in memory, read from the user defaults store by the reading rules of
 * its kind and written back at each assignment. A fixed table of definitions gives each setting
 * its property name, store key, kind and default. The constructor and relire() fill the value
 * array from the store, value() and the typed getters read it under the mutex, and assign()
 * replaces a value, writes its key and signals changed() only when the value really differs.
 * Backup lateness, reminder days, colour scheme and language are computed from the getters. The
 * re-import applies a JSON file from the app folder, writes a report and deletes the file.
 */
#include "model/AppSettings.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/text/Numbers.h"
#include "platform/text/Text.h"
#include "platform/text/json/Json.h"

#include <QFile>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>

VRN_LOG(lcSettings, "settings")

namespace
{
using Setting = AppSettings::Setting;
using Kind = AppSettings::Kind;

// The re-import file and its report sit side by side in the same folder; the report is overwritten
// at each applied file.
constexpr auto dropInName = "reimport-reglages.json";
constexpr auto reportName = "reimport-reglages-rapport.txt";

// A number whose value is whole and within the signed 64-bit range: the same rule as for JSON numbers.
std::optional<qint64> wholeNumber(double value)
{
    // A double such as 3.0 gives 3, while 2.5 or a value beyond the signed 64-bit range gives
    // nothing.
    return json::toInteger(QJsonValue(value));
}

// Only these five types count: a stored Bool or any text is not a number here, so true never reads
// as text or as an integer.
bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// The reading rules: a stored value of the wrong kind reads as the default, the store is left as it is.
QVariant readStored(const QVariant& stored, const AppSettings::Definition& definition)
{
    // Each kind accepts its own type plus a few convertible ones; everything else falls back to
    // the default without touching the store.
    switch (definition.kind) {
    case Kind::text:
        if (stored.metaType().id() == QMetaType::QString) {
            return stored.toString();
        }
        // Tested before the generic number case so a double takes its shortest form: 2.0 gives
        // "2", 0.1 gives "0.1".
        if (stored.metaType().id() == QMetaType::Double) {
            return QString::number(stored.toDouble(), 'g', QLocale::FloatingPointShortest);
        }
        if (isNumber(stored)) {
            return stored.toString();
        }
        return definition.defaultValue;
    case Kind::integer:
        if (stored.metaType().id() == QMetaType::LongLong || stored.metaType().id() == QMetaType::Int) {
            return stored.toLongLong();
        }
        if (stored.metaType().id() == QMetaType::Double) {
            if (const auto whole = wholeNumber(stored.toDouble())) {
                return *whole;
            }
        }
        return definition.defaultValue; // also an unsigned value above the signed range, and any text
    case Kind::switch_:
        if (stored.metaType().id() == QMetaType::Bool) {
            return stored.toBool();
        }
        // Only exactly 0 and 1 convert: 0 reads false, 1 reads true, while 2 or 0.5 read as the
        // default.
        if (isNumber(stored) && (stored.toDouble() == 0.0 || stored.toDouble() == 1.0)) {
            return stored.toDouble() == 1.0;
        }
        return definition.defaultValue;
    case Kind::timeStamp:
        if (isNumber(stored)) {
            return stored.toDouble();
        }
        if (stored.metaType().id() == QMetaType::QString) {
            // A timestamp stored as text, such as "12.5", reads as the number 12.5; text that does
            // not parse reads as the default.
            if (const auto value = numbers::parseDouble(stored.toString())) {
                return *value;
            }
        }
        return definition.defaultValue;
    }
    // Reached only for a Kind value outside the enumerators.
    return definition.defaultValue;
}

// Decides whether changed() fires, so values compare as their kind rather than as variants: an int
// 5 and a qint64 5 are the same integer.
bool sameValue(const QVariant& old, const QVariant& next, Kind kind)
{
    switch (kind) {
    case Kind::text:
        return text::equal(old.toString(), next.toString()); // canonically equivalent texts are equal
    case Kind::integer:
        return old.toLongLong() == next.toLongLong();
    case Kind::switch_:
        return old.toBool() == next.toBool();
    case Kind::timeStamp:
        return old.toDouble() == next.toDouble(); // NaN never equals: always a change
    }
    // A Kind outside the enumerators counts as a change.
    return false;
}

// The property name is the enumerator's spelling, which is what importedSetting matches against
// the re-import file's member names.
#define VRN_SETTING(name, key, kind, defaultValue)                                                                     \
    AppSettings::Definition                                                                                            \
    {                                                                                                                  \
        Setting::name, #name, key, kind, QVariant(defaultValue)                                                        \
    }
} // namespace

const std::array<AppSettings::Definition, AppSettings::settingCount>& AppSettings::definitions()
{
    // Entries must follow the enum's order, since definition() picks the entry at the setting's
    // index; the function-local static is built once, on first call.
    static const std::array<Definition, settingCount> table{
        VRN_SETTING(languageChoice, "vrn.lang", Kind::text, QStringLiteral("auto")),
        VRN_SETTING(apparenceChoix, "vrn.apparence", Kind::text, QStringLiteral("sombre")),
        VRN_SETTING(refreshMinutes, "vrn.refreshMinutes", Kind::integer, qint64(15)),
        VRN_SETTING(googleClientID, "vrn.googleClientID", Kind::text, QString()),
        VRN_SETTING(drawThingsURL, "vrn.drawThingsURL", Kind::text, QStringLiteral("http://127.0.0.1:7860")),
        VRN_SETTING(writerBackend, "vrn.writerBackend", Kind::text, QStringLiteral("claudeAPI")),
        VRN_SETTING(openAIModel, "vrn.openAIModel", Kind::text, QStringLiteral("gpt-5.1")),
        VRN_SETTING(xcodeDir, "vrn.xcodeDir", Kind::text, QStringLiteral("~/Sites/xcode")),
        VRN_SETTING(consoleURL, "vrn.consoleURL", Kind::text, QString()),
        VRN_SETTING(consoleAgent, "vrn.consoleAgent", Kind::text, QString()),
        VRN_SETTING(versionsEndpoint, "vrn.versionsEndpoint", Kind::text, QString()),
        VRN_SETTING(backupDir, "vrn.backupDir", Kind::text, QString()),
        VRN_SETTING(agePublicKey, "vrn.agePublicKey", Kind::text, QString()),
        VRN_SETTING(backupFrequencyDays, "vrn.backupFreq", Kind::integer, qint64(7)),
        VRN_SETTING(lastBackupAt, "vrn.lastBackupAt", Kind::timeStamp, 0.0),
        VRN_SETTING(lastXcodeBackupAt, "vrn.lastXcodeBackupAt", Kind::timeStamp, 0.0),
        VRN_SETTING(vaultAutoLockMinutes, "vrn.vaultAutoLock", Kind::integer, qint64(15)),
        VRN_SETTING(notifPannes, "vrn.notifPannes", Kind::switch_, true),
        VRN_SETTING(notifEcheances, "vrn.notifEcheances", Kind::switch_, true),
        VRN_SETTING(notifSauvegardes, "vrn.notifSauvegardes", Kind::switch_, true),
        VRN_SETTING(notifVeille, "vrn.notifVeille", Kind::switch_, true),
        VRN_SETTING(relancesJours, "vrn.relancesJours", Kind::text, QStringLiteral("30, 7, 1")),
        VRN_SETTING(relanceAutoJours, "vrn.relanceAuto", Kind::integer, qint64(2)),
        VRN_SETTING(heureRappel, "vrn.heureRappel", Kind::integer, qint64(9)),
        VRN_SETTING(seuilCertificatJours, "vrn.seuilCert", Kind::integer, qint64(90)),
        VRN_SETTING(historiqueJours, "vrn.historiqueJours", Kind::integer, qint64(30)),
    };
    return table;
}

#undef VRN_SETTING

const AppSettings::Definition& AppSettings::definition(Setting setting)
{
    // at() throws std::out_of_range for a value outside the 26 settings.
    return definitions().at(static_cast<std::size_t>(setting));
}

// Runs before any other thread can see the object, so the values are filled without the lock;
// wrong-kind values stay in the store as they are.
AppSettings::AppSettings(UserDefaults& store, Environment environment, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_environment(std::move(environment))
{
    for (const Definition& d : definitions()) {
        m_values.at(static_cast<std::size_t>(d.setting)) = readStored(m_store.value(QString::fromLatin1(d.key)), d);
    }
}

AppSettings& AppSettings::shared()
{
    // Built on the first call, with the default Environment, so it reads the real clock and the
    // system's languages.
    static AppSettings instance(UserDefaults::standard());
    return instance;
}

QVariant AppSettings::value(Setting setting) const
{
    // Getters may run on any thread while assign() writes on the main thread; the value is
    // returned as a copy made under the lock.
    QMutexLocker lock(&m_mutex);
    return m_values.at(static_cast<std::size_t>(setting));
}

// All values are compared and replaced under the lock, and the signals are emitted only after it
// is released: QMutex is not recursive, so a slot that calls a getter during the emit would
// otherwise block forever.
void AppSettings::relire()
{
    QList<Setting> changes;
    {
        QMutexLocker lock(&m_mutex);
        for (const Definition& d : definitions()) {
            QVariant& current = m_values.at(static_cast<std::size_t>(d.setting));
            const QVariant next = readStored(m_store.value(QString::fromLatin1(d.key)), d);
            if (!sameValue(current, next, d.kind)) {
                changes.append(d.setting);
            }
            // Replaced even when equal, so for example a canonically equivalent text takes the
            // store's form.
            current = next;
        }
    }
    for (const Setting setting : std::as_const(changes)) {
        Q_EMIT changed(setting);
    }
}

QString AppSettings::text(Setting setting) const
{
    return value(setting).toString();
}

QString AppSettings::oneValue(Setting setting) const
{
    return text::trimmingWhiteSpaceAndLineBreaks(text(setting));
}

qint64 AppSettings::integer(Setting setting) const
{
    return value(setting).toLongLong();
}

bool AppSettings::switchValue(Setting setting) const
{
    return value(setting).toBool();
}

double AppSettings::timeStamp(Setting setting) const
{
    return value(setting).toDouble();
}

void AppSettings::assign(Setting setting, const QVariant& next)
{
    const Definition& d = definition(setting);
    bool same = false;
    {
        QMutexLocker lock(&m_mutex);
        QVariant& current = m_values.at(static_cast<std::size_t>(setting));
        // The comparison must happen before current is overwritten, inside the same lock.
        same = sameValue(current, next, d.kind);
        current = next;
    }
    // Written at every assignment, equal or not, so the store holds what the interface shows.
    const Result<void> written = m_store.setValue(QString::fromLatin1(d.key), next);
    if (!written) {
        // A failed write is only logged: the new value stays in memory and changed() still fires,
        // so the store and the interface may differ until the next successful write.
        qCWarning(lcSettings) << "cannot write setting" << d.key << written.errorMessage();
    }
    // Emitted outside the lock for the same reason as in relire().
    if (!same) {
        Q_EMIT changed(setting);
    }
}

QDateTime AppSettings::now() const
{
    // The environment's clock, when set, replaces the real one for every lateness check.
    return m_environment.now ? m_environment.now() : QDateTime::currentDateTimeUtc();
}

// clang-format off
QString AppSettings::languageChoice() const { return text(Setting::languageChoice); }
void AppSettings::setLanguageChoice(const QString& value) { assign(Setting::languageChoice, value); }
QString AppSettings::apparenceChoix() const { return text(Setting::apparenceChoix); }
void AppSettings::setApparenceChoix(const QString& value) { assign(Setting::apparenceChoix, value); }
qint64 AppSettings::refreshMinutes() const { return integer(Setting::refreshMinutes); }
void AppSettings::setRefreshMinutes(qint64 value) { assign(Setting::refreshMinutes, value); }
QString AppSettings::googleClientID() const { return text(Setting::googleClientID); }
void AppSettings::setGoogleClientID(const QString& value) { assign(Setting::googleClientID, value); }
QString AppSettings::drawThingsURL() const { return text(Setting::drawThingsURL); }
void AppSettings::setDrawThingsURL(const QString& value) { assign(Setting::drawThingsURL, value); }
QString AppSettings::writerBackend() const { return text(Setting::writerBackend); }
void AppSettings::setWriterBackend(const QString& value) { assign(Setting::writerBackend, value); }
QString AppSettings::openAIModel() const { return text(Setting::openAIModel); }
void AppSettings::setOpenAIModel(const QString& value) { assign(Setting::openAIModel, value); }
QString AppSettings::xcodeDir() const { return text(Setting::xcodeDir); }
void AppSettings::setXcodeDir(const QString& value) { assign(Setting::xcodeDir, value); }
// Read through oneValue, so the stored text keeps any surrounding white space that the setter was
// given.
QString AppSettings::consoleURL() const { return oneValue(Setting::consoleURL); }
void AppSettings::setConsoleURL(const QString& value) { assign(Setting::consoleURL, value); }
QString AppSettings::consoleAgent() const { return text(Setting::consoleAgent); }
void AppSettings::setConsoleAgent(const QString& value) { assign(Setting::consoleAgent, value); }
QString AppSettings::versionsEndpoint() const { return text(Setting::versionsEndpoint); }
void AppSettings::setVersionsEndpoint(const QString& value) { assign(Setting::versionsEndpoint, value); }
QString AppSettings::backupDir() const { return text(Setting::backupDir); }
void AppSettings::setBackupDir(const QString& value) { assign(Setting::backupDir, value); }
// Trimmed on reading like consoleURL; the two blank checks of xcodeBackupEnRetard go through this
// trimmed value.
QString AppSettings::agePublicKey() const { return oneValue(Setting::agePublicKey); }
void AppSettings::setAgePublicKey(const QString& value) { assign(Setting::agePublicKey, value); }
qint64 AppSettings::backupFrequencyDays() const { return integer(Setting::backupFrequencyDays); }
void AppSettings::setBackupFrequencyDays(qint64 value) { assign(Setting::backupFrequencyDays, value); }
double AppSettings::lastBackupAt() const { return timeStamp(Setting::lastBackupAt); }
void AppSettings::setLastBackupAt(double value) { assign(Setting::lastBackupAt, value); }
double AppSettings::lastXcodeBackupAt() const { return timeStamp(Setting::lastXcodeBackupAt); }
void AppSettings::setLastXcodeBackupAt(double value) { assign(Setting::lastXcodeBackupAt, value); }
qint64 AppSettings::vaultAutoLockMinutes() const { return integer(Setting::vaultAutoLockMinutes); }
void AppSettings::setVaultAutoLockMinutes(qint64 value) { assign(Setting::vaultAutoLockMinutes, value); }
bool AppSettings::notifPannes() const { return switchValue(Setting::notifPannes); }
void AppSettings::setNotifPannes(bool value) { assign(Setting::notifPannes, value); }
bool AppSettings::notifEcheances() const { return switchValue(Setting::notifEcheances); }
void AppSettings::setNotifEcheances(bool value) { assign(Setting::notifEcheances, value); }
bool AppSettings::notifSauvegardes() const { return switchValue(Setting::notifSauvegardes); }
void AppSettings::setNotifSauvegardes(bool value) { assign(Setting::notifSauvegardes, value); }
bool AppSettings::notifVeille() const { return switchValue(Setting::notifVeille); }
void AppSettings::setNotifVeille(bool value) { assign(Setting::notifVeille, value); }
QString AppSettings::relancesJours() const { return text(Setting::relancesJours); }
void AppSettings::setRelancesJours(const QString& value) { assign(Setting::relancesJours, value); }
qint64 AppSettings::relanceAutoJours() const { return integer(Setting::relanceAutoJours); }
void AppSettings::setRelanceAutoJours(qint64 value) { assign(Setting::relanceAutoJours, value); }
qint64 AppSettings::heureRappel() const { return integer(Setting::heureRappel); }
void AppSettings::setHeureRappel(qint64 value) { assign(Setting::heureRappel, value); }
qint64 AppSettings::seuilCertificatJours() const { return integer(Setting::seuilCertificatJours); }
void AppSettings::setSeuilCertificatJours(qint64 value) { assign(Setting::seuilCertificatJours, value); }
qint64 AppSettings::historiqueJours() const { return integer(Setting::historiqueJours); }
void AppSettings::setHistoriqueJours(qint64 value) { assign(Setting::historiqueJours, value); }
// clang-format on

std::optional<AppSettings::ColorScheme> AppSettings::schema() const
{
    const QString choice = apparenceChoix();
    // Exact, case-sensitive match: "Clair" or "auto" give no scheme.
    if (choice == QLatin1String("clair")) {
        return ColorScheme::light;
    }
    if (choice == QLatin1String("sombre")) {
        return ColorScheme::dark;
    }
    return std::nullopt;
}

Language AppSettings::language() const
{
    // The environment's list, when set, replaces the system's preferred languages.
    const QStringList preferred =
        m_environment.preferredLanguages ? m_environment.preferredLanguages() : language::preferredLanguages();
    return language::fromChoice(languageChoice(), preferred);
}

namespace
{
constexpr double secondsPerDay = 86400.0;

double secondsSinceEpoch(const QDateTime& moment)
{
    // Milliseconds become fractional seconds, the unit of the two timestamp settings.
    return double(moment.toMSecsSinceEpoch()) / 1000.0;
}
} // namespace

bool AppSettings::backupEnRetard() const
{
    const qint64 frequency = backupFrequencyDays();
    // A frequency of 0 or below turns the check off entirely.
    if (frequency <= 0) {
        return false;
    }
    const double last = lastBackupAt();
    // 0 means never backed up, which counts as late while a frequency is set.
    if (last <= 0) {
        return true;
    }
    // With a frequency of 7, late once more than 604800 seconds have passed; exactly 604800 is not
    // yet late.
    return secondsSinceEpoch(now()) - last > double(frequency) * secondsPerDay;
}

// Same rule as backupEnRetard once a repository backup has been made; only the never-done case
// differs.
bool AppSettings::xcodeBackupEnRetard() const
{
    const qint64 frequency = backupFrequencyDays();
    if (frequency <= 0) {
        return false;
    }
    const double last = lastXcodeBackupAt();
    if (last > 0) {
        return secondsSinceEpoch(now()) - last > double(frequency) * secondsPerDay;
    }
    // Spaces and tabs only: a line break counts as content.
    return !text::trimmingWhiteSpace(backupDir()).isEmpty() && !text::trimmingWhiteSpace(agePublicKey()).isEmpty();
}

double AppSettings::sauvegardeLaPlusAncienne() const
{
    const double full = lastBackupAt();
    // A full backup never made makes the oldest backup never, whatever the repository backup says.
    if (full == 0) {
        return 0;
    }
    const double xcode = lastXcodeBackupAt();
    if (xcode == 0) {
        // A repository backup never made counts only when it is considered late; otherwise the
        // full backup's time stands alone.
        return xcodeBackupEnRetard() ? 0 : full;
    }
    // Both done: the earlier time, so full 1000 and repositories 500 give 500.
    return std::min(full, xcode);
}

QList<qint64> AppSettings::lireRelances(const QString& text)
{
    // Runs of characters that are numeric in the Unicode sense (other scripts' digits, fractions ...);
    // everything else, signs included, separates them.
    QList<QString> runs;
    QString run;
    const QList<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        if (QChar::isNumber(char32_t(codePoint))) {
            // Appends the one code point, so a numeric character outside the Basic Multilingual
            // Plane stays whole.
            run.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1));
        } else if (!run.isEmpty()) {
            runs.append(run);
            run.clear();
        }
    }
    if (!run.isEmpty()) {
        runs.append(run);
    }

    QList<qint64> days;
    for (const QString& candidate : std::as_const(runs)) {
        // A run holds no sign, so this takes exactly the runs of ASCII digits that fit 64 bits.
        const std::optional<qint64> value = numbers::parseInteger(candidate);
        // "-5, 400, 7, 7" gives runs 5, 400, 7, 7: the sign only separates, 400 is out of range
        // and the second 7 is a repeat, leaving 7 and 5.
        if (value && *value >= 1 && *value <= 365 && !days.contains(*value)) {
            days.append(*value);
        }
    }
    if (days.isEmpty()) {
        // An empty text, or one with no usable day, falls back to the defaults.
        return {30, 7, 1};
    }
    // Largest first, so 7, 30, 1 becomes 30, 7, 1.
    std::sort(days.begin(), days.end(), std::greater<>());
    return days;
}

namespace
{
// An integer setting takes a whole JSON number within the signed 64-bit range, or a string that is an
// optional sign followed by ASCII digits only.
std::optional<qint64> importedInteger(const QJsonValue& value)
{
    if (const auto text = json::toString(value)) {
        // A JSON string goes through the text rule, so "+15" and "-3" are accepted while "15.0" is
        // not; a JSON number 15.0 is accepted below as a whole number.
        return numbers::parseInteger(*text);
    }
    return json::toInteger(value);
}

// The twelve text settings and the five integer settings that the re-import file may name.
constexpr std::array importedTexts{
    Setting::consoleURL,
    Setting::consoleAgent,
    Setting::versionsEndpoint,
    Setting::backupDir,
    Setting::agePublicKey,
    Setting::xcodeDir,
    Setting::googleClientID,
    Setting::drawThingsURL,
    Setting::writerBackend,
    Setting::openAIModel,
    Setting::languageChoice,
    Setting::relancesJours,
};
// Any property not listed in these two arrays, such as the notification switches, the timestamps
// or vaultAutoLockMinutes, is reported as an unknown setting.
constexpr std::array importedIntegers{
    Setting::refreshMinutes,
    Setting::backupFrequencyDays,
    Setting::heureRappel,
    Setting::seuilCertificatJours,
    Setting::historiqueJours,
};

// A linear, case-sensitive search of the texts, then the integers; the arrays differ in length, so
// both are copied into vectors to loop over them alike.
std::optional<Setting> importedSetting(const QString& name)
{
    for (const auto& list : {std::vector<Setting>(importedTexts.begin(), importedTexts.end()),
                             std::vector<Setting>(importedIntegers.begin(), importedIntegers.end())}) {
        for (const Setting setting : list) {
            if (name == QLatin1String(AppSettings::definition(setting).property)) {
                return setting;
            }
        }
    }
    return std::nullopt;
}
} // namespace

void AppSettings::importerReglages()
{
    // The shared settings, the app folder and the local current time, which dates the report.
    importerReglages(shared(), files::appFolder(), QDateTime::currentDateTime());
}

void AppSettings::importerReglages(AppSettings& settings, const QString& folder, const QDateTime& now)
{
    const QString dropInPath = folder + QLatin1Char('/') + QLatin1String(dropInName);
    const Result<QByteArray> content = files::readAll(dropInPath);
    // A missing or unreadable file ends here silently: no log, no report, nothing deleted.
    if (!content) {
        return;
    }
    const Result<QJsonObject> document = json::parseObject(*content);
    if (!document) {
        // Invalid JSON or a non-object stays in place and is logged, so a later run tries it
        // again.
        qCWarning(lcSettings) << "settings re-import file left in place:" << dropInPath << document.errorMessage();
        return;
    }
    const QJsonObject& members = *document;
    QStringList names = members.keys();
    // The member names are sorted so the report lists them in a fixed order.
    std::stable_sort(names.begin(), names.end(), text::lessThan);

    // The report's header and outcomes are written in French, with the date in the current
    // locale's short format.
    QString report =
        QStringLiteral("Réglages appliqués le ") + QLocale().toString(now, QLocale::ShortFormat) + QLatin1Char('\n');
    for (const QString& name : std::as_const(names)) {
        const QJsonValue value = members.value(name);
        const std::optional<Setting> setting = importedSetting(name);
        QString outcome;
        if (!setting) {
            outcome = QStringLiteral(" : réglage inconnu, ignoré");
        } else if (const auto text = definition(*setting).kind == Kind::text ? json::toString(value) : std::nullopt) {
            // Each applied member goes through assign(), so it writes its key and emits changed()
            // when the value differs.
            settings.assign(*setting, *text);
            outcome = QStringLiteral(" : appliqué");
        } else if (const auto number =
                       definition(*setting).kind == Kind::integer ? importedInteger(value) : std::nullopt) {
            settings.assign(*setting, *number);
            outcome = QStringLiteral(" : appliqué");
        } else {
            // Not applied, so not reported as applied.
            outcome = QStringLiteral(" : valeur invalide, ignorée");
        }
        // One line per member, applied or not.
        report += QStringLiteral("· ") + name + outcome + QLatin1Char('\n');
    }
    if (names.isEmpty()) {
        // An empty object still gets a report: the header followed by a blank line.
        report += QLatin1Char('\n');
    }

    // Flushed once, after every member has been assigned, before the file is deleted.
    const Result<void> synced = settings.m_store.synchronize();
    if (!synced) {
        qCWarning(lcSettings) << "cannot write the settings after the re-import:" << synced.errorMessage();
    }
    const QString reportPath = folder + QLatin1Char('/') + QLatin1String(reportName);
    const Result<void> written = files::writeAtomically(reportPath, report.toUtf8());
    if (!written) {
        qCWarning(lcSettings) << "cannot write the re-import report" << reportPath << written.errorMessage();
    }
    // Removed even when the report could not be written or members were invalid; if removal fails,
    // the next call applies the file again.
    if (!QFile::remove(dropInPath)) {
        qCWarning(lcSettings) << "cannot delete the applied re-import file" << dropInPath;
    }
}
