#include "interchange/contact_input.h"

#include <algorithm>

#include "core/utf8.h"
#include "interchange/charset.h"
#include "interchange/contact_format.h"

namespace tellora::interchange {

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LittleMark = "\xFF\xFE";
constexpr std::string_view Utf16BigMark = "\xFE\xFF";

ContactsRead Problem(int line, std::string message) {
  ContactsRead read;
  read.Problem = InputProblem{line, std::move(message)};
  return read;
}

// The UTF-16 that a text without a byte order mark is in, if it looks
// like UTF-16: the zero bytes that ASCII characters have as their other
// half, all on one side of each pair of its first bytes.
std::optional<std::string> Utf16Without(std::string_view bytes) {
  const std::size_t pairs = std::min<std::size_t>(bytes.size(), 512) / 2;
  std::size_t zeroFirst = 0;
  std::size_t zeroSecond = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    zeroFirst += bytes[2 * i] == '\0';
    zeroSecond += bytes[2 * i + 1] == '\0';
  }
  if (pairs < 2) return std::nullopt;
  if (zeroSecond * 2 >= pairs && zeroFirst == 0) return "UTF-16LE";
  if (zeroFirst * 2 >= pairs && zeroSecond == 0) return "UTF-16BE";
  return std::nullopt;
}

// A text shared from its start, without a UTF-8 byte order mark.
HeldText WithoutMark(std::shared_ptr<const std::string> holder) {
  const HeldText whole(std::move(holder));
  std::string_view text = whole.Text();
  if (text.starts_with(Utf8Mark)) text.remove_prefix(Utf8Mark.size());
  return whole.Part(text);
}

// The input as text: its own bytes where they are UTF-8 already, else
// those converted from the charset given or told by its bytes, without a
// byte order mark; nothing when it is not in that charset (`problem` then
// says so).
std::optional<HeldText> TextOf(std::shared_ptr<const std::string> bytes,
                               const InputOptions& options, std::string& problem) {
  std::optional<std::string> charset = options.Charset;
  if (!charset && (bytes->starts_with(Utf16LittleMark) || bytes->starts_with(Utf16BigMark)))
    charset = "UTF-16";
  if (!charset) charset = Utf16Without(*bytes);
  if (!charset) return WithoutMark(std::move(bytes));
  std::optional<std::string> text = Utf8From(*bytes, *charset);
  if (!text) {
    problem = "not valid " + *charset + ", or the C library has no such charset";
    return std::nullopt;
  }
  return WithoutMark(std::make_shared<const std::string>(std::move(*text)));
}

}  // namespace

ContactsRead ReadContacts(std::shared_ptr<const std::string> bytes, const std::string& inputName,
                          const InputOptions& options) {
  std::string problem;
  const std::optional<HeldText> input = TextOf(std::move(bytes), options, problem);
  if (!input) return Problem(1, problem);
  const std::string_view text = input->Text();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return {};
  const ContactFormat* format = FormatOfText(text);
  if (format == nullptr)
    return Problem(1, "neither a vCard nor a CSV whose header names a contact's fields");
  if (format->NamesCharsets || FirstInvalidUtf8(text) == std::string::npos)
    return format->Read(*input, inputName, options.MostContacts);
  std::optional<std::string> windows = Utf8From(text, "WINDOWS-1252");
  if (!windows)
    return Problem(1, "neither UTF-8 nor Windows-1252: name its charset with --input-charset");
  ContactsRead read = format->Read(HeldText(std::move(*windows)), inputName, options.MostContacts);
  read.GuessedCharset = "Windows-1252";
  return read;
}

ContactsRead ReadContacts(std::string_view bytes, const std::string& inputName,
                          const InputOptions& options) {
  return ReadContacts(std::make_shared<const std::string>(bytes), inputName, options);
}

}  // namespace tellora::interchange
