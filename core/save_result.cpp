/*
 * Turns the outcome of a save into words for the user. Cause() picks a phrase by Error and adds
 * the system's reason, and Message() sets the path before it. Neither changes the result, so they
 * can be called in any order.
 */
#include "core/save_result.h"

#include <cstring>

namespace tellora {

std::string SaveResult::Cause() const {
  // Each failure phrase follows "Could not write", the path and a colon, so "it" and "its" mean
  // that file.
  std::string what;
  // An error without a case here would leave the phrase empty.
  switch (Error) {
    // Returns at once, so no system error is ever added to "saved".
    case SaveError::None: return "saved";
    case SaveError::NotReadAtStart: what = "it could not be read at start-up, so it is kept"; break;
    case SaveError::LinkNotFollowed:
      what =
          "its path goes through a link in a folder that other users may change, and another "
          "user may have put it there";
      break;
    case SaveError::Changed: what = "it was changed by another program since it was read"; break;
    case SaveError::Elsewhere:
      what = "its name now leads somewhere else than when the program started";
      break;
    case SaveError::InUse:
      what = "it is in use by another program";
      // Reads as "in use by another program, process 4242 (sleep) of user ada, which holds it
      // locked"; an unknown holder adds nothing.
      if (!LockHolder.empty()) what += ", " + LockHolder + ", which holds it locked";
      break;
    case SaveError::Open: what = "it could not be opened to compare it with what was read"; break;
    case SaveError::ReadOnly: what = "it is read only"; break;
    case SaveError::NotAFile: what = "it is not a plain file"; break;
    case SaveError::OthersFile:
      what =
          "it belongs to another user, in a folder that others may change: it may have been put "
          "there to read what is saved in it";
      break;
    case SaveError::Attributes:
      what = "its access list or extended attributes cannot be given to the new file";
      break;
    case SaveError::Create: what = "the new file could not be created"; break;
    case SaveError::Write: what = "writing the new file failed"; break;
    case SaveError::Sync: what = "the new file could not be flushed to disk"; break;
    case SaveError::Close: what = "closing the new file failed"; break;
    case SaveError::Rename: what = "the new file could not replace the old one"; break;
    case SaveError::FolderSync: what = "the folder could not be flushed to disk"; break;
  }
  // With ENOSPC, a failed write ends in "(No space left on device)"; 0 means the system gave no
  // reason.
  if (SystemError != 0) what += std::string(" (") + std::strerror(SystemError) + ")";
  return what;
}

std::string SaveResult::Message() const {
  if (Ok()) return "saved " + Path;
  return "Could not write " + Path + ": " + Cause();
}

}  // namespace tellora
