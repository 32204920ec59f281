/*
 * Builds the three store states. Only published carries a listing, so for states built here info()
 * holds a value exactly when isPublished() is true.
 */
#include "xcodeapps/StoreState.h"

#include <utility>

StoreState::StoreState(Case kind, std::optional<StoreInfo> info)
    : m_case(kind)
    , m_info(std::move(info))
{ }

StoreState StoreState::unknown()
{
    return {};
}

StoreState StoreState::notPublished()
{
    return {Case::notPublished, std::nullopt};
}

StoreState StoreState::published(StoreInfo info)
{
    return {Case::published, std::move(info)};
}
