/*
 * Joins the contacts of all inputs into one list, has them merged with the directory, and folds
 * the outcome into one plan of counts, messages and texts to keep aside. The merge names contacts
 * by their place in that list, so its order must not change until those places have been used.
 */
#include "interchange/import_plan.h"

#include <iterator>

#include "interchange/charset_choice.h"

namespace tellora::interchange {

namespace {

std::string Where(const std::string& input, int line) { return input + ":" + std::to_string(line); }

// What reading an input passed over outside its contacts, and the cards
// that held none.
void TakeReading(ImportPlan& plan, ContactsRead& read, const std::string& input, bool strict) {
  for (const std::string& what : read.PassedOver)
    plan.Notices.push_back(input + ": " + what + ", passed over");
  for (UnreadContact& unread : read.Unread) {
    ++plan.Read;
    const std::string told = Where(unread.Input, unread.Line) + ": " + unread.Reason;
    // Under the strict rule the card counts as read only: its problem refuses the import, so it is
    // neither skipped nor kept aside.
    if (strict) {
      plan.Problems.push_back(told);
      continue;
    }
    ++plan.Skipped;
    plan.KeptAside.push_back(std::move(unread.Original));
    plan.Notices.push_back(told + ", skipped and kept aside");
  }
}

}  // namespace

ImportPlan PlanImport(const Directory& directory, std::vector<ImportInput> inputs,
                      const ImportSettings& settings) {
  ImportPlan plan;
  const bool strict = settings.Rule == ImportRule::Strict;
  std::vector<Contact> contacts;
  for (ImportInput& input : inputs) {
    // One input that cannot be read again is enough to set this for the whole import.
    plan.RescueWhenNotSaved = plan.RescueWhenNotSaved || !input.Lasting;
    TakeReading(plan, input.Read, input.Name, strict);
    // Moved whole where it can be, and each input's given up once moved:
    // a large input's contacts are held once, not twice.
    if (contacts.empty())
      contacts = std::move(input.Read.Contacts);
    else
      std::move(input.Read.Contacts.begin(), input.Read.Contacts.end(),
                std::back_inserter(contacts));
    input.Read = {};
  }
  CharsetImport import =
      ImportInFileCharset(directory, contacts, settings.FileCharset, settings.Rule);
  plan.FileCharset = import.Choice.Chosen;
  plan.CharsetReason = import.Choice.Reason;
  plan.Merge = std::move(import.Outcome);
  // Added to, not assigned, as TakeReading() has already counted the unread cards: 2 of those and
  // 5 merged contacts make 7 read.
  plan.Read += plan.Merge.Read;
  plan.Skipped += plan.Merge.Skipped;
  plan.Notices.insert(plan.Notices.end(), plan.Merge.Notices.begin(), plan.Merge.Notices.end());
  plan.Problems.insert(plan.Problems.end(), plan.Merge.Problems.begin(), plan.Merge.Problems.end());
  for (std::size_t place : plan.Merge.Added)
    plan.AddedWhere.push_back(ContactWhere(contacts[place]));
  // Places here may be of skipped contacts too, so one contact can count as skipped and still be
  // kept aside. These follow the unread cards of all inputs.
  for (std::size_t place : plan.Merge.NotWhole)
    plan.KeptAside.push_back(std::move(contacts[place].Original));
  return plan;
}

}  // namespace tellora::interchange
