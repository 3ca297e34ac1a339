#include "textmode/program/unreadable_file_box.h"

#include <cstring>
#include <string>
#include <vector>

#include "textmode/program/popup_box.h"

namespace tellora::textmode {

namespace {

constexpr int BoxLeft = 6, BoxRight = 75, TextColumn = 9;
constexpr std::size_t TextWidth = BoxRight - 2 - TextColumn;
constexpr std::string_view Title = "FILE NOT READ";
constexpr std::string_view PressAnyKey = "Press any key";

// Why the file could not be read, in a person's words where the error
// alone would not say it.
std::string WhyNotRead(const std::filesystem::path& file, int systemError) {
  std::error_code unknown;
  const std::filesystem::file_status status = std::filesystem::symlink_status(file, unknown);
  if (std::filesystem::is_directory(status)) return "it is a folder";
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
      !std::filesystem::is_symlink(status))
    return "it is not a plain file";
  return std::strerror(systemError);
}

// A folder as a person reads it: whole, without "." or a slash at its end.
std::string FolderShown(const std::filesystem::path& folder) {
  std::filesystem::path shown = std::filesystem::absolute(folder).lexically_normal();
  if (!shown.has_filename() && shown.has_relative_path()) shown = shown.parent_path();
  return shown.string();
}

std::string WhereChangesGo(const std::filesystem::path& folder) {
  if (folder.empty())
    return "No folder could take this session's changes now; when Tellora ends, it says what "
           "it could keep and offers to try again.";
  return "This session's changes will go to a new file of their own in " + FolderShown(folder);
}

// The notice's lines, each a row or more of the screen: the file and why,
// then what becomes of it and of this session.
std::vector<std::string> NoticeLines(const std::filesystem::path& file, int systemError,
                                     const std::filesystem::path& changesGoTo) {
  std::vector<std::string> lines;
  for (const std::string& line :
       {std::filesystem::absolute(file).lexically_normal().string(),
        "could not be read (" + WhyNotRead(file, systemError) + ").", std::string(),
        std::string("It is kept as it is. ") + WhereChangesGo(changesGoTo)}) {
    const std::string text = ScreenTextOf(line);
    for (std::string_view row : RowsOf(text, TextWidth))
      lines.emplace_back(row.substr(0, row.find_last_not_of(' ') + 1));
  }
  return lines;
}

// The box in the other popups' look, as high as its lines and centred in
// the frame.
BoxShape ShapeFor(std::size_t lines) {
  const int height = static_cast<int>(lines) + 7;
  const int top = 2 + (22 - height) / 2;
  return {
      BoxLeft,     top,
      BoxRight,    top + height - 1,
      SingleLines, White,
      LightGrey,   {(BoxLeft + BoxRight - static_cast<int>(Title.size())) / 2 + 1, top + 1, Title},
      top + 2};
}

}  // namespace

void ShowUnreadableFile(TextScreen& screen, const std::filesystem::path& file, int systemError,
                        const std::filesystem::path& changesGoTo) {
  const std::vector<std::string> lines = NoticeLines(file, systemError, changesGoTo);
  const BoxShape box = ShapeFor(lines.size());
  screen.SaveScreen();
  DrawBox(screen, box);
  screen.SetForeground(Black);
  int row = box.DividerRow + 2;
  for (const std::string& line : lines) WriteAt(screen, {TextColumn, row++, line});
  WriteAt(screen, {(BoxLeft + BoxRight - static_cast<int>(PressAnyKey.size())) / 2 + 1,
                   box.Bottom - 1, PressAnyKey});
  if (screen.ReadKey() == 0) screen.ReadKey();
  screen.RestoreScreen();
}

}  // namespace tellora::textmode
