#include "sync/sync_engine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "core/directory_digest.h"
#include "core/file_charset_rule.h"
#include "interchange/contact.h"
#include "sync/person_matching.h"

namespace tellora::sync {

namespace {

// A write refused because the card changed meanwhile is tried again,
// after reading the card anew, this many times.
constexpr int MostRetries = 3;

// What merging the two sides of a linked card gives.
struct Merge {
  Person Result;
  std::vector<Field> Upload;                             // fields to rewrite on the card
  std::vector<std::pair<Field, std::string>> Conflicts;  // the server's values lost to ours
  std::vector<Field> Taken;  // fields whose server value came here, as the field or a label
};

// Field by field, against the fields last synced: a field changed on one
// side takes that side's value; changed on both, ours.
Merge Merged(const LinkedCard& last, const Person& here, const Person& there) {
  Merge merge;
  for (Field field : FileOrder) {
    const std::string& ours = here.FieldText(field);
    const std::string& theirs = there.FieldText(field);
    const bool changedHere = ours != last.Local.FieldText(field);
    const bool changedThere = theirs != last.Server.FieldText(field);
    if (changedHere && changedThere && ours != theirs) merge.Conflicts.push_back({field, theirs});
    merge.Result.FieldText(field) = changedHere || !changedThere ? ours : theirs;
    if (changedHere && ours != theirs) merge.Upload.push_back(field);
    if (changedThere && ours != theirs) merge.Taken.push_back(field);
  }
  return merge;
}

// Whether every byte of the directory reads the same as it did in the
// charset: by the core's rule, or because none of them is beyond ASCII.
bool ReadsBackIn(const std::vector<std::optional<Person>>& persons,
                 const std::vector<Person>& added, Charset charset) {
  Directory result;
  bool ascii = true;
  auto take = [&](const Person& person) {
    for (Field field : FileOrder)
      for (char c : person.FieldText(field)) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    result.Persons().push_back(person);
  };
  for (const auto& person : persons)
    if (person) take(*person);
  for (const Person& person : added) take(person);
  return ascii || CharsetToRead(result, std::nullopt) == charset;
}

// Whether a card's text holds anything beyond ASCII, which alone can
// become bytes that tell one charset from the other.
bool BeyondAscii(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// A line of the comments: line breaks as ", ".
std::string OneLine(std::string bytes) {
  for (std::size_t at; (at = bytes.find("\r\n")) != std::string::npos;) bytes.replace(at, 2, ", ");
  return bytes;
}

// A person to make a card of there: its place here, the UID its card had
// ("" for a new one), and why, for the line that tells it.
struct CardToMake {
  std::size_t Place;
  std::string Uid;
  std::string Why;
};

// A new card, its UID and the name it is made under.
struct PlannedCard {
  std::string Uid;
  std::string Name;
  std::string Text;
};

// As many characters of a UID as a card's name is made of.
constexpr std::size_t MostNameCharacters = 64;

// Whether a character may stand in a card's name as it is in every
// storage: a path, a file name of any system, a folder of cards.
bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.';
}

// A card's file name made from its UID, always the same for one UID, so
// that a create repeated after a fault finds its card: the UID itself
// where it is such a name, else what of it is, with a digest of the whole
// UID, so that two UIDs never share a name by what was replaced. Its
// first character is no dot, which would hide the file (a folder of cards
// takes no hidden file).
std::string CardName(const std::string& uid) {
  const std::string given = uid.starts_with("urn:uuid:") ? uid.substr(9) : uid;
  std::string name = given.substr(0, MostNameCharacters);
  for (char& c : name)
    if (!IsNameCharacter(c)) c = '-';
  if (name.starts_with('.')) name.front() = '-';
  if (name != given) {
    BytesDigest digest;
    digest.Add(uid);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest.Value()));
    name += std::string("-") + hex;
  }
  return (name.empty() ? "card" : name) + ".vcf";
}

std::string BaseName(const std::string& href) { return href.substr(href.rfind('/') + 1); }

