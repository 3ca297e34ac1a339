#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/directory_file.h"
#include "interchange/contact.h"

// The kept-aside file: the whole cards of contacts that the directory
// could not take whole, so that nothing of them is lost. Any address book
// opens it.
namespace tellora::interchange {

// Where cards were kept, or why no place took them.
using KeptAsideFile = DatedFileWritten;

// KeptAsideFileName() is the name of the file of cards kept aside from
// `directoryFile` at `when` (local time), as TLRCARD-kept-aside-20261224-
// 021500.vcf for TLRCARD.DAT, with "-2", "-3" after the time for the
// second and later names tried.
std::string KeptAsideFileName(const std::filesystem::path& directoryFile, std::time_t when,
                              int attempt);

// KeepAside() writes the cards (each a whole vCard), one after the other,
// to a new file of their own, as the directory file writes its dated files
// (beside it, in the folder its load found, else in the first private
// place that takes it).
KeptAsideFile KeepAside(DirectoryFile& directoryFile, const std::vector<HeldText>& cards);

// KeepAside() writes cards given as one text, as the above.
KeptAsideFile KeepAside(DirectoryFile& directoryFile, std::string_view cards);

}  // namespace tellora::interchange
