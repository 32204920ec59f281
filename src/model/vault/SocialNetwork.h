#pragma once

#include "model/Language.h"
#include "platform/text/web/Url.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QString>

#include <array>
#include <optional>

// The network of a social account (Credential::socialRaw).
enum class SocialNetwork : qint64 {
    facebook = 0,
    instagram = 1,
    x = 2,
    linkedin = 3,
    youtube = 4,
    tiktok = 5,
    bluesky = 6,
    mastodon = 7,
    pinterest = 8,
    threads = 9,
    autre = 10,
};

namespace socialNetwork
{
inline constexpr std::array<SocialNetwork, 11> allCases{SocialNetwork::facebook,
                                                        SocialNetwork::instagram,
                                                        SocialNetwork::x,
                                                        SocialNetwork::linkedin,
                                                        SocialNetwork::youtube,
                                                        SocialNetwork::tiktok,
                                                        SocialNetwork::bluesky,
                                                        SocialNetwork::mastodon,
                                                        SocialNetwork::pinterest,
                                                        SocialNetwork::threads,
                                                        SocialNetwork::autre};

/// The case of a raw value 0 to 10; nothing for any other value.
std::optional<SocialNetwork> fromRaw(qint64 raw);
/// The network's own name, the same in every language; for `autre`, "Autre réseau" and its translations.
QString nom(SocialNetwork network, Language language);
/// nom() in the interface language read now.
QString nom(SocialNetwork network);
QString symbol(SocialNetwork network);
/// The brand colour.
ThemeColor teinte(SocialNetwork network);
/// The page where the account's profile is corrected; nothing for mastodon and autre.
std::optional<Url> reglagesURL(SocialNetwork network);

/// The network an address points at: the first of "facebook.", "instagram.", "linkedin.", "youtube.",
/// "tiktok.", "bsky.", "pinterest.", "threads.", "x.com", "twitter." that the lower-cased text contains (a
/// plain substring test); `autre` when none. Mastodon is never guessed.
SocialNetwork deviner(const QString& text);
} // namespace socialNetwork