// A sync, step by step:
//  1. List the cards there: what changed since the last sync's token
//     where the storage can tell (RFC 6578), else every card and ETag.
//  2. Match each card last synced to the person it has become here.
//  3. Read the cards new or changed there, and those whose person changed
//     here (an upload edits the card as it is).
//  4. Keep aside every card a conflict will write over, before any write.
//  5. Each linked card: merge three ways; write there naming the version
//     replaced (a 412 reads it again and merges again); change it here.
//  6. Cards new there: linked to an equal person here, else added here.
//  7. Persons new here, and those removed there and changed here: first
//     a state naming their cards as sent (and the cards of step 6 linked
//     to equal persons) is saved, then each is made there under a name
//     from the UID, only where none is, so that the sync after a fault
//     finds the card as its person's.
// The caller then saves the directory, then the state: a fault before
// either leaves both sides such that the next sync finds the same
// contacts on each and links them again.
class Synchronizer {
 public:
  Synchronizer(Directory& directory, SyncState& state, CardStorage& storage,
               const SyncSettings& settings)
      : directory_(directory), state_(state), storage_(storage), settings_(settings) {
    if (settings.FileCharset) charset_ = *settings.FileCharset;
    for (const Person& person : directory.Persons()) persons_.emplace_back(person);
    linkedHere_.assign(persons_.size(), false);
  }

  SyncReport Run() {
    if (List() && TakeCardsSent() && Match() && ReadChanged()) {
      ChooseCharset();
      Apply();
    }
    if (report_.Ok() && FlushAside()) Finish();
    return std::move(report_);
  }

 private:
  void Apply() {
    // Every card that a conflict replaces is kept aside, in one file,
    // before anything is written there.
    for (std::size_t i = 0; i < state_.Cards.size(); ++i) Prepare(state_.Cards[i], matches_[i]);
    FlushAside();
    for (std::size_t i = 0; i < state_.Cards.size() && report_.Ok(); ++i)
      SyncLinked(state_.Cards[i], matches_[i]);
    if (report_.Ok()) TakeNewCards();
    for (std::size_t place = 0; place < persons_.size(); ++place)
      if (persons_[place] && !linkedHere_[place]) toMake_.push_back({place, "", ""});
    if (report_.Ok()) MakeCards();
  }

  // The file's charset as set, else as the import takes it: the one its
  // bytes tell, or where they tell none the one that keeps more of the
  // cards' characters; and the cards' characters whose bytes would make
  // the directory read in the other are written as their closest letters
  // where they would, so that every program reads the file after the sync
  // as it read it before.
  void ChooseCharset() {
    if (settings_.FileCharset) return;
    const std::optional<Charset> told = CharsetOfBytes(directory_);
    charset_ = told.value_or(Charset::Cp437);
    if (std::none_of(read_.begin(), read_.end(),
                     [](const auto& card) { return BeyondAscii(card.second->Text); }))
      return;
    std::optional<std::size_t> fewest;
    for (Charset charset : {Charset::Cp437, Charset::Windows1252}) {
      if (told && charset != *told) continue;
      for (OtherLetters others : {OtherLetters::Allowed, OtherLetters::Avoided}) {
        Synchronizer trial = *this;
        trial.settings_.DryRun = true;
        trial.charset_ = charset;
        trial.others_ = others;
        trial.Apply();
        if (others == OtherLetters::Allowed && !ReadsBackIn(trial.persons_, trial.added_, charset))
          continue;
        if (!fewest || trial.lost_ < *fewest) {
          fewest = trial.lost_;
          charset_ = charset;
          others_ = others;
        }
        break;
      }
    }
  }

  CardReading Reading(const StoredCard& card) const {
    return ReadCard(card.Text, charset_, others_);
  }

  // The card as read, or an empty one when it was not.
  std::shared_ptr<const StoredCard> Card(const std::string& href) const {
    auto found = read_.find(href);
    return found != read_.end() ? found->second : std::make_shared<const StoredCard>();
  }

