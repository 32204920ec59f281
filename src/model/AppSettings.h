#pragma once

#include "model/Language.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

class UserDefaults;

// Every user setting, kept in the user defaults under its "vrn." key. One shared instance reads every key
// when it is created and writes a key at every assignment, so the store always holds what the interface
// shows. Readers re-read on changed(), which fires only when a value really changes. Getters may be called
// from any thread; assignments are made on the main thread.
class AppSettings : public QObject
{
    Q_OBJECT

public:
    enum class Setting {
        languageChoice,
        apparenceChoix,
        refreshMinutes,
        googleClientID,
        drawThingsURL,
        writerBackend,
        openAIModel,
        xcodeDir,
        consoleURL,
        consoleAgent,
        versionsEndpoint,
        backupDir,
        agePublicKey,
        backupFrequencyDays,
        lastBackupAt,
        lastXcodeBackupAt,
        vaultAutoLockMinutes,
        notifPannes,
        notifEcheances,
        notifSauvegardes,
        notifVeille,
        relancesJours,
        relanceAutoJours,
        heureRappel,
        seuilCertificatJours,
        historiqueJours,
    };
    Q_ENUM(Setting)

    /// How a setting is stored: text, 64-bit integer, switch (Boolean) or time stamp (seconds since
    /// 1 January 1970 UTC, a double).
    enum class Kind {
        text,
        integer,
        switch_,
        timeStamp,
    };

    struct Definition
    {
        Setting setting;
        const char* property; // the property's name, as the re-import file names it
        const char* key;      // the store key
        Kind kind;
        QVariant defaultValue;
    };
    static constexpr std::size_t settingCount = 26;
    /// The settings in declaration order.
    static const std::array<Definition, settingCount>& definitions();
    static const Definition& definition(Setting setting);

    enum class ColorScheme {
        light,
        dark,
    };

    /// What the derived values read from outside: the clock and the system's preferred languages.
    struct Environment
    {
        std::function<QDateTime()> now;
        std::function<QStringList()> preferredLanguages;
    };

    /// Reads the 26 keys of `store` with the reading rules; writes nothing. `store` must outlive the object.
    explicit AppSettings(UserDefaults& store, Environment environment = {}, QObject* parent = nullptr);

    /// The one instance of the app, on UserDefaults::standard(); created at first use, exactly once.
    static AppSettings& shared();

    QString languageChoice() const;
    void setLanguageChoice(const QString& value);
    QString apparenceChoix() const;
    void setApparenceChoix(const QString& value);
    qint64 refreshMinutes() const;
    void setRefreshMinutes(qint64 value);
    QString googleClientID() const;
    void setGoogleClientID(const QString& value);
    QString drawThingsURL() const;
    void setDrawThingsURL(const QString& value);
    QString writerBackend() const;
    void setWriterBackend(const QString& value);
    QString openAIModel() const;
    void setOpenAIModel(const QString& value);
    QString xcodeDir() const;
    void setXcodeDir(const QString& value);
    /// The console address and the age public key read without white space or line breaks at either end,
    /// whatever an earlier version stored; value() gives the stored text.
    QString consoleURL() const;
    void setConsoleURL(const QString& value);
    QString consoleAgent() const;
    void setConsoleAgent(const QString& value);
    QString versionsEndpoint() const;
    void setVersionsEndpoint(const QString& value);
    QString backupDir() const;
    void setBackupDir(const QString& value);
    QString agePublicKey() const;
    void setAgePublicKey(const QString& value);
    qint64 backupFrequencyDays() const;
    void setBackupFrequencyDays(qint64 value);
    double lastBackupAt() const;
    void setLastBackupAt(double value);
    double lastXcodeBackupAt() const;
    void setLastXcodeBackupAt(double value);
    qint64 vaultAutoLockMinutes() const;
    void setVaultAutoLockMinutes(qint64 value);
    bool notifPannes() const;
    void setNotifPannes(bool value);
    bool notifEcheances() const;
    void setNotifEcheances(bool value);
    bool notifSauvegardes() const;
    void setNotifSauvegardes(bool value);
    bool notifVeille() const;
    void setNotifVeille(bool value);
    QString relancesJours() const;
    void setRelancesJours(const QString& value);
    qint64 relanceAutoJours() const;
    void setRelanceAutoJours(qint64 value);
    qint64 heureRappel() const;
    void setHeureRappel(qint64 value);
    qint64 seuilCertificatJours() const;
    void setSeuilCertificatJours(qint64 value);
    qint64 historiqueJours() const;
    void setHistoriqueJours(qint64 value);

    /// The current value of any setting, typed as its kind (QString, qint64, bool, double).
    QVariant value(Setting setting) const;

    /// Reads every key of the store again, after the whole store was replaced underneath (a full restore),
    /// and signals each setting whose value changed. Writes nothing. Main thread.
    void relire();

    /// "clair": light, "sombre": dark, anything else: none (follow the system).
    std::optional<ColorScheme> schema() const;
    /// The interface language (language::fromChoice of languageChoice).
    Language language() const;
    /// Whether the full backup is late (never done counts as late while a frequency is set).
    bool backupEnRetard() const;
    /// Whether the backup of the Xcode repositories is late; never done is late only once a backup folder
    /// and a public key are set.
    bool xcodeBackupEnRetard() const;
    /// The time of the older of the two backups; 0 means never.
    double sauvegardeLaPlusAncienne() const;

    /// The reminder days of a text such as "30, 7, 1": the runs of ASCII digits between 1 and 365, without
    /// repeats, largest first; 30, 7, 1 when none is left.
    static QList<qint64> lireRelances(const QString& text);

    /// Applies "reimport-reglages.json" of the app folder once, at start-up (see the other overload).
    static void importerReglages();
    /// Applies the settings named in `folder`/reimport-reglages.json to `settings`, writes the report
    /// "reimport-reglages-rapport.txt" beside it (dated `now`) and deletes the file. A file that cannot be
    /// read, is not JSON or does not hold an object stays in place and gets no report. Never fails.
    static void importerReglages(AppSettings& settings, const QString& folder, const QDateTime& now);

Q_SIGNALS:
    /// A setting took a different value.
    void changed(AppSettings::Setting setting);

private:
    QString text(Setting setting) const;
    /// A text setting that holds one value (an address, a key): without white space or line breaks at either end.
    QString oneValue(Setting setting) const;
    qint64 integer(Setting setting) const;
    bool switchValue(Setting setting) const;
    double timeStamp(Setting setting) const;
    void assign(Setting setting, const QVariant& value);
    QDateTime now() const;

    UserDefaults& m_store;
    Environment m_environment;
    mutable QMutex m_mutex;
    std::array<QVariant, settingCount> m_values;
};
