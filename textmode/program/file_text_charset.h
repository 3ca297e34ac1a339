#pragma once

#include "core/file_charset.h"
#include "textmode/screen/text_charset.h"

namespace tellora::textmode {

// FileTextCharset() is how the file's text is shown and typed when the
// file is read in `charset`: the core's characters of its bytes, and its
// byte or closest letter of a typed character.
TextCharset FileTextCharset(FileCharset charset);

}  // namespace tellora::textmode
