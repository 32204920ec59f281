#pragma once

#include "platform/store/Codec.h"
#include "platform/store/Entity.h"
#include "platform/store/Model.h"

#include <functional>
#include <type_traits>
#include <vector>

namespace store
{
enum class Op {
    equal,
    notEqual,
    less,
    lessOrEqual,
    greater,
    greaterOrEqual,
};

enum class Order {
    ascending,
    descending,
};

/// The untyped part of a Query, read by ModelContext.
class QueryBase
{
public:
    struct Condition
    {
        std::function<const FieldBase*(const Entity&)> field;
        Op op = Op::equal;
        bool valueIsNull = false;
        std::function<void(Statement&, int)> bindValue;
        std::function<bool(const Model&)> holds;
    };

    const std::vector<Condition>& conditions() const
    {
        return m_conditions;
    }
    /// Every condition and filter holds for the object (as it is in memory now).
    bool matches(const Model& object) const;
    bool hasFilters() const
    {
        return !m_filters.empty();
    }
    bool isSorted() const
    {
        return !m_sorts.empty();
    }
    /// Strict weak order of the sort keys, in order; objects equal in all keys compare equal.
    bool before(const Model& a, const Model& b) const;
    qsizetype fetchLimit() const
    {
        return m_limit;
    }
    /// A sort key on a stored number or date, which SQL orders as the key does in memory.
    struct StoredSortKey
    {
        std::function<const FieldBase*(const Entity&)> field;
        Order order = Order::ascending;
    };
    /// The sort keys when every one of them is a StoredSortKey; empty otherwise.
    std::vector<StoredSortKey> storedSortKeys() const
    {
        return m_storedSorts.size() == m_sorts.size() ? m_storedSorts : std::vector<StoredSortKey>();
    }

protected:
    std::vector<Condition> m_conditions;
    std::vector<std::function<bool(const Model&)>> m_filters;
    std::vector<std::function<int(const Model&, const Model&)>> m_sorts;
    std::vector<StoredSortKey> m_storedSorts;
    qsizetype m_limit = -1;
};

/// What to fetch of model type M: conditions on persisted fields (evaluated in SQL for rows not in memory
/// and on the objects themselves for those in memory), filters on anything (evaluated in memory, after the
/// conditions), sort keys (stable; without them, results come in Z_PK order, which is insertion order) and
/// a limit. Texts compare by UTF-16 code unit in memory and by code point in SQL: use equality on texts.
template <typename M>
class Query : public QueryBase
{
public:
    /// The field `member` compared with `value` by `op`. A NULL value (an absent optional, an invalid date)
    /// only satisfies equal and notEqual, as in SQL.
    template <typename T, typename V>
    Query& where(T M::*member, Op op, V value)
    {
        static_assert(!std::is_pointer_v<T>, "compare a to-one reference with where(member, target)");
        const T bound = T(std::move(value));
        Condition condition;
        condition.field = [member](const Entity& entity) {
            return entity.fieldOf(member);
        };
        condition.op = op;
        condition.valueIsNull = Codec<T>::isNull(bound);
        condition.bindValue = [bound](Statement& statement, int position) {
            Codec<T>::bind(statement, position, bound);
        };
        condition.holds = [member, op, bound](const Model& object) {
            return compare(op, static_cast<const M&>(object).*member, bound);
        };
        m_conditions.push_back(std::move(condition));
        return *this;
    }

    /// The to-one reference `member` points at `target` (null: points nowhere).
    template <typename T>
    Query& where(T* M::*member, const T* target)
    {
        Condition condition;
        condition.field = [member](const Entity& entity) {
            return entity.fieldOf(member);
        };
        condition.op = Op::equal;
        condition.valueIsNull = target == nullptr;
        condition.bindValue = [target](Statement& statement, int position) {
            statement.bindInteger(position, target ? target->persistentId() : 0);
        };
        condition.holds = [member, target](const Model& object) {
            return static_cast<const M&>(object).*member == target;
        };
        m_conditions.push_back(std::move(condition));
        return *this;
    }

    /// Any test, run in memory on the objects the conditions kept.
    Query& filter(std::function<bool(const M&)> test)
    {
        m_filters.push_back(
            [test = std::move(test)](const Model& object) { return test(static_cast<const M&>(object)); });
        return *this;
    }

    template <typename T>
    Query& sortBy(T M::*member, Order order = Order::ascending)
    {
        // Numbers and dates sort alike in SQL and in memory (an invalid date as NULL, before every date), so
        // a limited fetch of a model loaded on demand can leave the rest of the rows in the file.
        if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, double> || std::is_same_v<T, QDateTime>) {
            m_storedSorts.push_back({[member](const Entity& entity) { return entity.fieldOf(member); }, order});
        }
        const int sign = order == Order::ascending ? 1 : -1;
        m_sorts.push_back([member, sign](const Model& a, const Model& b) {
            const T& x = static_cast<const M&>(a).*member;
            const T& y = static_cast<const M&>(b).*member;
            if (Codec<T>::less(x, y)) {
                return -sign;
            }
            if (Codec<T>::less(y, x)) {
                return sign;
            }
            return 0;
        });
        return *this;
    }

    /// A sort key ordered by `less` instead of the field's own order (plain text order, for instance).
    template <typename T>
    Query& sortBy(T M::*member, bool (*less)(const T&, const T&), Order order = Order::ascending)
    {
        const int sign = order == Order::ascending ? 1 : -1;
        m_sorts.push_back([member, less, sign](const Model& a, const Model& b) {
            const T& x = static_cast<const M&>(a).*member;
            const T& y = static_cast<const M&>(b).*member;
            if (less(x, y)) {
                return -sign;
            }
            if (less(y, x)) {
                return sign;
            }
            return 0;
        });
        return *this;
    }

    Query& limit(qsizetype count)
    {
        m_limit = count;
        return *this;
    }

private:
    template <typename T>
    static bool compare(Op op, const T& a, const T& b)
    {
        switch (op) {
        case Op::equal:
            return a == b;
        case Op::notEqual:
            return !(a == b);
        default:
            break;
        }
        if (Codec<T>::isNull(a) || Codec<T>::isNull(b)) {
            return false;
        }
        switch (op) {
        case Op::less:
            return Codec<T>::less(a, b);
        case Op::lessOrEqual:
            return !Codec<T>::less(b, a);
        case Op::greater:
            return Codec<T>::less(b, a);
        case Op::greaterOrEqual:
            return !Codec<T>::less(a, b);
        default:
            return false;
        }
    }
};
} // namespace store
