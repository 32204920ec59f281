#include "platform/net/PublicSuffix.h"

#include <libpsl.h>
#include <memory>

namespace publicsuffix
{
namespace
{
struct PslContextFree
{
    void operator()(psl_ctx_t* context) const
    {
        psl_free(context);
    }
};

// The newest of the system's list and the one built into libpsl, loaded once.
const psl_ctx_t* publicSuffixList()
{
    static const std::unique_ptr<psl_ctx_t, PslContextFree> list(psl_latest(nullptr));
    return list ? list.get() : psl_builtin();
}
} // namespace

std::optional<QString> registrableDomain(const QString& host)
{
    const psl_ctx_t* list = publicSuffixList();
    if (!list) {
        return std::nullopt;
    }
    const QByteArray utf8 = host.toUtf8();
    const char* domain = psl_registrable_domain(list, utf8.constData());
    if (!domain) {
        return std::nullopt;
    }
    return QString::fromUtf8(domain); // a pointer into `utf8`
}
} // namespace publicsuffix
