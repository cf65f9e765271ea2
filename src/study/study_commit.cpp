// The commit of a study's realizations, in order, and its end.
#include "study/study_commit.hpp"

#include "study/part_record.hpp"

namespace fracflow::study {
namespace {

std::filesystem::path folderOrDot(const std::filesystem::path& folder) {
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

void StudyCommit::add(const CommittedRealization& realization) {
  const RealizationRecord& record = realization.record;
  const std::string_view console = realization.console.substr(realization.consoleHandedOn);
  const std::string_view notes = realization.notes.substr(realization.notesHandedOn);
  if (!console.empty()) setup_.console.write(console);
  if (!notes.empty()) {
    setup_.console.flushThrough();
    setup_.diagnostics << notes;
    setup_.diagnostics.flush();
  }

  app::addToSeries(series_, record.realizationNumber, realization.vtk);
  seriesToWrite_.network = seriesToWrite_.network || realization.vtk.network;
  seriesToWrite_.grid = seriesToWrite_.grid || realization.vtk.grid;
  seriesToWrite_.particles = seriesToWrite_.particles || realization.vtk.particles;
  if (setup_.seriesAfterEach) writeSeries();

  // After the console lines of the realization, when both go to one terminal.
  if (realization.timing) writeTimings(*realization.timing);

  const std::filesystem::path folder = folderOrDot(setup_.folder);
  if (setup_.parts) {
    // The record of the realization for --collect, once its files are in place.
    writePartRecord(folder,
                    {record.realizationNumber, record.end, setup_.parts->parameterDigest,
                     setup_.parts->options, std::string(realization.console),
                     std::string(realization.notes), record.reason, record.file},
                    setup_.temporaries);
  }
  if (setup_.writeRunRecords) writeRunRecord(folder, record, setup_.temporaries);
  end_.add(record);
  if (record.end != app::RealizationEnd::RunEnded && setup_.temporaries != nullptr) {
    setup_.temporaries->realizationCompleted(record.realizationNumber);
  }
}

int StudyCommit::finish() {
  writeSeries();
  // One line at the end of a study that did not complete, after everything else: why.
  if (const std::optional<std::string> line = end_.endLine(setup_.folder)) {
    setup_.console.flushThrough();
    setup_.diagnostics << *line;
    setup_.diagnostics.flush();
  }
  return end_.exitStatus();
}

void StudyCommit::writeSeries() {
  if (!seriesToWrite_.any()) return;
  app::writeVtkSeriesFiles(folderOrDot(setup_.folder), series_, seriesToWrite_, setup_.temporaries);
  seriesToWrite_ = {};
}

void StudyCommit::writeTimings(const app::TimingRecord& record) {
  setup_.console.flushThrough();
  if (setup_.timingReport != nullptr) {
    io::TextStream report(*setup_.timingReport);
    app::writeTimingReport(report, record);
    report.flush();
    setup_.timingReport->flush();
  }
  if (setup_.timingJson != nullptr) app::writeTimingJson(*setup_.timingJson, record);
}

}  // namespace fracflow::study
