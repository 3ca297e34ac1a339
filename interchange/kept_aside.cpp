#include "interchange/kept_aside.h"

#include "core/dated_file.h"

namespace tellora::interchange {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view KeptAsideWord = "kept-aside";
constexpr std::string_view KeptAsideExtension = ".vcf";

}  // namespace

std::string KeptAsideFileName(const fs::path& directoryFile, std::time_t when, int attempt) {
  return DatedFileName(directoryFile, KeptAsideWord, when, attempt, KeptAsideExtension);
}

KeptAsideFile KeepAside(DirectoryFile& directoryFile, const std::vector<std::string>& cards) {
  return directoryFile.WriteDatedFile(
      {KeptAsideWord, std::string(KeptAsideExtension), [&](const auto& write) {
         for (const std::string& card : cards) write(card);
       }});
}

KeptAsideFile KeepAside(DirectoryFile& directoryFile, std::string_view cards) {
  return directoryFile.WriteDatedFile(
      {KeptAsideWord, std::string(KeptAsideExtension), [&](const auto& write) { write(cards); }});
}

}  // namespace tellora::interchange
