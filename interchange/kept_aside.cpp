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

KeptAsideFile KeepAside(DirectoryFile& directoryFile, const std::vector<HeldText>& cards) {
  // The cards go out gathered into blocks: the system takes a write of a
  // card's few kilobytes at nearly the cost of one of 64 KiB.
  constexpr std::size_t Block = 64 * 1024;
  return directoryFile.WriteDatedFile(
      {KeptAsideWord, std::string(KeptAsideExtension), [&](const auto& write) {
         std::string gathered;
         for (const HeldText& kept : cards) {
           const std::string_view card = kept.Text();
           if (gathered.size() + card.size() > Block && !gathered.empty()) {
             write(gathered);
             gathered.clear();
           }
           if (card.size() >= Block)
             write(card);
           else
             gathered += card;
         }
         if (!gathered.empty()) write(gathered);
       }});
}

KeptAsideFile KeepAside(DirectoryFile& directoryFile, std::string_view cards) {
  return directoryFile.WriteDatedFile(
      {KeptAsideWord, std::string(KeptAsideExtension), [&](const auto& write) { write(cards); }});
}

}  // namespace tellora::interchange
