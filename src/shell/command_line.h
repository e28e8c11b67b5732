// The program's own command-line switch: a first parameter starting with C
// runs the emergency customisation instead of the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart/session.h"
#include "store/share_file.h"

void CheckCommandLine(Session& session);

// The share file an option names. A name with an extension (or a folder) is
// taken as given; a bare name is the one entry of the Analyse share list (the
// profile's file list in the data directory) that is that name with an
// extension, or the name as given when none is. When several are, Name is
// empty and Candidates holds them. The shared file list must exist.
struct NamedShare {
  std::string Name;
  std::vector<std::string> Candidates;
};
NamedShare ShareFileNamed(const std::string& given);
// Fills the shared file list with the Analyse share list.
void LoadAnalyseFileList();
// ShareFileNamed against the shared list as it is: for a caller that looks up
// many names, having loaded the Analyse share list once.
NamedShare ShareFileInList(const std::string& given);

// Why a bare name is refused when it fits several of what (share files, or
// shares of the roster): "names several share files (A, B): give one with its
// extension".
std::string NamesSeveralReason(const std::string& what, const std::vector<std::string>& names);
// For an option without a screen: the share file the given name names
// (ShareFileNamed), or empty when it fits several, which are then named on
// standard error.
std::string ShareFileForOption(const std::string& given);
// Why a share file could not be read (its LastIoResult), in words for
// standard error.
std::string ShareUnreadableReason(std::uint16_t ioResult);
// Loads the share with the weeks cache's week (OpenShareWithWeek); false when
// it cannot be read, the reason then on standard error.
bool LoadShareForOption(ShareData& share, const std::string& name);

// stockwright --export=NAME: the share's history as CSV on standard output
// (Date,Close,Adjusted; a Closed day has no adjusted value), with the weeks
// cache's current week, from the start folder's profile and data directory.
// Returns the exit code: 0, or 1 with the reason on standard error when the
// share cannot be read or a bare name fits several share files.
int RunExportWithoutScreen(const std::string& given);

// stockwright --list-shares: the names of the Analyse share list (the
// profile's file list in its data directory), one a line, for the shell's
// completion. Reads the profile and the directory only. Returns 0.
int RunListSharesWithoutScreen();
