#pragma once

#include <string>
#include <vector>

#include "core/directory.h"
#include "interchange/charset.h"
#include "interchange/contact_format.h"
#include "interchange/contact_text.h"

namespace tellora::interchange {

// What an export wrote, and a line for each byte it could not carry.
struct Exported {
  std::string Text;
  std::vector<std::string> Notices;
};

// PersonText() is a person's fields as UTF-8 text; every byte written as
// "?" is added to `notices`, naming the person and the field.
ContactText PersonText(const Person& person, Charset charset, std::vector<std::string>& notices);

// ExportDirectory() writes every person, in the directory's order, in the
// format.
Exported ExportDirectory(const Directory& directory, Charset charset, const ContactFormat& format,
                         const WriteOptions& options);

}  // namespace tellora::interchange