  // Tells what the fields taken from a card could not hold of it, each
  // loss on its own, and keeps the card aside whole unless it is already.
  void TellLosses(const StoredCard& card, const CardReading& reading,
                  const std::vector<Field>& taken, bool keptAlready) {
    bool lost = false;
    for (const FieldLoss& loss : reading.Losses) {
      if (std::find(taken.begin(), taken.end(), loss.Of) == taken.end()) continue;
      report_.Notices.push_back(reading.Name + ": " + loss.What);
      ++lost_;
      lost = true;
    }
    if (lost && !keptAlready)
      Keep(card.Text,
           reading.Name + ": the card as it is there, of which the directory holds a part");
  }

  bool Fail(StorageResult result) {
    report_.Failure = std::move(result);
    return false;
  }

  std::string Named(const Person& person) const {
    interchange::ContactText text;
    std::vector<std::string> lost;
    text.Surname = interchange::TextOfBytes(person.Surname, charset_, lost);
    text.FirstNames = interchange::TextOfBytes(person.FirstNames, charset_, lost);
    return interchange::ContactName(text);
  }

  // One line of what was done ("added here: ..."), or of what would be.
  void Act(const std::string& side, std::string_view verb, const Person& person,
           const std::string& detail = "") {
    const std::string done = verb.starts_with("keep") ? "kept" + std::string(verb.substr(4))
                             : verb.ends_with('e')    ? std::string(verb) + "d"
                                                      : std::string(verb) + "ed";
    report_.Actions.push_back(
        {side == "here", (settings_.DryRun ? "would " + std::string(verb) : done) + " " + side +
                             ": " + Named(person) + (detail.empty() ? "" : " (" + detail + ")")});
  }

  // The cards there and their versions, from the listing and the state.
  bool List() {
    CardListing listing = storage_.List(state_.Token);
    if (!listing.Result.Ok()) return Fail(listing.Result);
    if (listing.Incremental)
      for (const LinkedCard& card : state_.Cards)
        if (!card.Sent) remote_[card.Href] = card.ETag;
    for (const CardVersion& card : listing.Cards) remote_[card.Href] = card.ETag;
    for (const std::string& href : listing.Removed) remote_.erase(href);
    for (const auto& [href, etag] : remote_) names_.insert(BaseName(href));
    token_ = listing.Token;
    return true;
  }

  // The cards that a sync cut short had sent to be made: one there is the
  // person's, at a version checked once it is read; one that is not never
  // reached the storage, and its person is new here again.
  bool TakeCardsSent() {
    std::erase_if(state_.Cards, [&](const LinkedCard& card) {
      return card.Sent && remote_.count(card.Href) == 0;
    });
    return true;
  }

  // A card sent that reads as sent is at the version it was made at.
  void CheckCardsSent() {
    const Charset charset = CharsetToRead(directory_, settings_.FileCharset);
    for (LinkedCard& card : state_.Cards) {
      if (!card.Sent) continue;
      card.Sent = false;
      const auto read = Card(card.Href);
      const CardReading reading = ReadCard(read->Text, charset);
      if (reading.Readable && reading.Fields == card.Server) card.ETag = read->ETag;
    }
  }

  bool Match() {
    std::vector<const Person*> last;
    for (const LinkedCard& card : state_.Cards) last.push_back(&card.Local);
    std::vector<Person> persons;
    for (const auto& person : persons_) persons.push_back(*person);
    matches_ = MatchPersons(persons, last);
    for (int place : matches_)
      if (place >= 0) linkedHere_[static_cast<std::size_t>(place)] = true;
    return true;
  }

