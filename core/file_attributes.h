#pragma once

namespace tellora {

// KeepAttributes() gives the open file `to` exactly the extended
// attributes of the open file `from`: its access list
// (system.posix_acl_access), a security label, the user's own attributes;
// an access list that `to` inherited from its folder and `from` has not is
// removed. Attributes hidden from this user (trusted.*) are not seen and
// not kept. Returns 0, or the errno value of the first
// attribute that could not be kept.
int KeepAttributes(int from, int to);

}  // namespace tellora
