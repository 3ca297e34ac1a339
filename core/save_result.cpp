#include "save_result.h"

#include <cstring>

namespace tellora {

std::string SaveResult::Cause() const {
  std::string what;
  switch (Error) {
    case SaveError::None: return "saved";
    case SaveError::NotReadAtStart: what = "it could not be read at start-up, so it is kept"; break;
    case SaveError::LinkNotFollowed:
      what = "it is a link in a shared folder that another user may have put there";
      break;
    case SaveError::Changed: what = "it was changed by another program since it was read"; break;
    case SaveError::Elsewhere:
      what = "its name now leads somewhere else than when the program started";
      break;
    case SaveError::InUse: what = "it is in use by another program"; break;
    case SaveError::ReadOnly: what = "it is read only"; break;
    case SaveError::NotAFile: what = "it is not a plain file"; break;
    case SaveError::Create: what = "the new file could not be created"; break;
    case SaveError::Write: what = "writing the new file failed"; break;
    case SaveError::Sync: what = "the new file could not be flushed to disk"; break;
    case SaveError::Close: what = "closing the new file failed"; break;
    case SaveError::Rename: what = "the new file could not replace the old one"; break;
    case SaveError::FolderSync: what = "the folder could not be flushed to disk"; break;
  }
  if (SystemError != 0) what += std::string(" (") + std::strerror(SystemError) + ")";
  return what;
}

std::string SaveResult::Message() const {
  if (Ok()) return "saved " + Path;
  return "Could not write " + Path + ": " + Cause();
}

}  // namespace tellora
