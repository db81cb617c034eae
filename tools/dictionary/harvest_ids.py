#!/usr/bin/env python3
"""Collects every dictionary id the game asks "dict_en.xml" for, and checks the
dictionary holds a text for each.

  harvest_ids.py --document FILE [--document FILE ...] --tree DIR [--tree DIR ...] --out ids.txt
      writes the sorted list of ids (with where each was found) to ids.txt
  harvest_ids.py --check --ids ids.txt --dictionary dict_en.xml
      exits 1 and names every id of ids.txt that the dictionary lacks

Ids come from three places: the design documents' sections on speech, lands and
the game (quoted ids in the lines that talk about sentences, scripts and name
keys), the name-key tables, and the string literals that the code of the given
trees hands to the speech engine's lookups.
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
            where = "doc:" + number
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
        add(ids, key, "doc:8.112-8.115")


LOOKUP = re.compile(r'(pushText|appendText|generateTagged|generate|findText|runScript)\s*\(')
LITERAL = re.compile(r'u?8?"([^"\\\n]*)"')
TABLE_FILES = ("speech_codes", "name_key_tables", "variable_binding", "item_names")


def harvest_tree(tree, ids):
    for folder in ("speech", "lands", "world", "game", "interface"):
        root = os.path.join(tree, folder)
        for dirpath, _, files in os.walk(root):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, tree)
                table = any(t in name for t in TABLE_FILES)
                keys_table = "name_key_tables" in name
                codes_table = "speech_codes" in name
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        if not table and not LOOKUP.search(line):
                            continue
                        for q in LITERAL.findall(line):
                            if keys_table:
                                ok = NAME_KEY.match(q) is not None
                            elif table and not codes_table:
                                ok = q.startswith(("item:", "suffix:"))
                            else:
                                ok = ID.match(q) is not None
                            if ok:
                                add(ids, q, "code:" + rel)


def dictionary_ids(path):
    root = ET.parse(path).getroot()
    return {e.get("id") for e in root if e.tag in ("speech", "name") and e.get("id")}


def read_ids(path):
    with open(path, encoding="utf-8") as f:
        return [line.split()[0] for line in f if line.strip() and not line.startswith("#")]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--document", action="append", default=[])
    ap.add_argument("--tree", action="append", default=[])
    ap.add_argument("--out")
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--ids")
    ap.add_argument("--dictionary")
    a = ap.parse_args()
    if a.check:
        have = dictionary_ids(a.dictionary)
        missing = [i for i in read_ids(a.ids) if i not in have]
        for i in missing:
            print("no text for id", i)
        print(f"{len(read_ids(a.ids)) - len(missing)} ids have a text, {len(missing)} lack one")
        return 1 if missing else 0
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