  // Reads the cards new or changed there, those of persons changed here,
  // which an upload rewrites, and those of persons removed here, which
  // may hold what no person does.
  bool ReadChanged() {
    std::map<std::string, const LinkedCard*> known;
    for (const LinkedCard& card : state_.Cards) known[card.Href] = &card;
    std::vector<std::string> hrefs;
    for (const auto& [href, etag] : remote_) {
      auto last = known.find(href);
      if (last == known.end() || last->second->ETag != etag || etag.empty()) hrefs.push_back(href);
    }
    for (std::size_t i = 0; i < state_.Cards.size(); ++i) {
      const LinkedCard& card = state_.Cards[i];
      if (remote_.count(card.Href) != 0 && remote_[card.Href] == card.ETag &&
          (matches_[i] < 0 || *persons_[static_cast<std::size_t>(matches_[i])] != card.Local))
        hrefs.push_back(card.Href);
    }
    std::vector<StoredCard> cards;
    if (StorageResult result = storage_.Read(hrefs, cards); !result.Ok()) return Fail(result);
    for (StoredCard& card : cards) {
      const std::string href = card.Href;
      read_[href] = std::make_shared<const StoredCard>(std::move(card));
    }
    // A card listed but gone when read was removed meanwhile.
    for (const std::string& href : hrefs)
      if (read_.count(href) == 0) remote_.erase(href);
    // A server refuses a second card of one UID (RFC 6352's
    // no-uid-conflict), as when a person exported to a phone has since
    // changed there.
    for (const LinkedCard& card : state_.Cards)
      if (remote_.count(card.Href) != 0) uids_.insert(card.Uid);
    for (const auto& [href, card] : read_) uids_.insert(UidOfCard(card->Text));
    CheckCardsSent();
    return true;
  }

  // Reads one card again after a write found it changed; false when it is
  // gone or cannot be read.
  bool ReadAgain(const std::string& href) {
    std::vector<StoredCard> cards;
    StorageResult result = storage_.Read({href}, cards);
    if (!result.Ok()) return Fail(result);
    if (cards.empty()) {
      remote_.erase(href);
      return false;
    }
    remote_[href] = cards.front().ETag;
    read_[href] = std::make_shared<const StoredCard>(std::move(cards.front()));
    return true;
  }

  void SyncLinked(const LinkedCard& last, int place) {
    const bool removedThere = remote_.count(last.Href) == 0;
    if (place < 0) {
      if (!removedThere) RemovedHere(last);
      return;  // removed on both sides: nothing more to do
    }
    Person& person = *persons_[static_cast<std::size_t>(place)];
    if (removedThere)
      RemovedThere(last, static_cast<std::size_t>(place));
    else
      Both(last, static_cast<std::size_t>(place), person);
  }

  void RemovedHere(const LinkedCard& last) {
    if (remote_[last.Href] == last.ETag) {
      Act("there", "remove", last.Local);
      if (settings_.DryRun) {
        ++report_.Counts.RemovedThere;
        return;
      }
      StorageResult removed = storage_.Remove(last.Href, last.ETag);
      if (removed.Ok() || removed.Error == StorageError::Gone) {
        ++report_.Counts.RemovedThere;
        return;
      }
      report_.Actions.pop_back();
      if (removed.Error != StorageError::Changed) {
        Fail(removed);
        return;
      }
      if (!ReadAgain(last.Href)) return;
    }
    // Changed there since: the changed contact is kept, on both sides.
    const auto card = Card(last.Href);
    CardReading reading = Reading(*card);
    if (!reading.Readable) return Unreadable(*card, reading);
    AddHere(*card, reading, "removed here, changed there: kept");
  }

  void RemovedThere(const LinkedCard& last, std::size_t place) {
    if (*persons_[place] == last.Local) {
      Act("here", "remove", last.Local);
      ++report_.Counts.RemovedHere;
      persons_[place].reset();
      return;
    }
    // Changed here since: kept, and the card made again.
    toMake_.push_back({place, last.Uid, "removed there, changed here: kept"});
    remade_.insert(last.Href);
  }

  // Whether a card is there and its person here, one side changed.
  bool ChangedOnEitherSide(const LinkedCard& last, int place) {
    return place >= 0 && remote_.count(last.Href) != 0 &&
           (remote_[last.Href] != last.ETag ||
            *persons_[static_cast<std::size_t>(place)] != last.Local);
  }

  // The merge of a card and its person, the server's card kept aside
  // where a conflict replaces some of it.
  Merge MergeOf(const LinkedCard& last, const Person& person, const StoredCard& card,
                const Person& there) {
    Merge merge = Merged(last, person, there);
    if (!merge.Conflicts.empty()) KeepConflicts(merge, card);
    return merge;
  }

