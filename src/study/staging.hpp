// A staging folder: where a realization that runs ahead of those before it writes its files,
// until the run knows that a sequential run would have written them. It lies in the study
// folder (so that committing it is a rename on one file system) under a hidden name that no
// result file and no other run can take.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "io/temporary_files.hpp"

namespace fracflow::study {

// Creates a new, empty staging folder for the realization in studyFolder (empty: the working
// folder), entered in temporaries when given (an interrupted run removes it). Its name holds
// the process id, so runs of one study on several machines never share one. nullopt, with the
// system's reason, when it cannot be created.
std::optional<std::filesystem::path> createStagingFolder(const std::filesystem::path& studyFolder,
                                                         int realizationNumber,
                                                         io::TemporaryFiles* temporaries,
                                                         std::string* reason);

// Moves every file of staging into studyFolder, replacing files of the same name as the
// realization would have, then removes staging. An Output error names what could not be moved.
void commitStagingFolder(const std::filesystem::path& staging,
                         const std::filesystem::path& studyFolder, io::TemporaryFiles* temporaries);

// Removes staging with everything in it, as far as it can; never throws.
void removeStagingFolder(const std::filesystem::path& staging,
                         io::TemporaryFiles* temporaries) noexcept;

// text with the paths of staged files named as the study folder names them: what a message
// of a staged realization says, as the same realization run in place would have said it.
std::string asInStudyFolder(std::string text, const std::filesystem::path& staging,
                            const std::filesystem::path& studyFolder);

}  // namespace fracflow::study
