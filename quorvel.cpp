// quorvel: prints a report of the chess games in a PGN file.

#include <unistd.h>

#include <csignal>
#include <exception>
#include <new>
#include <string_view>

#include "driver/assertion.h"
#include "driver/error_report.h"
#include "driver/exit_status.h"
#include "driver/file_check.h"
#include "driver/heap_growth.h"
#include "driver/out_of_memory.h"
#include "driver/output_buffer.h"
#include "driver/report.h"
#include "driver/terminate_handler.h"
#include "quorvel/common/exceptions.h"
#include "quorvel/pgn/pgn.h"

int main(int argc, char* argv[]) {
  quorvel::GrowHeapsInLargeSteps();
  quorvel::ReportTerminateAsOutOfMemory(quorvel::kErrorStatus);
  quorvel::RememberWhereAllocationsFail();
  // A file-size limit then fails the write with EFBIG, as a full disk does,
  // instead of killing the process, perhaps after its error report.
  std::signal(SIGXFSZ, SIG_IGN);
  quorvel::TOutputBuffer output(STDOUT_FILENO);
  try {
    const std::string_view path = argc > 1 && argv[1][0] != '\0' ? argv[1] : "sample.pgn";
    quorvel::Assert(quorvel::IsExistingFile(path));
    // Read a window at a time, each window's games reported and released
    // while the next is read.
    quorvel::WriteReport(quorvel::ReadGames(path), output);
    output.Finish();
    return 0;
  } catch (const quorvel::Exception& error) {
    quorvel::WriteErrorReport(error);
  } catch (const std::bad_alloc& failure) {
    quorvel::WriteErrorReport(quorvel::OutOfMemory(failure));
  } catch (const std::exception& error) {
    quorvel::WriteErrorReport(quorvel::Exception(error.what()));
  }
  // The output buffer's destructor hands over the rest, after the error
  // report, without a word on a failure.
  return quorvel::kErrorStatus;
}
