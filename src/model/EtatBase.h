#pragma once

#include <QDateTime>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <optional>

/// The state of the last saves, shown by the save-failure banner: the last refused save until a save
/// succeeds. One shared instance, main thread only, never persisted. Each field notifies only when its value
/// really changes.
class EtatBase : public QObject
{
    Q_OBJECT

public:
    static EtatBase& shared();
    /// The storage log channel, category "base".
    static const QLoggingCategory& journal();

    /// The description of the last refused save's error; absent when clear.
    const std::optional<QString>& derniereErreur() const
    {
        return m_derniereErreur;
    }
    /// Where that save was asked for: "file:line".
    const std::optional<QString>& origine() const
    {
        return m_origine;
    }
    /// When it was refused (wall-clock time).
    const std::optional<QDateTime>& dateErreur() const
    {
        return m_dateErreur;
    }
    /// Refused saves since the state was last cleared.
    qint64 echecs() const
    {
        return m_echecs;
    }

    /// Records a refused save: message, origin and date replace the earlier ones, the count goes up.
    void signaler(const QString& message, const QString& origine);
    /// Records a successful save: clears everything when a failure is recorded, else does nothing.
    void reussite();

Q_SIGNALS:
    void derniereErreurChanged();
    void origineChanged();
    void dateErreurChanged();
    void echecsChanged();

private:
    EtatBase() = default;

    std::optional<QString> m_derniereErreur;
    std::optional<QString> m_origine;
    std::optional<QDateTime> m_dateErreur;
    qint64 m_echecs = 0;
};
