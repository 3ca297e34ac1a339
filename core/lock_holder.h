#pragma once

#include <sys/stat.h>

#include <string>

namespace tellora {

// LockHolderOf() says who holds the whole-file lock (flock) of the file of
// this status, as the system's list of locks tells it, in the words of a
// message: "process 4242 (sleep) of user ada"; "" when it cannot be known.
std::string LockHolderOf(const struct stat& file);

}  // namespace tellora
