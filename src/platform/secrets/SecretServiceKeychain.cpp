#include "platform/secrets/SecretServiceKeychain.h"

// The one file that sees libsecret and glib.
#include <libsecret/secret.h>
#include <memory>

namespace
{
constexpr auto serviceAttribute = "service";
constexpr auto accountAttribute = "account";

// Items are matched by their attributes alone, so that an item written by another tool with the same
// service and account is the same item.
const SecretSchema* schema()
{
    static const SecretSchema instance = [] {
        SecretSchema s{};
        s.name = "com.morvesk.varnetholm.Secret";
        s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        s.attributes[0] = {serviceAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {accountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &instance;
}

struct GErrorFree
{
    void operator()(GError* error) const
    {
        g_error_free(error);
    }
};
struct HashTableUnref
{
    void operator()(GHashTable* table) const
    {
        g_hash_table_unref(table);
    }
};
struct SecretValueUnref
{
    void operator()(SecretValue* value) const
    {
        secret_value_unref(value);
    }
};
struct ObjectUnref
{
    void operator()(gpointer object) const
    {
        g_object_unref(object);
    }
};
struct ObjectListFree
{
    void operator()(GList* list) const
    {
        g_list_free_full(list, g_object_unref);
    }
};

using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

// The attribute table of a query; the texts live as long as the object.
class Attributes
{
public:
    Attributes(const QString& service, const QString* account)
        : m_service(service.toUtf8())
        , m_account(account ? account->toUtf8() : QByteArray())
        , m_table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(m_table.get(), const_cast<char*>(serviceAttribute), m_service.data());
        if (account) {
            g_hash_table_insert(m_table.get(), const_cast<char*>(accountAttribute), m_account.data());
        }
    }

    GHashTable* table() const
    {
        return m_table.get();
    }

private:
    QByteArray m_service;
    QByteArray m_account;
    std::unique_ptr<GHashTable, HashTableUnref> m_table;
};

Error failure(const QString& what, const ErrorPtr& error)
{
    return Error{error ? QStringLiteral("%1: %2").arg(what, QString::fromUtf8(error->message)) : what};
}
} // namespace

SecretServiceKeychain::SecretServiceKeychain(QString service)
    : m_service(std::move(service))
{ }

QString SecretServiceKeychain::service() const
{
    return m_service;
}

Result<void> SecretServiceKeychain::available()
{
    GError* rawError = nullptr;
    std::unique_ptr<SecretService, ObjectUnref> service(
        secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &rawError));
    ErrorPtr error(rawError);
    if (!service) {
        return failure(QStringLiteral("No Secret Service (GNOME Keyring, KWallet) answers on the session bus"), error);
    }
    rawError = nullptr;
    std::unique_ptr<SecretCollection, ObjectUnref> collection(
        secret_collection_for_alias_sync(service.get(),
                                         SECRET_COLLECTION_DEFAULT,
                                         SECRET_COLLECTION_NONE,
                                         nullptr,
                                         &rawError));
    error.reset(rawError);
    if (!collection) {
        return failure(QStringLiteral("The Secret Service has no default keyring"), error);
    }
    return {};
}

std::optional<QByteArray> SecretServiceKeychain::load(const QString& account)
{
    const Attributes attributes(m_service, &account);
    GError* rawError = nullptr;
    std::unique_ptr<SecretValue, SecretValueUnref> value(
        secret_password_lookupv_binary_sync(schema(), attributes.table(), nullptr, &rawError));
    const ErrorPtr error(rawError);
    if (!value) {
        return std::nullopt;
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return QByteArray(bytes, qsizetype(length));
}

Result<void> SecretServiceKeychain::save(const QString& account, const QByteArray& data)
{
    const Attributes attributes(m_service, &account);
    const QByteArray label = QStringLiteral("Varnetholm: %1").arg(account).toUtf8();
    std::unique_ptr<SecretValue, SecretValueUnref> value(
        secret_value_new(data.constData(), data.size(), "application/octet-stream"));
    GError* rawError = nullptr;
    // The service's CreateItem with "replace": the item with the same attributes is updated in place, so a
    // refused write keeps the previous secret.
    const gboolean stored = secret_password_storev_binary_sync(schema(),
                                                               attributes.table(),
                                                               SECRET_COLLECTION_DEFAULT,
                                                               label.constData(),
                                                               value.get(),
                                                               nullptr,
                                                               &rawError);
    const ErrorPtr error(rawError);
    if (!stored || error) {
        return failure(QStringLiteral("The keychain refused to store the item"), error);
    }
    return {};
}

Result<void> SecretServiceKeychain::delete_(const QString& account)
{
    const Attributes attributes(m_service, &account);
    GError* rawError = nullptr;
    secret_password_clearv_sync(schema(), attributes.table(), nullptr, &rawError); // false: there was none
    const ErrorPtr error(rawError);
    if (error) {
        return failure(QStringLiteral("The keychain refused to remove the item"), error);
    }
    return {};
}

Result<QStringList> SecretServiceKeychain::tousLesComptes()
{
    const Attributes attributes(m_service, nullptr);
    GError* rawError = nullptr;
    // Attributes are readable on locked items too: no unlock, no prompt.
    std::unique_ptr<GList, ObjectListFree> items(
        secret_password_searchv_sync(schema(), attributes.table(), SECRET_SEARCH_ALL, nullptr, &rawError));
    const ErrorPtr error(rawError);
    if (error) {
        return failure(QStringLiteral("The keychain could not be searched"), error);
    }
    QStringList accounts;
    for (GList* node = items.get(); node; node = node->next) {
        std::unique_ptr<GHashTable, HashTableUnref> found(
            secret_retrievable_get_attributes(SECRET_RETRIEVABLE(node->data)));
        const auto* name =
            static_cast<const gchar*>(found ? g_hash_table_lookup(found.get(), accountAttribute) : nullptr);
        if (name) {
            accounts.append(QString::fromUtf8(name));
        }
    }
    return accounts;
}
