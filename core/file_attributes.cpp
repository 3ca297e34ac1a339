#include "core/file_attributes.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace tellora {

namespace {

// The names of an open file's extended attributes; a file system without
// them gives none.
int AttributeNames(int fd, std::vector<std::string>& names) {
  names.clear();
  std::string list;
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? 0 : errno;
    if (size == 0) return 0;  // the most common: none at all
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::flistxattr(fd, list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return errno;  // else it grew meanwhile: again
  }
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\0', at);
    names.push_back(list.substr(at, end - at));
    at = end == std::string::npos ? list.size() : end + 1;
  }
  return 0;
}

// One attribute's value; false, with errno set, when it cannot be read.
bool AttributeValue(int fd, const std::string& name, std::string& value) {
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

constexpr const char* AccessList = "system.posix_acl_access";

bool Holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

int KeepAttributes(int from, int to) {
  std::vector<std::string> kept;
  if (int error = AttributeNames(from, kept)) return error;
  // The one attribute a new file gets of itself that would give it more
  // than its forerunner had: the access list that the folder's default
  // list hands down. Labels the system gives every file stay.
  if (!Holds(kept, AccessList) && ::fremovexattr(to, AccessList) != 0 && errno != ENODATA &&
      errno != ENOTSUP)
    return errno;
  std::string value;
  std::string already;
  for (const std::string& name : kept) {
    if (!AttributeValue(from, name, value)) return errno;
    // A label the new file got already is not set again: that may need a
    // right the user does not have.
    if (AttributeValue(to, name, already) && already == value) continue;
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return errno;
  }
  return 0;
}

}  // namespace tellora
