#pragma once

#include "xcodeapps/StoreInfo.h"

#include <optional>

// Whether an app is on sale in the App Store: not looked up yet, looked up and not found (or nothing to look
// up), or published with its listing.
class StoreState
{
public:
    enum class Case { unknown, notPublished, published };

    /// Not looked up yet.
    StoreState() = default;

    static StoreState unknown();
    static StoreState notPublished();
    static StoreState published(StoreInfo info);

    Case kind() const
    {
        return m_case;
    }
    bool isPublished() const
    {
        return m_case == Case::published;
    }
    /// The listing; only when published.
    const std::optional<StoreInfo>& info() const
    {
        return m_info;
    }

    bool operator==(const StoreState&) const = default;

private:
    StoreState(Case kind, std::optional<StoreInfo> info);

    Case m_case = Case::unknown;
    std::optional<StoreInfo> m_info;
};
