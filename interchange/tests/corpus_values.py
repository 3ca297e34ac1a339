"""Finds every e-mail address and telephone number of an exported contacts
file, by a reading of its own, and tells which of them tlrcard lost.

    corpus_values.py INPUT DIRECTORY.csv KEPT-ASIDE.vcf [CHARSET]

INPUT is read by other parsers than tlrcard's: python3-vobject for vCard
3.0 and 4.0, Python's csv module for CSV, and, for vCard 2.1 (whose
quoted-printable soft line breaks vobject cannot read) and for the cards
vobject refuses, the reading of content lines below. DIRECTORY.csv is
what `tlrcard export --format csv` wrote after the import, KEPT-ASIDE.vcf
the kept-aside file it named ("" for none). A value counts as found when
it is part of a field of the directory or of a value in the kept-aside
file. Prints the parser used, how many values the input holds, and each
value found nowhere; exits 1 when one is."""

import csv
import io
import quopri
import re
import sys


def decoded_file(data, charset):
    """The file's text: in the charset named, else by its byte order mark
    or its pattern of NUL bytes, else UTF-8, else Latin-1 (each value is
    then decoded on its own)."""
    if charset:
        return data.decode(charset)
    for mark, name in ((b"\xef\xbb\xbf", "utf-8"), (b"\xff\xfe", "utf-16-le"),
                       (b"\xfe\xff", "utf-16-be")):
        if data.startswith(mark):
            return data[len(mark):].decode(name)
    head = data[:200]
    if head and head.count(0) * 3 > len(head):
        even_nuls = head[0::2].count(0)
        return data.decode("utf-16-be" if even_nuls > head[1::2].count(0) else "utf-16-le")
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("latin-1")


def value_text(raw, charset):
    """A value's text, from the characters read as Latin-1 bytes where the
    file was not UTF-8."""
    try:
        data = raw.encode("latin-1")
    except UnicodeEncodeError:
        return raw
    for name in ([charset] if charset else []) + ["utf-8", "cp1252", "latin-1"]:
        try:
            return data.decode(name)
        except (UnicodeDecodeError, LookupError):
            continue
    return raw


def content_lines(text):
    """The content lines of vCard text, unfolded: a line break and the
    blank or tab after it join two lines, and so does a quoted-printable
    line that ends in '='."""
    physical = re.split(r"\r*\n|\r", text)
    lines = []
    for line in physical:
        if line.startswith("#"):
            continue
        if lines and line[:1] in (" ", "\t"):
            lines[-1] += line[1:]
        elif lines and "QUOTED-PRINTABLE" in lines[-1].split(":", 1)[0].upper() \
                and lines[-1].endswith("="):
            lines[-1] += "\n" + line
        else:
            lines.append(line)
    return lines


def parsed_line(line):
    """(name, parameters, value) of a content line, or None."""
    match = re.match(r'^((?:[^:";]|"[^"]*")*?)((?:;(?:[^:"]|"[^"]*")*)?):(.*)$', line)
    if not match or not match.group(1):
        return None
    name = match.group(1).split(".")[-1].upper()
    parameters = [p.strip('"') for p in re.findall(r';((?:[^;"]|"[^"]*")*)', match.group(2))]
    return name, parameters, match.group(3)


def own_values(text, names):
    """The values of the named properties (every property for None), by
    the reading of content lines above."""
    values = []
    for line in content_lines(text):
        parsed = parsed_line(line)
        if not parsed or (names and parsed[0] not in names):
            continue
        name, parameters, value = parsed
        upper = [p.upper() for p in parameters]
        charset = next((p.split("=", 1)[1] for p in parameters
                        if p.upper().startswith("CHARSET=")), None)
        if "QUOTED-PRINTABLE" in upper or "ENCODING=QUOTED-PRINTABLE" in upper:
            data = quopri.decodestring(value.encode("latin-1", "replace"))
            value = value_text(data.decode("latin-1"), charset)
        else:
            value = value_text(value, charset)
        value = value.replace("\\,", ",").replace("\\;", ";").replace("\\n", "\n")
        values.append(value)
    return values


def vobject_values(text):
    """TEL and EMAIL values as python3-vobject reads them."""
    import vobject

    values = []
    for card in vobject.readComponents(text):
        for name in ("tel", "email"):
            values.extend(str(line.value) for line in card.contents.get(name, []))
    return values


def vcard_values(text):
    """(parser, TEL and EMAIL values) of vCard text."""
    if not re.search(r"^VERSION:2\.1\s*$", text, re.IGNORECASE | re.MULTILINE):
        try:
            return "python3-vobject", vobject_values(text)
        except Exception:  # a quirk vobject refuses: read it as for 2.1
            pass
    return "content lines", own_values(text, {"TEL", "EMAIL"})


PHONE_HEADER = re.compile(r"phone|fax|pager|mobile|tel|isdn|callback", re.IGNORECASE)
EMAIL_HEADER = re.compile(r"e-?mail", re.IGNORECASE)
NOT_A_VALUE = re.compile(r"type|label|display", re.IGNORECASE)


def csv_values(text):
    """(parser, telephone and e-mail values) of a CSV export: the columns
    whose headers name them, a Google cell's ' ::: ' parting several."""
    header = text.splitlines()[0] if text else ""
    dialect = csv.Sniffer().sniff(header, delimiters=",;\t")
    rows = list(csv.reader(io.StringIO(text, newline=""), dialect))
    values = []
    for row in rows[1:]:
        for title, cell in zip(rows[0], row):
            if NOT_A_VALUE.search(title):
                continue
            if PHONE_HEADER.search(title) or (EMAIL_HEADER.search(title) and "@" in cell):
                values.extend(part.strip() for part in cell.split(" ::: "))
    return "Python's csv module", values


def tel_number(value):
    """A telephone as the directory keeps it: a tel: URI's number."""
    return value[4:] if value.lower().startswith("tel:") else value


def main():
    input_path, directory_path, kept_path = sys.argv[1:4]
    charset = sys.argv[4] if len(sys.argv) > 4 else None
    with open(input_path, "rb") as read:
        text = decoded_file(read.read(), charset)
    is_vcard = re.search(r"^BEGIN:VCARD", text, re.IGNORECASE | re.MULTILINE)
    parser, values = vcard_values(text) if is_vcard else csv_values(text)
    values = [tel_number(v.strip()) for v in values if v.strip()]

    with open(directory_path, encoding="utf-8", newline="") as read:
        held = [field for row in csv.reader(read) for field in row]
    kept = []
    if kept_path:
        with open(kept_path, "rb") as read:
            kept = own_values(decoded_file(read.read(), None), None)
    lost = [v for v in values if not any(v in field for field in held + kept)]
    print(f"{parser}: {len(values)} values")
    for value in lost:
        print(f"lost: {value}")
    return 1 if lost else 0


sys.exit(main())
