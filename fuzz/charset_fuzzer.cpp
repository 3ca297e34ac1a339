// libFuzzer target for the file's charsets as tlrcard converts them: the
// input's first byte chooses the charset and whether the other charset's
// letters are kept off; the rest is read both as field bytes and as UTF-8
// text. The rewriting loops write into room sized by construction, which
// the sanitizers check here on inputs no one wrote.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_charset_rule.h"
#include "core/utf8.h"
#include "interchange/charset.h"

namespace {

using tellora::interchange::BytesOfText;
using tellora::interchange::Charset;
using tellora::interchange::OtherLetters;
using tellora::interchange::TextOfBytes;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "charset invariant broken: %s\n", what);
  std::abort();
}

bool HasControl(std::string_view text) {
  for (char c : text)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7F) return true;
  return false;
}

// Field bytes to text and back: the text is UTF-8 without controls, and
// bytes that lost nothing on the way come back as they were.
void BytesThere(std::string_view bytes, Charset charset) {
  std::vector<std::string> lost;
  const std::string text = TextOfBytes(bytes, charset, lost);
  Require(tellora::FirstInvalidUtf8(text) == std::string_view::npos, "text is UTF-8");
  Require(!HasControl(text), "text holds no control byte");
  std::vector<std::string> lostBack;
  const std::string back = BytesOfText(text, charset, lostBack);
  if (lost.empty() && bytes.find('\0') == std::string_view::npos)
    Require(back == bytes && lostBack.empty(), "bytes come back as they were");
}

// Text to field bytes: no byte 0, at most two bytes for each of the text
// (CR LF), and none that speaks for the other charset when those are kept
// off.
void TextThere(std::string_view text, Charset charset, OtherLetters others) {
  std::vector<std::string> lost;
  const std::string bytes = BytesOfText(text, charset, lost, others);
  Require(bytes.find('\0') == std::string::npos, "no byte 0 in a field");
  Require(bytes.size() <= 2 * text.size(), "at most two bytes a byte of text");
  if (others == OtherLetters::Avoided)
    for (char byte : bytes)
      Require(!tellora::SpeaksForTheOther(static_cast<unsigned char>(byte), charset),
              "no byte speaks for the other charset");
  if (tellora::FirstInvalidUtf8(text) != std::string_view::npos) Require(!lost.empty(), "told");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Charset charset = (data[0] & 1) != 0 ? Charset::Windows1252 : Charset::Cp437;
  const OtherLetters others = (data[0] & 2) != 0 ? OtherLetters::Avoided : OtherLetters::Allowed;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  BytesThere(rest, charset);
  TextThere(rest, charset, others);
  return 0;
}
