/*
 * Seeds action texts of a number, a colon and an action, joined by commas: well-formed ones,
 * broken ones and ones with very large numbers.
 */
#include "fuzz/seeds/seed_registry.h"

#include <string>

namespace {

std::vector<uint8_t> actionText(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace

FUZZ_SEEDS(net_actions)
{
    return {actionText("3:dummy,5:invite"), actionText("2:join,1:strike,1:say:hi,200:leave,30:close"),
            actionText("x:join,,:,9:,1:say:,1:say:Hi,1:strike:hi"),
            actionText("999999999:leave,1234567890:join")};
}
