/*
 * Describes the social network of a stored account for display: its name, symbol name, colour and
 * settings page, and guesses the network from an address. Each switch lets `autre` break out to a
 * shared fallback after it. That fallback also serves any value cast into the enum outside its
 * eleven cases. Only nom() depends on a language, and its one-argument form reads that language
 * from AppSettings on every call.
 */
#include "model/vault/SocialNetwork.h"

#include "model/AppSettings.h"
#include "model/RawValue.h"
#include "platform/text/Text.h"
#include "platform/ui/theme/Theme.h"

namespace socialNetwork
{
// Looks raw up among allCases through caseOfRaw: 10 gives autre, 11 gives nothing.
std::optional<SocialNetwork> fromRaw(qint64 raw)
{
    return caseOfRaw(allCases, raw);
}

// The language matters only for the fallback, which passes it to pick along with French, English,
// Spanish and German texts.
QString nom(SocialNetwork network, Language language)
{
    switch (network) {
    case SocialNetwork::facebook:
        return QStringLiteral("Facebook");
    case SocialNetwork::instagram:
        return QStringLiteral("Instagram");
    case SocialNetwork::x:
        return QStringLiteral("X");
    case SocialNetwork::linkedin:
        return QStringLiteral("LinkedIn");
    case SocialNetwork::youtube:
        return QStringLiteral("YouTube");
    case SocialNetwork::tiktok:
        return QStringLiteral("TikTok");
    case SocialNetwork::bluesky:
        return QStringLiteral("Bluesky");
    case SocialNetwork::mastodon:
        return QStringLiteral("Mastodon");
    case SocialNetwork::pinterest:
        return QStringLiteral("Pinterest");
    case SocialNetwork::threads:
        return QStringLiteral("Threads");
    case SocialNetwork::autre:
        break;
    }
    return pick(language,
                QStringLiteral("Autre réseau"),
                QStringLiteral("Other network"),
                QStringLiteral("Otra red"),
                QStringLiteral("Anderes Netzwerk"));
}

// The returned string is fixed at call time, so text built from it keeps the old language after
// the setting changes.
QString nom(SocialNetwork network)
{
    return nom(network, AppSettings::shared().language());
}

// Every named network has its own symbol name; autre and out-of-range values share the one after
// the switch.
QString symbol(SocialNetwork network)
{
    switch (network) {
    case SocialNetwork::facebook:
        return QStringLiteral("person.2.fill");
    case SocialNetwork::instagram:
        return QStringLiteral("camera.fill");
    case SocialNetwork::x:
        return QStringLiteral("xmark.seal.fill");
    case SocialNetwork::linkedin:
        return QStringLiteral("briefcase.fill");
    case SocialNetwork::youtube:
        return QStringLiteral("play.rectangle.fill");
    case SocialNetwork::tiktok:
        return QStringLiteral("music.note");
    case SocialNetwork::bluesky:
        return QStringLiteral("cloud.fill");
    case SocialNetwork::mastodon:
        return QStringLiteral("network");
    case SocialNetwork::pinterest:
        return QStringLiteral("pin.fill");
    case SocialNetwork::threads:
        return QStringLiteral("at");
    case SocialNetwork::autre:
        break;
    }
    return QStringLiteral("bubble.left.fill");
}

// The named networks get fixed colours from hex strings; the fallback uses Theme::secondaryText()
// instead.
ThemeColor teinte(SocialNetwork network)
{
    switch (network) {
    case SocialNetwork::facebook:
        return ThemeColor::fixed(QStringLiteral("1877F2"));
    case SocialNetwork::instagram:
        return ThemeColor::fixed(QStringLiteral("E1306C"));
    case SocialNetwork::x:
        return ThemeColor::fixed(QStringLiteral("9AA3AF"));
    case SocialNetwork::linkedin:
        return ThemeColor::fixed(QStringLiteral("0A66C2"));
    case SocialNetwork::youtube:
        return ThemeColor::fixed(QStringLiteral("FF0000"));
    case SocialNetwork::tiktok:
        return ThemeColor::fixed(QStringLiteral("25F4EE"));
    case SocialNetwork::bluesky:
        return ThemeColor::fixed(QStringLiteral("0085FF"));
    case SocialNetwork::mastodon:
        return ThemeColor::fixed(QStringLiteral("6364FF"));
    case SocialNetwork::pinterest:
        return ThemeColor::fixed(QStringLiteral("E60023"));
    case SocialNetwork::threads:
        return ThemeColor::fixed(QStringLiteral("C9C9C9"));
    case SocialNetwork::autre:
        break;
    }
    return Theme::secondaryText();
}

// mastodon falls through with autre to nothing; each other network returns whatever Url::parse
// makes of its literal.
std::optional<Url> reglagesURL(SocialNetwork network)
{
    switch (network) {
    case SocialNetwork::facebook:
        return Url::parse(QStringLiteral("https://www.facebook.com/settings"));
    case SocialNetwork::instagram:
        return Url::parse(QStringLiteral("https://www.instagram.com/accounts/edit/"));
    case SocialNetwork::x:
        return Url::parse(QStringLiteral("https://x.com/settings/profile"));
    case SocialNetwork::linkedin:
        return Url::parse(QStringLiteral("https://www.linkedin.com/mypreferences/d/categories/account"));
    case SocialNetwork::youtube:
        return Url::parse(QStringLiteral("https://studio.youtube.com/"));
    case SocialNetwork::tiktok:
        return Url::parse(QStringLiteral("https://www.tiktok.com/setting"));
    case SocialNetwork::bluesky:
        return Url::parse(QStringLiteral("https://bsky.app/settings"));
    case SocialNetwork::pinterest:
        return Url::parse(QStringLiteral("https://www.pinterest.com/settings/"));
    case SocialNetwork::threads:
        return Url::parse(QStringLiteral("https://www.threads.net/settings/account"));
    case SocialNetwork::mastodon:
    case SocialNetwork::autre:
        break;
    }
    return std::nullopt;
}

SocialNetwork deviner(const QString& text)
{
    const struct
    {
        const char16_t* keyword;
        SocialNetwork network;
    } keywords[] = {
        {u"facebook.", SocialNetwork::facebook},
        {u"instagram.", SocialNetwork::instagram},
        {u"linkedin.", SocialNetwork::linkedin},
        {u"youtube.", SocialNetwork::youtube},
        {u"tiktok.", SocialNetwork::tiktok},
        {u"bsky.", SocialNetwork::bluesky},
        {u"pinterest.", SocialNetwork::pinterest},
        {u"threads.", SocialNetwork::threads},
        {u"x.com", SocialNetwork::x}, // the host of the network's settings page
        {u"twitter.", SocialNetwork::x},
    };
    // Lower-casing first makes the test case-insensitive, because the keywords are all lower case:
    // 'Instagram.com/Name' still matches 'instagram.'.
    const QString lower = text::lowercased(text);
    for (const auto& [keyword, network] : keywords) {
        if (lower.contains(QStringView(keyword))) {
            return network;
        }
    }
    // No keyword found gives autre, which is also the only answer for a mastodon address.
    return SocialNetwork::autre;
}
} // namespace socialNetwork
