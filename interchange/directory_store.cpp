#include "interchange/directory_store.h"

#include <cstring>

namespace tellora::interchange {

LoadedDirectory LoadDirectory(DirectoryFile& file) {
  LoadResult result = file.Load();
  LoadedDirectory loaded;
  loaded.Persons = std::move(result.Directory);
  loaded.Exists = result.State != FileState::Missing;
  if (result.State == FileState::Unreadable)
    loaded.Problem =
        file.Path().string() + ": cannot be read (" + std::strerror(result.SystemError) + ")";
  return loaded;
}

std::string SaveDirectory(DirectoryFile& file, const Directory& directory) {
  // A file that another program changed since the load is not replaced:
  // the import is given up, and the inputs that are files stay for
  // another try.
  SaveResult result = file.Save(directory, WhenChanged::Refuse);
  return result.Ok() ? "" : result.Message();
}

}  // namespace tellora::interchange
