#include "sync/card_mapping.h"

#include <algorithm>

#include "interchange/person_fitting.h"
#include "interchange/vcard_reader.h"
#include "interchange/vcard_writer.h"
#include "sync/card_properties.h"

namespace tellora::sync {

namespace {

using interchange::VCardVersion;

// A note that no card holds: where it lands among the comments tells
// which lines of them come from other properties.
constexpr std::string_view NoteMarker = "TELLORA-NOTE-MARK-5b0c7e19";

using interchange::ContactText;

// The person's fields as the card's text: UTF-8 with "\n" line breaks.
ContactText TextOf(const Person& person, Charset charset) {
  ContactText text;
  std::vector<std::string> lost;
  for (Field field : FileOrder)
    text.FieldText(field) = interchange::TextOfBytes(person.FieldText(field), charset, lost);
  return text;
}

// What the import makes of a card's text, before any charset; nothing
// when it cannot read it.
std::optional<ContactText> TextOfCard(std::string_view card) {
  interchange::ContactsRead read = interchange::ReadVCards(card, "card");
  if (read.Problem || read.Contacts.size() != 1) return std::nullopt;
  return read.Contacts.front().Text;
}

VCardVersion VersionOf(const CardProperties& properties) {
  const std::size_t version = properties.Find("VERSION");
  return version < properties.Count() && properties[version].Value.starts_with("4")
             ? VCardVersion::V40
             : VCardVersion::V30;
}

// What one property alone gives a field, as the import reads it.
std::string ProbedField(const CardProperty& property, VCardVersion version, Field field) {
  const std::string card = std::string("BEGIN:VCARD\r\nVERSION:") +
                           (version == VCardVersion::V40 ? "4.0" : "3.0") + "\r\nFN:probe\r\n" +
                           property.Lines + (property.Lines.ends_with('\n') ? "" : "\r\n") +
                           "END:VCARD\r\n";
  std::optional<ContactText> text = TextOfCard(card);
  return text ? text->FieldText(field) : "";
}

// The property of a name that gives a field its value: the one whose
// value alone reads as the field, else the first of that name.
std::size_t Source(const CardProperties& properties, std::string_view name, Field field,
                   const std::string& value, VCardVersion version) {
  const std::size_t first = properties.Find(name);
  for (std::size_t place = first; place < properties.Count();
       place = properties.Find(name, place + 1))
    if (ProbedField(properties[place], version, field) == value) return place;
  return first;
}

// A property's line with the value (and the added parameters) of a
// generated one, its own group and other parameters kept.
std::string Rewritten(const CardProperty& old, const CardProperty& generated) {
  const std::string head = WithoutParameters(old.Head, {"VALUE", "LABEL"});
  return head + generated.Head.substr(generated.Name.size()) + ":" + generated.Value;
}

// Puts a generated property in the place of the one that gave the field,
// or adds it; without one, takes the old one away.
void Put(CardProperties& properties, std::size_t place, const CardProperties& generated,
         std::string_view name) {
  const std::size_t made = generated.Find(name);
  const bool there = place < properties.Count();
  if (made == generated.Count()) {
    if (there) properties.Remove(place);
  } else if (there) {
    properties.Replace(place, Rewritten(properties[place], generated[made]));
  } else {
    properties.Add(generated[made].Lines.substr(0, generated[made].Lines.find('\r')));
  }
}

// The line of a generated property, unfolded.
std::string LineOf(const CardProperty& property) { return property.Head + ":" + property.Value; }

void EditNames(CardProperties& properties, const CardProperties& generated) {
  for (std::string_view name : {"N", "FN"}) {
    const std::size_t place = properties.Find(name);
    const std::size_t made = generated.Find(name);
    if (place < properties.Count())
      properties.Replace(place, Rewritten(properties[place], generated[made]));
    else
      properties.Add(LineOf(generated[made]));
  }
}

void EditAddress(CardProperties& properties, const CardProperties& generated,
                 const ContactText& old, VCardVersion version) {
  const std::size_t adr = Source(properties, "ADR", Field::Address, old.Address, version);
  const std::size_t label = Source(properties, "LABEL", Field::Address, old.Address, version);
  const bool hadAdr = adr < properties.Count();
  const bool hadLabel = label < properties.Count();
  const std::size_t madeLabel = generated.Find("LABEL");
  auto editLabel = [&] {
    if (!hadLabel) return;
    if (madeLabel < generated.Count())
      properties.Replace(label, Rewritten(properties[label], generated[madeLabel]));
    else
      properties.Remove(label);
  };
  // The later of the two first, so that the other keeps its place.
  if (hadLabel && label > adr) editLabel();
  Put(properties, adr, generated, "ADR");
  if (hadLabel && label < adr) editLabel();
  if (!hadAdr && !hadLabel && madeLabel < generated.Count())
    properties.Add(LineOf(generated[madeLabel]));
}

// Every line of `lines` that is not one of `derived`, each of those taken
// once.
std::string WithoutLines(const std::string& lines, const std::string& derived) {
  std::vector<std::string> left;
  std::vector<std::string> taken;
  for (std::size_t at = 0; at <= derived.size();) {
    const std::size_t end = std::min(derived.find('\n', at), derived.size());
    taken.push_back(derived.substr(at, end - at));
    at = end + 1;
  }
  std::string kept;
  for (std::size_t at = 0; at <= lines.size();) {
    const std::size_t end = std::min(lines.find('\n', at), lines.size());
    const std::string line = lines.substr(at, end - at);
    auto found = std::find(taken.begin(), taken.end(), line);
    if (found != taken.end())
      taken.erase(found);
    else
      interchange::AppendLine(kept, line);
    at = end + 1;
  }
  return kept;
}

// The note that makes the card's comments read as `comments`: what is
// left once the lines that other properties give (telephones beyond the
// first, the organisation...) are taken away, wherever the import puts
// them.
std::string NoteOf(const CardProperties& withoutNotes, const std::string& comments) {
  const std::optional<ContactText> derived = TextOfCard(withoutNotes.Text());
  CardProperties marked = withoutNotes;
  marked.Add("NOTE:" + std::string(NoteMarker));
  const std::optional<ContactText> template_ = TextOfCard(marked.Text());
  if (!derived || !template_) return comments;
  if (comments == derived->Comments) return "";
  const std::string& shape = template_->Comments;
  const std::size_t mark = shape.find(NoteMarker);
  if (mark != std::string::npos) {
    const std::string before = shape.substr(0, mark);
    const std::string after = shape.substr(mark + NoteMarker.size());
    if (comments.size() >= before.size() + after.size() && comments.starts_with(before) &&
        comments.ends_with(after))
      return comments.substr(before.size(), comments.size() - before.size() - after.size());
  }
  return WithoutLines(comments, derived->Comments);
}

void EditNote(CardProperties& properties, const std::string& comments, VCardVersion version) {
  CardProperties withoutNotes = properties;
  for (std::size_t note = withoutNotes.Find("NOTE"); note < withoutNotes.Count();
       note = withoutNotes.Find("NOTE"))
    withoutNotes.Remove(note);
  ContactText noteOnly;
  noteOnly.Comments = NoteOf(withoutNotes, comments);
  const CardProperties generated(interchange::VCardOf(noteOnly, version));
  const std::size_t first = properties.Find("NOTE");
  for (std::size_t note = properties.Find("NOTE", first + 1); note < properties.Count();
       note = properties.Find("NOTE", first + 1))
    properties.Remove(note);
  Put(properties, first, generated, "NOTE");
}

// The field a loss of FitPerson()'s names first ("surname: ...",
// "comments cut from ...").
Field FieldOfLoss(std::string_view loss) {
  for (Field field : FileOrder) {
    const std::string_view name = interchange::FieldName(field);
    if (loss.starts_with(name) && loss.size() > name.size() &&
        (loss[name.size()] == ':' || loss[name.size()] == ' '))
      return field;
  }
  return Field::Comments;
}

bool Has(const std::vector<Field>& fields, Field field) {
  return std::find(fields.begin(), fields.end(), field) != fields.end();
}

}  // namespace

CardReading ReadCard(std::string_view card, Charset charset, OtherLetters others) {
  CardReading reading;
  interchange::ContactsRead read = interchange::ReadVCards(card, "card");
  if (read.Problem || read.Contacts.size() != 1) {
    reading.Problem = read.Problem ? read.Problem->Message : "not one vCard";
    return reading;
  }
  interchange::FittedPerson fitted = interchange::FitPerson(read.Contacts.front(), charset, others);
  reading.Readable = true;
  reading.Fields = std::move(fitted.Fields);
  reading.Name = interchange::ContactName(read.Contacts.front().Text);
  reading.Uid = UidOfCard(card);
  const interchange::Contact& contact = read.Contacts.front();
  reading.NotHeld = contact.NotKept;
  reading.NotHeld.insert(reading.NotHeld.end(), contact.PassedOver.begin(),
                         contact.PassedOver.end());
  for (std::vector<std::string>* losses : {&fitted.Characters, &fitted.Cuts})
    for (std::string& loss : *losses)
      reading.Losses.push_back({FieldOfLoss(loss), std::move(loss)});
  return reading;
}

std::string UidOfCard(std::string_view card) {
  const CardProperties properties(card);
  const std::size_t uid = properties.Find("UID");
  return uid < properties.Count() ? properties[uid].Value : "";
}

std::string NewCard(const Person& person, Charset charset, const std::string& uid) {
  CardProperties card(interchange::VCardOf(TextOf(person, charset), VCardVersion::V30));
  if (!uid.empty()) card.Replace(card.Find("UID"), "UID:" + uid);
  return card.Text();
}

std::string EditedCard(std::string_view card, const Person& person,
                       const std::vector<Field>& fields, Charset charset) {
  CardProperties properties(card);
  const VCardVersion version = VersionOf(properties);
  const ContactText old = TextOfCard(card).value_or(ContactText{});
  const ContactText wanted = TextOf(person, charset);
  const CardProperties generated(interchange::VCardOf(wanted, version));
  if (Has(fields, Field::Surname) || Has(fields, Field::FirstNames))
    EditNames(properties, generated);
  if (Has(fields, Field::Address)) EditAddress(properties, generated, old, version);
  if (Has(fields, Field::Phone))
    Put(properties, Source(properties, "TEL", Field::Phone, old.Phone, version), generated, "TEL");
  if (Has(fields, Field::EMail))
    Put(properties, Source(properties, "EMAIL", Field::EMail, old.EMail, version), generated,
        "EMAIL");
  // Last: which lines of the comments other properties give depends on
  // those properties as they now are.
  if (Has(fields, Field::Comments)) EditNote(properties, wanted.Comments, version);
  return properties.Text();
}

}  // namespace tellora::sync
