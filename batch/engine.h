// The batch engine: every inside corner of every closed outline of a drawing relieved by the
// plug-in's own builders on the simulated host, or reported skipped with its reason.
//
//   batch::Report report = batch::Relieve(paths, options);
//
// `paths` are the drawing's entities as lines and arcs (records.h); the report gives each
// outline as relieved, with its nesting, and each inside corner with its outcome and sizes.
#pragma once

#include <vector>

#include "batch/records.h"

namespace batch {

Report Relieve(const std::vector<Path>& paths, const Options& options);

// The pattern numbers of the plug-in's overcut builders, which the engine drives on the
// free region's wedge at each corner.
int PatternNumber(Pattern pattern);

}  // namespace batch
