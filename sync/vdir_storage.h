#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/file_location.h"
#include "sync/card_storage.h"

namespace tellora::sync {

// A folder of .vcf files, one card each, as khard and vdirsyncer keep
// them. A card's href is its file name; its ETag tells the file's inode,
// size and modification time apart, so that any change by another
// program shows. The folder is reached once and held open: every card is
// read and written in that very folder, never through a link.
class VdirStorage : public CardStorage {
 public:
  explicit VdirStorage(std::filesystem::path folder);

  std::string Where() const override { return folder_.string(); }
  std::string HrefOfName(const std::string& name) const override { return name; }
  CardListing List(const std::string& token) override;
  StorageResult Read(const std::vector<std::string>& hrefs,
                     std::vector<StoredCard>& cards) override;
  WriteOutcome Create(const std::string& name, const std::string& text) override;
  WriteOutcome Update(const std::string& href, const std::string& etag,
                      const std::string& text) override;
  StorageResult Remove(const std::string& href, const std::string& etag) override;

 private:
  // HoldFolder() opens the folder, by the rules the directory file's path
  // is walked by, and refuses one that another user owns; a folder that
  // is not there is made when `make` is set, else left unopened.
  StorageResult HoldFolder(bool make);
  // StatusOf() is the status of a card's file, not following a link;
  // false when there is none.
  bool StatusOf(const std::string& href, struct stat& status) const;
  // Writes a new file of its own in the folder, synced; its name, or "".
  std::string WriteAside(const std::string& text, StorageResult& result);
  StorageResult CheckVersion(const std::string& href, const std::string& etag);
  // NameKept() flushes the folder, so that a card made, replaced or
  // removed stays so after a crash: the sync's state, saved next, counts
  // on it. `done` is what was done to `href`, for the message.
  StorageResult NameKept(const std::string& href, const char* done) const;

  std::filesystem::path folder_;
  FileDescriptor folder_fd_;
};

}  // namespace tellora::sync
