/*
 * Keeps the settings in memory as one QVariantMap and mirrors it in a property-list file. The
 * constructor loads the file once; later every change goes through writeLocked(), which serialises
 * the whole map and replaces the file atomically. m_mutex guards both the map and `m_surDisque`.
 * That flag records whether the file matches memory, and setValue() uses it to skip writes that
 * would change nothing.
 */
#include "platform/defaults/UserDefaults.h"

#include "platform/defaults/PropertyList.h"
#include "platform/defaults/TextPropertyList.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"

#include <QFile>
#include <QFileInfo>

VRN_LOG(lcDefaults, "defaults")

namespace
{
constexpr auto fileName = "com.morvesk.varnetholm.plist";
}

UserDefaults::UserDefaults(QString path)
    : m_path(std::move(path))
{
    load();
}

UserDefaults& UserDefaults::standard()
{
    // A function-local static, so it is built on first use, once, even when several threads call
    // this at the same time.
    static UserDefaults instance(standardPath());
    return instance;
}

QString UserDefaults::standardPath()
{
    return files::configFolder() + QLatin1Char('/') + QLatin1String(fileName);
}

QString UserDefaults::path() const
{
    return m_path;
}

// Called only from the constructor, before the object can be shared, so it runs without the mutex.
// Only the XML form is accepted here, unlike replaceWith().
void UserDefaults::load()
{
    if (!QFileInfo::exists(m_path)) {
        return;
    }
    const Result<QByteArray> bytes = files::readAll(m_path);
    const Result<QVariant> root = bytes ? propertylist::read(*bytes) : Result<QVariant>(bytes.error());
    if (root && root->metaType().id() == QMetaType::QVariantMap) {
        m_values = root->toMap();
        m_surDisque = true;
        return;
    }
    // The next write would replace what could not be read: keep it beside, whole, for the user.
    const QString aside = m_path + QStringLiteral(".damaged");
    // rename() does not overwrite an existing file, so an older ".damaged" copy is removed first.
    QFile::remove(aside);
    const bool moved = QFile::rename(m_path, aside);
    qCWarning(lcDefaults) << "settings file unreadable or not a property list with a dictionary:" << m_path
                          << (root ? QStringLiteral("root is not a dictionary") : root.errorMessage())
                          << (moved ? QStringLiteral("kept as") : QStringLiteral("could not move it to")) << aside;
}

QVariant UserDefaults::value(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

bool UserDefaults::contains(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

Result<void> UserDefaults::setValue(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    // The same value, of the same type, already on disk: nothing to write (a write syncs the file to disk).
    const auto held = m_values.constFind(key);
    // Requiring the same type makes a change of type alone, such as an int to a double, still
    // write.
    if (m_surDisque && held != m_values.cend() && held->metaType() == value.metaType() && *held == value) {
        return {};
    }
    // The candidate map is serialised before memory changes, so a value the format refuses leaves
    // m_values as it was.
    QVariantMap next = m_values;
    next.insert(key, value);
    const Result<QByteArray> document = propertylist::write(next);
    if (!document) {
        return Error{QStringLiteral("%1: %2").arg(key, document.errorMessage())};
    }
    m_values = std::move(next);
    return writeLocked(m_values);
}

Result<void> UserDefaults::remove(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    // An absent key writes nothing, even when the last write failed.
    if (!m_values.contains(key)) {
        return {};
    }
    m_values.remove(key);
    return writeLocked(m_values);
}

QVariantMap UserDefaults::dictionary() const
{
    QMutexLocker lock(&m_mutex);
    return m_values;
}

Result<QByteArray> UserDefaults::propertyList() const
{
    QMutexLocker lock(&m_mutex);
    return propertylist::write(m_values);
}

Result<void> UserDefaults::replaceWith(const QByteArray& propertyList)
{
    // A restore may bring a document written elsewhere: the binary form a Mac keeps its settings in is read too.
    const Result<QVariant> root = propertylist::readAny(propertyList);
    if (!root) {
        return root.error();
    }
    if (root->metaType().id() != QMetaType::QVariantMap) {
        return Error{QStringLiteral("the property list does not hold a dictionary")};
    }
    QMutexLocker lock(&m_mutex);
    m_values = root->toMap();
    return writeLocked(m_values);
}

Result<void> UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    return writeLocked(m_values);
}

// Callers hold m_mutex. On any failure `m_surDisque` becomes false, so a later setValue() of an
// unchanged value writes the file again.
Result<void> UserDefaults::writeLocked(const QVariantMap& values)
{
    const Result<QByteArray> document = propertylist::write(values);
    if (!document) {
        return document.error();
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!files::ensurePrivateFolder(folder)) {
        m_surDisque = false;
        return Error{QStringLiteral("cannot create %1").arg(folder)};
    }
    const Result<void> written = files::writeAtomically(m_path, *document);
    m_surDisque = written.ok();
    if (!written) {
        return Error{QStringLiteral("%1: %2").arg(m_path, written.errorMessage())};
    }
    return {};
}
