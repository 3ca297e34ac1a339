#pragma once

#include <string>
#include <string_view>

// What the import promises of any input at all, for the contact readers'
// fuzz targets.
namespace tellora::fuzz {

// ContactInvariantBroken() reads `bytes` with one reader ("vcard" for the
// vCard reader itself, "csv" for the import's reading by content) and
// imports what it read, and says which promise the result breaks, or "" when it keeps
// them all: every text is UTF-8; every person fits the file (fields of at
// most 255 bytes, no byte 0); every contact that does not come in whole
// has its whole card to be kept aside; and a card kept aside reads back
// as a contact.
std::string ContactInvariantBroken(std::string_view bytes, std::string_view reader);

// RoundTripBroken() imports `bytes` into an empty directory, exports the
// result as vCard 3.0, 4.0 and CSV, and says what is wrong when importing
// an export into that directory adds anything, or into an empty one does
// not give back the same persons; "" when neither.
std::string RoundTripBroken(std::string_view bytes);

}  // namespace tellora::fuzz