  void Prepare(const LinkedCard& last, int place) {
    if (place < 0) return KeepRemovedHere(last);
    if (!ChangedOnEitherSide(last, place)) return;
    const auto card = Card(last.Href);
    CardReading reading = Reading(*card);
    if (!reading.Readable) return;
    const Person& there = card->ETag == last.ETag ? last.Server : reading.Fields;
    prepared_.emplace(last.Href,
                      MergeOf(last, *persons_[static_cast<std::size_t>(place)], *card, there));
  }

  // A card whose person was removed here is removed there as it is; what
  // it holds that the person did not (a photo, a birthday) is kept aside
  // first, as a person renamed and changed at once counts as removed.
  void KeepRemovedHere(const LinkedCard& last) {
    if (remote_.count(last.Href) == 0 || remote_[last.Href] != last.ETag) return;
    const auto card = Card(last.Href);
    const CardReading reading = Reading(*card);
    if (!reading.Readable || reading.NotHeld.empty()) return;
    std::string held;
    for (const std::string& what : reading.NotHeld) held += (held.empty() ? "" : ", ") + what;
    Keep(card->Text, reading.Name + ": removed here; the card as it was there, with what the " +
                         "directory did not hold (" + held + ")");
  }

  void Both(const LinkedCard& last, std::size_t place, Person& person) {
    if (!ChangedOnEitherSide(last, static_cast<int>(place))) {
      linked_.push_back(last);
      return;
    }
    for (int attempt = 0;; ++attempt) {
      const auto shared = Card(last.Href);
      const StoredCard& card = *shared;
      CardReading reading = Reading(card);
      if (!reading.Readable) return Unreadable(card, reading);
      const Person& there = card.ETag == last.ETag ? last.Server : reading.Fields;
      auto prepared = prepared_.find(last.Href);
      Merge merge = attempt == 0 && prepared != prepared_.end()
                        ? std::move(prepared->second)
                        : MergeOf(last, person, card, there);
      if (!FlushAside()) return;
      std::optional<WriteOutcome> written = Rewrite(card, merge);
      if (written && written->Result.Error == StorageError::Changed && attempt < MostRetries) {
        if (!ReadAgain(last.Href)) return Gone(last, place);
        continue;
      }
      if (written && !written->Result.Ok()) {
        Fail(written->Result);
        return;
      }
      TellLosses(card, reading, merge.Taken, !merge.Conflicts.empty());
      Link(
          {card.Href, card.ETag, reading.Uid.empty() ? last.Uid : reading.Uid, merge.Result, there},
          merge, written, place);
      return;
    }
  }

  // A card gone while we wrote it is as one removed there.
  void Gone(const LinkedCard& last, std::size_t place) {
    if (report_.Ok()) RemovedThere(last, place);
  }

  // Puts the server's values that ours replace into the comments, under
  // a label, where they fit; keeps the server's card aside in any case.
  void KeepConflicts(Merge& merge, const StoredCard& card) {
    std::string labels;
    std::string named;
    for (const auto& [field, value] : merge.Conflicts) {
      labels += std::string(labels.empty() ? "" : "\r\n") + "On the server, " +
                interchange::FieldName(field) + ": " + OneLine(value);
      named += std::string(named.empty() ? "" : ", ") + interchange::FieldName(field);
    }
    std::string& comments = merge.Result.Comments;
    const std::string withLabels = comments + (comments.empty() ? "" : "\r\n") + labels;
    const bool fits = withLabels.size() <= MaxFieldBytes;
    if (fits) {
      comments = withLabels;
      if (std::find(merge.Upload.begin(), merge.Upload.end(), Field::Comments) ==
          merge.Upload.end())
        merge.Upload.push_back(Field::Comments);
    }
    ++report_.Counts.Conflicts;
    Act("here", "keep both versions of", merge.Result,
        "changed on both sides: " + named + (fits ? "; the server's in the comments" : ""));
    Keep(card.Text, "changed on both sides (" + named + "): the server's card before the sync");
  }

