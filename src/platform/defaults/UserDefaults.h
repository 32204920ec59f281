#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QVariantMap>

// The per-user key-value store of the settings. Values keep their type (see propertylist), the whole store
// is one XML property list in the settings folder, rewritten atomically at every change, so the file always
// holds what the memory holds. Safe to use from any thread.
class UserDefaults
{
    Q_DISABLE_COPY_MOVE(UserDefaults)

public:
    /// Loads the file at `path`; a missing file is an empty store. A file that cannot be read, or is not a
    /// property list with a dictionary at its root, is moved aside to `path` + ".damaged" (replacing an older
    /// one) and the store starts empty, so that the next write cannot destroy what the user may want back.
    explicit UserDefaults(QString path);

    /// The app's store, in files::configFolder(); created at first use.
    static UserDefaults& standard();
    static QString standardPath();

    QString path() const;

    /// The stored value, or an invalid QVariant when the key is absent.
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;

    /// Stores `value` and writes the file. A value the format cannot hold (a null, a text with a control
    /// character, an unknown type) is refused and changes nothing. When only the file write fails, the memory
    /// keeps the value and the next successful write carries it. The same value of the same type, already in
    /// the file, writes nothing.
    [[nodiscard]] Result<void> setValue(const QString& key, const QVariant& value);
    [[nodiscard]] Result<void> remove(const QString& key);

    /// Every key and value.
    QVariantMap dictionary() const;

    /// The whole store as a property-list document (what a full backup saves).
    [[nodiscard]] Result<QByteArray> propertyList() const;

    /// Replaces the whole store with a property-list document holding a dictionary (what a restore writes
    /// back), in any of the forms propertylist::readAny reads (XML, binary "bplist00", old text), and writes the
    /// file. A malformed document, or one without a dictionary at its root, changes nothing. When only the file
    /// write fails, the memory holds the new values and the next successful write carries them.
    [[nodiscard]] Result<void> replaceWith(const QByteArray& propertyList);

    /// Writes the file now. Every change already does; this is for a caller that wants the state on disk
    /// after an earlier write failed.
    [[nodiscard]] Result<void> synchronize();

private:
    void load();
    Result<void> writeLocked(const QVariantMap& values);

    const QString m_path;
    mutable QMutex m_mutex;
    QVariantMap m_values;
    bool m_surDisque = false; // the file holds m_values: read from it, or the last write succeeded
};
