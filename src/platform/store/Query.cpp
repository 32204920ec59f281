/*
 * Evaluates queries in memory: matches() stops at the first failing condition or filter; before()
 * compares by sort keys in order.
 */
#include "platform/store/Query.h"

namespace store
{
bool QueryBase::matches(const Model& object) const
{
    for (const Condition& condition : m_conditions) {
        if (!condition.holds(object)) {
            return false;
        }
    }
    for (const auto& test : m_filters) {
        if (!test(object)) {
            return false;
        }
    }
    return true;
}

bool QueryBase::before(const Model& a, const Model& b) const
{
    for (const auto& key : m_sorts) {
        const int order = key(a, b);
        if (order != 0) {
            // The first key telling a and b apart decides.
            return order < 0;
        }
    }
    return false;
}
} // namespace store
