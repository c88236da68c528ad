#pragma once

#include <cstddef>
#include <vector>

#include "site/EntryIndex.h"

namespace pixtora {

// The groups the pages gather entries into, by the local day, week or month the pages
// show an entry on. A week is a calendar year and a WeekNumber, so a week that spans New
// Year counts as two.
enum class GroupKind { Day, Week, Month };

// The positions of entries, gathered into groups of one kind: the groups in the order of
// their first entry, the entries of each group in the order given. For a log sorted
// newest first that gives the groups newest first, each a run of the log; in any other
// order every group still comes once, with all its entries.
std::vector<std::vector<std::size_t>> GroupPositions(const std::vector<EntryIndex::Entry>& entries,
                                                     const std::vector<std::size_t>& positions, GroupKind kind);

}  // namespace pixtora
