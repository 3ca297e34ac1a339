#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "interchange/contact.h"

namespace tellora::interchange {

// How an input's bytes are to be read.
struct InputOptions {
  // The input's charset, any name the C library's iconv knows; nothing:
  // told by the bytes.
  std::optional<std::string> Charset;
  // The most contacts it may hold: the reading stops with a problem after
  // them.
  std::size_t MostContacts = SIZE_MAX;
};

// ReadContacts() reads the contacts of one input, in the format its
// content shows (a vCard, a CSV with a header line). Its charset is the
// one given, else UTF-8 with or without a byte order mark, or UTF-16 with
// or without one; a CSV in neither is read as Windows-1252, what the
// Windows address books write, and a vCard's values name their own
// charset or are read one by one the same way.
ContactsRead ReadContacts(std::string_view bytes, const std::string& inputName,
                          const InputOptions& options = {});

// ReadContacts() reads an input handed over whole, as the above; the cards
// kept of it are parts of its bytes, which they hold.
ContactsRead ReadContacts(std::shared_ptr<const std::string> bytes, const std::string& inputName,
                          const InputOptions& options = {});

}  // namespace tellora::interchange