  // Puts a whole card among those to keep aside at the next FlushAside().
  void Keep(const std::string& card, const std::string& why) {
    aside_ += card.ends_with('\n') ? card : card + "\r\n";
    asideWhy_.push_back(why);
  }

  // Keeps the cards aside in a file of their own; false, and the sync
  // stopped, when none could be written: nothing they hold is replaced.
  bool FlushAside() {
    if (aside_.empty() || !report_.Ok()) return report_.Ok();
    const std::string file =
        settings_.DryRun || !settings_.KeepAside ? "" : settings_.KeepAside(aside_);
    if (!settings_.DryRun && file.empty())
      return Fail({StorageError::Refused, "cards could not be kept aside (" + asideWhy_.front() +
                                              "), so nothing of them was changed"});
    for (const std::string& why : asideWhy_)
      report_.Notices.push_back(
          (settings_.DryRun ? std::string("would keep aside: ") : "kept aside in " + file + ": ") +
          why);
    report_.Counts.KeptAside += static_cast<int>(asideWhy_.size());
    aside_.clear();
    asideWhy_.clear();
    return true;
  }

  // Rewrites the card's fields that merged differently; nothing when
  // there is nothing to write, or on a dry run.
  std::optional<WriteOutcome> Rewrite(const StoredCard& card, const Merge& merge) {
    if (merge.Upload.empty()) return std::nullopt;
    std::string names;
    for (Field field : merge.Upload)
      names += std::string(names.empty() ? "" : ", ") + interchange::FieldName(field);
    Act("there", "change", merge.Result, names);
    if (settings_.DryRun) return WriteOutcome{{}, card.Href, card.ETag};
    const std::string text = EditedCard(card.Text, merge.Result, merge.Upload, charset_);
    WriteOutcome outcome = storage_.Update(card.Href, card.ETag, text);
    if (!outcome.Result.Ok()) report_.Actions.pop_back();
    if (outcome.Result.Ok()) sent_[card.Href] = text;
    return outcome;
  }

  // Links the merged person to the card, as written or as it was read.
  void Link(LinkedCard link, const Merge& merge, const std::optional<WriteOutcome>& written,
            std::size_t place) {
    if (written) {
      ++report_.Counts.ChangedThere;
      if (!Written(link, *written, sent_[link.Href])) return;
    }
    if (merge.Result != *persons_[place]) {
      std::string names;
      for (Field field : FileOrder)
        if (merge.Result.FieldText(field) != persons_[place]->FieldText(field))
          names += std::string(names.empty() ? "" : ", ") + interchange::FieldName(field);
      Act("here", "change", merge.Result, names);
      ++report_.Counts.ChangedHere;
      persons_[place] = merge.Result;
    }
    linked_.push_back(std::move(link));
  }

  // The link's version and fields after a write: as sent when the server
  // named the new ETag, else as read back.
  bool Written(LinkedCard& link, const WriteOutcome& written, const std::string& text) {
    link.Href = written.Href;
    if (settings_.DryRun) return true;
    if (!written.ETag.empty()) {
      link.ETag = written.ETag;
      link.Server = ReadCard(text, charset_, others_).Fields;
      return true;
    }
    if (!ReadAgain(written.Href)) {
      if (report_.Ok())
        Fail({StorageError::Refused, written.Href + ": gone right after it was written"});
      return false;
    }
    const auto card = Card(written.Href);
    link.ETag = card->ETag;
    link.Server = Reading(*card).Fields;
    return true;
  }

  void Unreadable(const StoredCard& card, const CardReading& reading) {
    report_.Notices.push_back(storage_.Where() + " " + card.Href + ": cannot be read (" +
                              interchange::Printable(reading.Problem) + "); left as it is there");
  }

