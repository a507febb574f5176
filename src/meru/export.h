// meru --export and --export-history: the participant file and the journal as CSV, for a
// spreadsheet or another program, without a terminal.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drives.h"

namespace rwc::meru {

// Where the lines go, each whole with its line end; false when it could not take them.
using ExportSink = std::function<bool(std::string_view)>;

// Every record of rwc.db2 as one CSV line, in file order, after a header line; figures in the
// units stored. False with error when the file cannot be read or out takes no more.
bool ExportRecords(const std::filesystem::path& db2, const ExportSink& out, std::string& error);
// The journal's lines that parse, after the header line; skipped counts the others.
bool ExportHistory(const std::filesystem::path& journal, const ExportSink& out, int& skipped,
                   std::string& error);

// The command line's export, when it asks for one: runs it and returns the exit status. Nothing
// when the command line asks for no export.
std::optional<int> RunExport(int argc, char** argv, const platform::Drives& drives);

}  // namespace rwc::meru
