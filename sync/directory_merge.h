#pragma once

#include <vector>

#include "core/directory.h"

namespace tellora::sync {

// MergedDirectory() is the directory another program saved meanwhile
// (`theirs`) with the sync's changes to `base` (giving `ours`, whose
// `origins` tell each person's place in `base`, or -1 for one added)
// carried into it. Where both changed one field, theirs stays and ours
// goes into the comments under a label; without room there, both persons
// are kept. A person one side removed and the other changed is kept.
Directory MergedDirectory(const Directory& base, const Directory& ours,
                          const std::vector<int>& origins, const Directory& theirs);

}  // namespace tellora::sync
