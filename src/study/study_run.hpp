// Runs the realizations of a study, up to --jobs of them at once, each on its own thread, with
// the console log, the diagnostics, every file and the exit status exactly as a run of one
// realization after another gives them.
#pragma once

#include "app/run.hpp"

namespace fracflow::study {

// Runs the study of setup (the banner and the checks of app::startRun first) and returns the
// exit status. Realization k + 1 ... may start before k ends: a realization that runs ahead
// of an unfinished one writes its files under their temporary names, where they wait for its
// turn (io::PendingRenames), and its console text and notes into its own log; they are
// committed in realization order (text handed on, files renamed), and after a realization that
// ends the run nothing of a later one remains. The earliest unfinished realization writes its
// files under their real names, and its console lines reach standard output as it prints them
// (within a fraction of a second). Output errors propagate as fracflow::Error, after every
// thread has stopped and every waiting file is removed.
int runStudy(const app::RunSetup& setup);

}  // namespace fracflow::study