  // Cards there that no person is linked to: linked to an equal person
  // not yet linked, else added here.
  void TakeNewCards() {
    std::set<std::string> known;
    for (const LinkedCard& card : state_.Cards) known.insert(card.Href);
    std::multimap<std::string, std::size_t> unlinked;
    for (std::size_t place = 0; place < persons_.size(); ++place)
      if (persons_[place] && !linkedHere_[place])
        unlinked.emplace(AllFieldsKey(*persons_[place]), place);
    for (const auto& [href, etag] : remote_) {
      if (known.count(href) != 0 || !report_.Ok()) continue;
      const auto card = Card(href);
      CardReading reading = Reading(*card);
      if (!reading.Readable) {
        Unreadable(*card, reading);
        continue;
      }
      auto equal = unlinked.find(AllFieldsKey(reading.Fields));
      if (equal != unlinked.end()) {
        linkedHere_[equal->second] = true;
        unlinked.erase(equal);
        linked_.push_back({href, card->ETag, reading.Uid, reading.Fields, reading.Fields});
        linkedEqual_.push_back(linked_.back());
        continue;
      }
      AddHere(*card, reading);
    }
  }

  int Held() const {
    return static_cast<int>(std::count_if(persons_.begin(), persons_.end(),
                                          [](const auto& person) { return person.has_value(); }) +
                            added_.size());
  }

  // Adds a card's person here, where the directory has room; what the
  // person cannot hold of the card is told, and the card kept aside.
  void AddHere(const StoredCard& card, const CardReading& reading, const std::string& why = "") {
    if (Held() >= DirectoryCapacity) {
      Keep(card.Text, "the directory holds " + std::to_string(DirectoryCapacity) + " persons, so " +
                          Named(reading.Fields) + " stays on the server only");
      return;
    }
    TellLosses(card, reading, {FileOrder.begin(), FileOrder.end()}, false);
    Act("here", "add", reading.Fields, why);
    ++report_.Counts.AddedHere;
    added_.push_back(reading.Fields);
    linked_.push_back({card.Href, card.ETag, reading.Uid, reading.Fields, reading.Fields});
  }

  // Makes the cards of persons new here, or removed there and changed
  // here, once a state that names them as sent is saved: a sync cut short
  // after a create then finds the card as its person's, even when the
  // person changes before the next sync.
  void MakeCards() {
    std::vector<PlannedCard> plans;
    for (const CardToMake& make : toMake_) plans.push_back(Plan(*persons_[make.Place], make.Uid));
    if (!plans.empty() && !settings_.DryRun && !RememberCardsSent(plans)) return;
    for (std::size_t i = 0; i < plans.size() && report_.Ok(); ++i) {
      const CardToMake& make = toMake_[i];
      const Person& person = *persons_[make.Place];
      for (PlannedCard plan = plans[i];
           report_.Ok() && !TryCreate(person, plan.Uid, plan.Name, plan.Text, make.Why);)
        plan = Plan(person, make.Uid);
    }
  }

  // A new card of a person, under a name made from its UID (so that a
  // create repeated after a failure finds its card there), the first that
  // no card there has, nor its UID.
  PlannedCard Plan(const Person& person, const std::string& uid) {
    PlannedCard plan{"", "", NewCard(person, charset_, uid)};
    const std::string base = UidOfCard(plan.Text);
    for (int attempt = 1;; ++attempt) {
      plan.Uid = attempt == 1 ? base : base + "-" + std::to_string(attempt);
      plan.Name = CardName(plan.Uid);
      if (names_.count(plan.Name) == 0 && uids_.count(plan.Uid) == 0) break;
    }
    if (plan.Uid != base) plan.Text = NewCard(person, charset_, plan.Uid);
    names_.insert(plan.Name);
    uids_.insert(plan.Uid);
    return plan;
  }

  // Saves the state with the cards about to be made as sent, in place of
  // those removed there that they make again, and with the cards linked
  // to equal persons, which both sides hold already: a person of those
  // changed before the next sync is still found as its card's. False, and
  // the sync stopped, when it cannot be saved.
  bool RememberCardsSent(const std::vector<PlannedCard>& plans) {
    if (!settings_.RememberSent) return true;
    SyncState sent = state_;
    sent.Storage = storage_.Where();
    std::erase_if(sent.Cards,
                  [&](const LinkedCard& card) { return remade_.count(card.Href) != 0; });
    sent.Cards.insert(sent.Cards.end(), linkedEqual_.begin(), linkedEqual_.end());
    for (std::size_t i = 0; i < plans.size(); ++i)
      sent.Cards.push_back({storage_.HrefOfName(plans[i].Name), "", plans[i].Uid,
                            *persons_[toMake_[i].Place],
                            ReadCard(plans[i].Text, charset_, others_).Fields, true});
    const std::string problem = settings_.RememberSent(sent);
    return problem.empty() || Fail({StorageError::Refused, problem + "; no card was made there"});
  }

