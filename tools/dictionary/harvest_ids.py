#!/usr/bin/env python3
"""Collects every dictionary id the game asks "dict_en.xml" for, and checks the
dictionary holds a text for each.

  harvest_ids.py --document FILE [--document FILE ...] --tree DIR [--tree DIR ...] --out ids.txt
      writes the sorted list of ids (with where each was found) to ids.txt
  harvest_ids.py --check --ids ids.txt --dictionary dict_en.xml [--tree DIR ...]
      exits 1 and names every id of ids.txt that the dictionary lacks; with
      trees, also every id their code asks for that the dictionary or the list
      lacks, so code that starts asking for a new id is noticed at once

Ids come from three places: the design documents' sections on speech, lands and
the game (quoted ids in the lines that talk about sentences, scripts and name
keys), the name-key tables, and the string literals of the code of the given
trees that reach the speech engine: every literal with the look of a sentence
id wherever it stands (call, table, return), and any literal in the id
argument of a lookup or a script's token list (a ternary's both sides, over
several lines), "SpiritWorld" as well as "you_received_an_item".
"""
import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET

# Words of speech scripts that the runner reads as commands, not sentences.
COMMANDS = {
    "new_page", "define_mob", "define_mob2", "define_model", "define_model2",
    "define_specialization", "define_item", "define_location", "mark_location",
    "define_land", "define_land2", "define_direction", "define_distance",
    "define_skill", "define_level", "define_number", "define_number2",
    "define_name", "define_realm", "define_faction", "define_ruler",
}

# Quoted words of those lines that are variable names, tag values, file and
# widget names, or states, never dictionary ids.
NOT_IDS = {
    "mob", "mob2", "zone", "zone2", "land", "land2", "item", "realm", "ruler",
    "faction", "material", "specialization", "default", "named", "prefix",
    "suffix", "name", "state", "reached", "passed", "speech", "text", "done",
    "failed", "data", "root", "slot", "num", "count", "detail", "world",
    "location", "bar", "bar2", "brackets", "abc", "rb", "rarename", "info",
    "edit", "charactername", "lifebars", "enemylifebar", "friendlifebar",
    "neutrallifebar", "staticlifebar", "highlightedtarget", "lockedtarget",
    "online_", "changepet", "complete", "tag", "dict_en", "ok", "id", "macro",
    "quest", "sentence", "tags", "rarity", "dungeon", "unknown", "bit", "mod",
    "no", "tar",
}

# Sections whose quoted words are file structure, grammar or syllables.
SKIP_PARTS = {"8.101", "8.102", "8.120"}

ID = re.compile(r'^(?:[a-z][a-z0-9_]*\??|item:[a-z0-9]+|suffix:[a-z]+)$')
NAME_KEY = re.compile(r'^[A-Z][A-Za-z0-9]*$')
QUOTED = re.compile(r'"([^"\n]{1,120})"')
# Lines of the documents that speak of dictionary texts.
SPEECH_LINE = re.compile(
    r'speech|sentence|script|dictionary|pushText|says|say |asks|answer|question|'
    r'bubble|talk|dialog|appendText|generateTagged|runScript|tokens|id "|ids',
    re.IGNORECASE)


def parts(text):
    """Yields (part number, lines) for every numbered section of a document."""
    current, lines = None, []
    for line in text.splitlines():
        m = re.match(r'^# Part (\d+\.\d+)', line)
        if m:
            if current:
                yield current, lines
            current, lines = m.group(1), []
        elif current:
            lines.append(line)
    if current:
        yield current, lines


def add(ids, key, where):
    if key in COMMANDS or key in NOT_IDS:
        return
    ids.setdefault(key, set()).add(where)


def harvest_documents(documents, ids):
    for path in documents:
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for number, lines in parts(text):
            where = "doc"
            subsystem = number.split(".")[0]
            if number == "8.103":
                # The name-key tables: every quoted CamelCase word up to the
                # operations table is a key.
                for line in lines:
                    if line.startswith("**Interfaces**"):
                        break
                    for q in QUOTED.findall(line):
                        if NAME_KEY.match(q):
                            add(ids, q, where)
                continue
            if number in SKIP_PARTS:
                continue
            in_speech = subsystem == "8"
            for line in lines:
                if not in_speech and not SPEECH_LINE.search(line):
                    continue
                if re.match(r'^\s*- (first|second) \(', line):
                    continue  # the realm-name syllables
                for q in QUOTED.findall(line):
                    if not ID.match(q):
                        continue
                    # Outside the speech sections a one-word id is only trusted
                    # among the lands' and the world's sentences of character
                    # talk; elsewhere such words name widgets and files.
                    if not in_speech and subsystem not in ("3", "4") and "_" not in q and "?" not in q:
                        continue
                    add(ids, q, where)
    # Fixed keys the name operations ask for by name.
    for key in ("realmname", "Lands", "Ocean", "Material"):
        add(ids, key, "doc")


TABLE_FILES = ("speech_codes", "name_key_tables", "variable_binding", "item_names")
CODE_FOLDERS = ("speech", "lands", "world", "game", "interface")

