#!/usr/bin/env python3
"""The dictionary's id harvest: it finds an id in every form the code writes
one, and the game's own code asks for no id that the dictionary or the list
of ids lacks.

  harvest_ids_test.py SOURCE_FOLDER
"""
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools", "dictionary"))
sys.dont_write_bytecode = True  # nothing of the test lands in the source tree
import harvest_ids  # noqa: E402

# One source file with each way the code hands the speech engine an id, and
# strings that are no ids.
FORMS = r'''
void tell(Speech& speech, SpeechScript& script, Talk& t, bool the)
{
    line = speech.generateTagged(u"SpiritWorld", u"default", u"");
    land = speech.generateTagged(key, u"named", u"Ravik");
    script.tokens.push_back(the ? "you_got_the_thing" : "you_got_a_thing");
    script.pushText(the
                        ? "first_of_two_lines"
                        : "second_of_two_lines");
    t.sayIf(the, "said_when_asked");
    script.pushWord("nice");
    names.push_back("NotAnIdList");
    // speech.generateTagged(u"InAComment", u"default", u"") and "in_a_comment"
    log("Loading");
}
static const char* const told[] = {"from_a_table", nullptr, "is_it_a_question?"};
const char* description(int k) { return k ? "from_a_return" : ""; }
'''


class Harvest(unittest.TestCase):
    def test_every_form_the_code_writes_an_id_in(self):
        with tempfile.TemporaryDirectory() as tree:
            os.makedirs(os.path.join(tree, "game"))
            with open(os.path.join(tree, "game", "forms.cpp"), "w", encoding="utf-8") as f:
                f.write(FORMS)
            ids = {}
            harvest_ids.harvest_tree(tree, ids)
        self.assertEqual(sorted(ids), sorted([
            "SpiritWorld", "you_got_the_thing", "you_got_a_thing", "first_of_two_lines",
            "second_of_two_lines", "said_when_asked", "nice", "from_a_table", "is_it_a_question?",
            "from_a_return"]))
        self.assertEqual(ids["SpiritWorld"], {"code:game/forms.cpp"})

    def test_an_id_the_code_asks_for_without_a_text_fails_the_check(self):
        with tempfile.TemporaryDirectory() as tree:
            os.makedirs(os.path.join(tree, "game"))
            with open(os.path.join(tree, "game", "ask.cpp"), "w", encoding="utf-8") as f:
                f.write('line = speech.generateTagged(u"Unwritten", u"default", u"");\n'
                        'script.pushText("hello_there");\n')
            with open(os.path.join(tree, "ids.txt"), "w", encoding="utf-8") as f:
                f.write("# ids\nhello_there code:game/ask.cpp\n")
            with open(os.path.join(tree, "dict.xml"), "w", encoding="utf-8") as f:
                f.write('<dictionary><speech id="hello_there">Hello there.</speech></dictionary>')
            out = io.StringIO()
            with redirect_stdout(out):
                faults = harvest_ids.check(os.path.join(tree, "ids.txt"), os.path.join(tree, "dict.xml"), [tree])
        self.assertEqual(faults, 2, out.getvalue())  # no text, and not listed
        self.assertIn("no text for id Unwritten", out.getvalue())

    def test_the_game_asks_only_for_ids_the_dictionary_and_the_list_hold(self):
        folder = os.path.join(SOURCE, "tools", "dictionary")
        out = io.StringIO()
        with redirect_stdout(out):
            faults = harvest_ids.check(os.path.join(folder, "ids.txt"), os.path.join(folder, "dict_en.xml"), [SOURCE])
        self.assertEqual(faults, 0, out.getvalue())


if __name__ == "__main__":
    unittest.main()