  // False when the name was taken by another card.
  bool TryCreate(const Person& person, const std::string& uid, const std::string& name,
                 const std::string& text, const std::string& why) {
    Act("there", "add", person, why);
    LinkedCard link{name, "", uid, person, ReadCard(text, charset_, others_).Fields};
    if (settings_.DryRun) {
      ++report_.Counts.AddedThere;
      linked_.push_back(std::move(link));
      return true;
    }
    WriteOutcome created = storage_.Create(name, text);
    if (created.Result.Error == StorageError::Changed) {
      report_.Actions.pop_back();
      return LinkedToCardThere(person, created.Href);
    }
    if (!created.Result.Ok()) return !Fail(created.Result);
    ++report_.Counts.AddedThere;
    if (Written(link, created, text)) linked_.push_back(std::move(link));
    return true;
  }

  // A card under the name already: the same person's, from a create that
  // reached the server after its sync ended (killed, or cut off), is the
  // person's card; another's leaves the name to it.
  bool LinkedToCardThere(const Person& person, const std::string& href) {
    if (!ReadAgain(href)) return false;
    const auto card = Card(href);
    CardReading reading = Reading(*card);
    if (!reading.Readable || reading.Fields != person) return false;
    linked_.push_back({href, card->ETag, reading.Uid, person, reading.Fields});
    return true;
  }

  void Finish() {
    std::vector<Person> persons;
    for (std::size_t place = 0; place < persons_.size(); ++place) {
      if (!persons_[place]) continue;
      persons.push_back(std::move(*persons_[place]));
      report_.Origins.push_back(static_cast<int>(place));
    }
    for (Person& person : added_) {
      persons.push_back(std::move(person));
      report_.Origins.push_back(-1);
    }
    directory_.Persons() = std::move(persons);
    if (settings_.DryRun) return;
    state_.Storage = storage_.Where();
    state_.Token = token_;
    state_.Cards = std::move(linked_);
  }

  Directory& directory_;
  SyncState& state_;
  CardStorage& storage_;
  SyncSettings settings_;
  Charset charset_ = Charset::Cp437;
  OtherLetters others_ = OtherLetters::Allowed;
  std::size_t lost_ = 0;  // losses told of what came here
  SyncReport report_;
  std::map<std::string, std::string> remote_;  // href, ETag
  // Shared with a trial of the charset, which reads them only.
  std::map<std::string, std::shared_ptr<const StoredCard>> read_;
  std::map<std::string, std::string> sent_;  // what each update sent
  std::map<std::string, Merge> prepared_;    // the first merge of each changed card
  std::string aside_;                        // the cards to keep aside
  std::vector<std::string> asideWhy_;
  std::set<std::string> names_;  // the card names in use there
  std::set<std::string> uids_;   // and the UIDs
  std::vector<int> matches_;     // the person of each linked card
  std::vector<std::optional<Person>> persons_;
  std::vector<bool> linkedHere_;
  std::vector<Person> added_;
  std::vector<LinkedCard> linked_;
  std::vector<LinkedCard> linkedEqual_;  // those of linked_ found equal to unlinked persons
  std::vector<CardToMake> toMake_;
  std::set<std::string> remade_;  // the hrefs of cards removed there and made again
  std::string token_;
};

}  // namespace

SyncReport Synchronize(Directory& directory, SyncState& state, CardStorage& storage,
                       const SyncSettings& settings) {
  return Synchronizer(directory, state, storage, settings).Run();
}

}  // namespace tellora::sync
