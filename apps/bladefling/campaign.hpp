// bladefling --campaign: the bot plays the whole campaign from a fresh store,
// once per seed, the seeds side by side in worker processes, with a progress
// bar on standard error; the report goes to a folder (campaign_report.hpp).
// The exit code is 0 only when every seed reached its last level; a stall, an
// error line, a run out of time or a crashed worker gives 1, bad options 2.
// main() hands the command line over when it holds --campaign.
#pragma once

namespace campaign {

bool requested(int argc, char** argv);
int run(int argc, char** argv);

}  // namespace campaign
