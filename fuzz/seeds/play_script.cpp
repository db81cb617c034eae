/*
 * Seeds scripts of one command a line. The first four mix clicks, typing, walking, fights, held
 * keys and reports, one of them with a CRLF ending; the last four are single lines with a wait of
 * 0, an unfinished UTF-8 character, and a within and a limit without their numbers.
 */
#include "fuzz/seeds/seed_registry.h"

#include <string>

namespace {

std::vector<uint8_t> script(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace

FUZZ_SEEDS(play_script)
{
    return {script("# start\nclick-text Start Game\nwait 20\ntype Ann\npress Return\nscreenshot shot.png\n"),
            script("walk 120 -40 within 3 limit 900\r\nwalk-to village within 6\nfight limit 600\nwait-speech\nreport inventory\nquit\n"),
            script("down Left_Shift\nturn -300 12\nup Left_Shift\nrepeat\n"),
            script("approach armor-vendor use limit 90\nclick-cell inventory 0\nclick-tab vendor 1\nreport foes\n"),
            script("wait 0\n"), script("type \xC3\n"), script("walk 1 2 within\n"), script("walk-to camp limit\n")};
}