# Calls that hand a text id to the speech engine, with the argument that
# holds it; `push_back` counts only on a script's token list.
ID_ARGUMENT = {
    "pushText": 0, "pushWord": 0, "say": 0, "sayIf": 1, "appendText": 0,
    "generateTagged": 0, "generate": 0, "findText": 0, "bindName": 1, "push_back": 0,
}
CALL = re.compile(r'\b(' + '|'.join(ID_ARGUMENT) + r')\s*\(')
STRING = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
# A sentence id has the look of no other string of the code: words joined by
# underscores, or a question's "?" at the end. Wherever the code writes one
# (a table, a return, a ternary), it is asked for.
SENTENCE = re.compile(r'^[a-z][a-z0-9]*(?:_[a-z0-9]+)+\??$|^[a-z][a-z0-9_]*\?$')


def strip_comments(code):
    """The code with its comments blanked out, strings and line breaks kept."""
    out, i, n = [], 0, len(code)
    while i < n:
        c = code[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and code[j] != c and code[j] != "\n":
                j += 2 if code[j] == "\\" else 1
            out.append(code[i:j + 1])
            i = j + 1
        elif code.startswith("//", i):
            j = code.find("\n", i)
            i = n if j < 0 else j
        elif code.startswith("/*", i):
            j = code.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * code.count("\n", i, j))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def call_arguments(code, start):
    """The top-level arguments of the call whose "(" is at start."""
    args, depth, i, begin = [], 0, start, start + 1
    while i < len(code):
        c = code[i]
        if c == '"':
            m = STRING.match(code, i)
            i = m.end() if m else i + 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(code[begin:i])
                return args
        elif c == "," and depth == 1:
            args.append(code[begin:i])
            begin = i + 1
        i += 1
    return args


def literal_ids(text, shapes):
    return [q for q in STRING.findall(text) if any(shape.match(q) for shape in shapes)]


def code_ids(code, name):
    """Every id one source file asks the dictionary for."""
    code = strip_comments(code)
    if "name_key_tables" in name:
        return literal_ids(code, [NAME_KEY])
    if any(t in name for t in TABLE_FILES) and "speech_codes" not in name:
        return [q for q in STRING.findall(code) if q.startswith(("item:", "suffix:"))]
    found = literal_ids(code, [SENTENCE, ID] if "speech_codes" in name else [SENTENCE])
    for m in CALL.finditer(code):
        if m.group(1) == "push_back" and not code[:m.start()].rstrip().endswith("tokens."):
            continue
        args = call_arguments(code, m.end() - 1)
        at = ID_ARGUMENT[m.group(1)]
        if at < len(args):
            found += literal_ids(args[at], [ID, NAME_KEY])
    return found


def harvest_tree(tree, ids):
    for folder in CODE_FOLDERS:
        root = os.path.join(tree, folder)
        for dirpath, _, files in os.walk(root):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for q in code_ids(f.read(), name):
                        add(ids, q, "code:" + os.path.relpath(path, tree))


def dictionary_ids(path):
    root = ET.parse(path).getroot()
    return {e.get("id") for e in root if e.tag in ("speech", "name") and e.get("id")}


def read_ids(path):
    with open(path, encoding="utf-8") as f:
        return [line.split()[0] for line in f if line.strip() and not line.startswith("#")]


def check(ids_path, dictionary, trees):
    """Names every id without a text, and every id the code of the trees asks
    for that the list lacks; the number of such faults."""
    have = dictionary_ids(dictionary)
    listed = read_ids(ids_path)
    missing = [i for i in listed if i not in have]
    asked = {}
    for tree in trees:
        harvest_tree(tree, asked)
    missing += sorted(i for i in asked if i not in have and i not in listed)
    unlisted = sorted(i for i in asked if i not in listed)
    for i in missing:
        print("no text for id", i)
    for i in unlisted:
        print("not in", os.path.basename(ids_path) + ":", i, " ".join(sorted(asked[i])))
    print(f"{len(set(listed) | set(asked)) - len(missing)} ids have a text, {len(missing)} lack one, "
          f"{len(unlisted)} the list lacks")
    return len(missing) + len(unlisted)


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--document", action="append", default=[])
    ap.add_argument("--tree", action="append", default=[])
    ap.add_argument("--out")
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--ids")
    ap.add_argument("--dictionary")
    a = ap.parse_args(argv)
    if a.check:
        return 1 if check(a.ids, a.dictionary, a.tree) else 0
    ids = {}
    harvest_documents(a.document, ids)
    for tree in a.tree:
        harvest_tree(tree, ids)
    with open(a.out, "w", encoding="utf-8") as f:
        f.write("# Every id the game looks up in dict_en.xml, with where it was found.\n")
        f.write("# Written by harvest_ids.py; checked by it (--check) and by the tests.\n")
        for key in sorted(ids):
            f.write(f"{key} {' '.join(sorted(ids[key]))}\n")
    print(f"{len(ids)} ids")
    return 0


if __name__ == "__main__":
    sys.exit(main())
