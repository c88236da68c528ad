/*
 * Splits entry positions into groups that share a local day, week or month, telling the groups
 * apart by one number each.
 */
#include "site/EntryGroups.h"

#include <cstdint>
#include <unordered_map>

#include "site/EntryPath.h"

namespace pixtora {
namespace {

// A number that tells the groups of one kind apart.
std::int64_t GroupKey(const std::tm& local, GroupKind kind) {
    // Day keys are year*10000 + month*100 + day, so month 3, day 5 adds 305 to the year's part.
    // Week and month keys overlap each other, but keys are only compared within one kind.
    const std::int64_t year = local.tm_year + 1900;
    switch (kind) {
        case GroupKind::Day:
            return year * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
        case GroupKind::Week:
            return year * 100 + WeekNumber(local);
        case GroupKind::Month:
            break;
    }
    return year * 100 + local.tm_mon + 1;
}

}  // namespace

std::vector<std::vector<std::size_t>> GroupPositions(const std::vector<EntryIndex::Entry>& entries,
                                                     const std::vector<std::size_t>& positions, GroupKind kind) {
    std::vector<std::vector<std::size_t>> groups;
    std::unordered_map<std::int64_t, std::size_t> groupOfKey;
    for (const std::size_t position : positions) {
        // A new key takes the next group index, so groups keep the order of their first position.
        const auto [found, added] = groupOfKey.try_emplace(GroupKey(entries[position].local, kind), groups.size());
        if (added) groups.emplace_back();
        groups[found->second].push_back(position);
    }
    return groups;
}

}  // namespace pixtora
