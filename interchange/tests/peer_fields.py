"""Reads what tlrcard exported with other programs' parsers: python3-vobject
for vCards, Python's csv module for CSV. Prints each person's six fields
(surname, first names, address, telephone, e-mail, comments) as hex of
their UTF-8, one a line, and an empty line after each person."""

import csv
import io
import sys


def vcard_people(text):
    import vobject

    for card in vobject.readComponents(text):
        def value(name):
            return card.contents[name][0].value if name in card.contents else ""

        def joined(part):
            return ",".join(part) if isinstance(part, list) else part

        name = value("n")
        address = value("adr")
        yield [joined(name.family), joined(name.given),
               joined(address.street) if address else "",
               value("tel"), value("email"), value("note")]


def csv_people(text):
    rows = list(csv.reader(io.StringIO(text, newline="")))
    for row in rows[1:]:
        yield [field.replace("\r\n", "\n") for field in row]


def main():
    kind, path = sys.argv[1], sys.argv[2]
    with open(path, encoding="utf-8", newline="") as exported:
        text = exported.read()
    people = vcard_people(text) if kind == "vcard" else csv_people(text)
    for fields in people:
        for field in fields:
            print(field.encode("utf-8").hex())
        print()


main()
