#include "platform/secrets/SecretServiceKeychain.h"

// The one file that sees libsecret and glib.
#include <libsecret/secret.h>
#include <memory>

namespace
{
constexpr auto serviceAttribute = "service";
constexpr auto accountAttribute = "account";
constexpr auto schemaName = "com.morvesk.varnetholm.Secret";

// Items are matched by their attributes alone, so that an item written by another tool with the same
// service and account is the same item. libsecret still stamps the items it creates with the schema's name
// (the "xdg:schema" attribute), which tells the app's own items from the others.
const SecretSchema* schema()
{
    static const SecretSchema instance = [] {
        SecretSchema s{};
        s.name = schemaName;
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

struct GTextFree
{
    void operator()(gchar* text) const
    {
        g_free(text);
    }
};

using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using ServicePtr = std::unique_ptr<SecretService, ObjectUnref>;
using ItemList = std::unique_ptr<GList, ObjectListFree>;
using CollectionPtr = std::unique_ptr<SecretCollection, ObjectUnref>;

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

Result<ServicePtr> keychainService()
{
    GError* rawError = nullptr;
    ServicePtr service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &rawError));
    const ErrorPtr error(rawError);
    if (!service) {
        return failure(QStringLiteral("No Secret Service (GNOME Keyring, KWallet) answers on the session bus"), error);
    }
    return service;
}

Result<CollectionPtr> keychainDefaultCollection(SecretService* service)
{
    GError* rawError = nullptr;
    CollectionPtr collection(secret_collection_for_alias_sync(service,
                                                              SECRET_COLLECTION_DEFAULT,
                                                              SECRET_COLLECTION_NONE,
                                                              nullptr,
                                                              &rawError));
    const ErrorPtr error(rawError);
    if (!collection) {
        return failure(QStringLiteral("The Secret Service has no default keyring"), error);
    }
    return collection;
}

// Every item of the account, whatever other attributes it carries: the app's own item can sit beside one
// that an older build or another tool (secret-tool stores service and account only) wrote, which the
// service's replace-in-place does not match.
Result<ItemList> keychainItems(SecretService* service, const Attributes& attributes, SecretSearchFlags flags)
{
    GError* rawError = nullptr;
    ItemList items(secret_service_search_sync(service,
                                              schema(),
                                              attributes.table(),
                                              SecretSearchFlags(SECRET_SEARCH_ALL | flags),
                                              nullptr,
                                              &rawError));
    const ErrorPtr error(rawError);
    if (error) {
        return failure(QStringLiteral("The keychain could not be searched"), error);
    }
    return items;
}

bool keychainOwnItem(SecretItem* item)
{
    const std::unique_ptr<gchar, GTextFree> name(secret_item_get_schema_name(item));
    return name && qstrcmp(name.get(), schemaName) == 0;
}

QByteArray keychainObjectPath(gpointer proxy)
{
    return QByteArray(g_dbus_proxy_get_object_path(G_DBUS_PROXY(proxy)));
}

// The item a read answers when twins exist: the last written, and on a tie (the service counts in seconds)
// the app's own.
SecretItem* keychainFreshest(GList* items)
{
    SecretItem* best = nullptr;
    for (GList* node = items; node; node = node->next) {
        auto* item = SECRET_ITEM(node->data);
        if (!best) {
            best = item;
            continue;
        }
        const guint64 modified = secret_item_get_modified(item);
        const guint64 bestModified = secret_item_get_modified(best);
        if (modified > bestModified || (modified == bestModified && keychainOwnItem(item) && !keychainOwnItem(best))) {
            best = item;
        }
    }
    return best;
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
    Result<ServicePtr> service = keychainService();
    if (!service) {
        return service.error();
    }
    const Result<CollectionPtr> collection = keychainDefaultCollection(service->get());
    if (!collection) {
        return collection.error();
    }
    return {};
}

std::optional<QByteArray> SecretServiceKeychain::load(const QString& account)
{
    return read(account).valueOr(std::nullopt);
}

Result<std::optional<QByteArray>> SecretServiceKeychain::read(const QString& account)
{
    Result<ServicePtr> service = keychainService();
    if (!service) {
        return service.error();
    }
    const Attributes attributes(m_service, &account);
    // Unlocking may ask the user for the keyring's password; an item still locked afterwards is unreadable.
    const Result<ItemList> items =
        keychainItems(service->get(), attributes, SecretSearchFlags(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS));
    if (!items) {
        return items.error();
    }
    SecretItem* item = keychainFreshest(items->get());
    if (!item) {
        return std::optional<QByteArray>();
    }
    const std::unique_ptr<SecretValue, SecretValueUnref> value(secret_item_get_secret(item));
    if (!value) {
        return Error{QStringLiteral("The keychain item is locked")};
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return std::optional<QByteArray>(QByteArray(bytes, qsizetype(length)));
}

Result<void> SecretServiceKeychain::save(const QString& account, const QByteArray& data)
{
    const Attributes attributes(m_service, &account);
    const QByteArray label = QStringLiteral("Varnetholm: %1").arg(account).toUtf8();
    std::unique_ptr<SecretValue, SecretValueUnref> value(
        secret_value_new(data.constData(), data.size(), "application/octet-stream"));
    GError* rawError = nullptr;
    // The service's CreateItem with "replace" in the default collection (unlocked, or created, as needed):
    // the app's item is updated in place, so a refused write keeps the previous secret.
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
    removeTwins(account);
    return {};
}

void SecretServiceKeychain::removeTwins(const QString& account)
{
    // The new secret is stored: what fails here leaves a twin that reads prefer the new item to.
    Result<ServicePtr> service = keychainService();
    if (!service) {
        return;
    }
    const Result<CollectionPtr> collection = keychainDefaultCollection(service->get());
    if (!collection) {
        return;
    }
    // The item just written is the app's own in the default collection, where the replace took place.
    const QByteArray inCollection = keychainObjectPath(collection->get()) + '/';
    const Attributes attributes(m_service, &account);
    const Result<ItemList> items = keychainItems(service->get(), attributes, SECRET_SEARCH_NONE);
    if (!items) {
        return;
    }
    for (GList* node = items->get(); node; node = node->next) {
        auto* item = SECRET_ITEM(node->data);
        if (keychainOwnItem(item) && keychainObjectPath(item).startsWith(inCollection)) {
            continue;
        }
        GError* deleteError = nullptr;
        secret_item_delete_sync(item, nullptr, &deleteError);
        const ErrorPtr ignored(deleteError);
    }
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
