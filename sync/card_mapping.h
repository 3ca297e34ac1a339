#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/person.h"
#include "interchange/charset.h"

// The one seam between a sync and tlrcard's mapping of cards to persons:
// a card read is a person as the import makes it, a card written is what
// the export writes, and a change rewrites only what the changed fields
// give.
namespace tellora::sync {

using interchange::Charset;

using interchange::OtherLetters;

// What one field of a person could not hold of a card exactly: a
// character written as another, a field cut, a line of the comments left
// out; in words that begin with the field's name.
struct FieldLoss {
  Field Of;
  std::string What;
};

// What a card gives the directory: the person in the file's bytes, the
// card's UID, and what the person could not hold exactly; or why the card
// is unreadable.
struct CardReading {
  bool Readable = false;
  Person Fields;
  std::string Name;  // as the card gives it, in UTF-8, for messages
  std::string Uid;
  std::vector<FieldLoss> Losses;
  // The kinds of data the card holds that no field does ("PHOTO"), and
  // what the reading passed over.
  std::vector<std::string> NotHeld;
  std::string Problem;
};

// ReadCard() reads one card as the import reads it, with the bytes that
// speak for the other charset allowed or avoided (BytesOfText()).
CardReading ReadCard(std::string_view card, Charset charset,
                     OtherLetters others = OtherLetters::Allowed);

// NewCard() is a vCard 3.0 of a person in the file's bytes, with the UID
// given, or the export's own (made from the fields) when it is "".
std::string NewCard(const Person& person, Charset charset, const std::string& uid);

// UidOfCard() is the card's UID, "" when it has none.
std::string UidOfCard(std::string_view card);

// EditedCard() is a card with what comes from `fields` rewritten to hold
// the person's values (N and FN, the address's ADR and its label, the
// preferred TEL and EMAIL in place, NOTE) and every other property kept
// as it was, VERSION included.
std::string EditedCard(std::string_view card, const Person& person,
                       const std::vector<Field>& fields, Charset charset);

}  // namespace tellora::sync
