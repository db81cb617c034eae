/*
 * Seeds click texts of the form number@x:y joined by commas: well-formed ones, broken ones and one
 * with nine-digit numbers.
 */
#include "fuzz/seeds/seed_registry.h"

#include <string>

namespace {

std::vector<uint8_t> clickText(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace

FUZZ_SEEDS(injected_clicks)
{
    return {clickText("30@640:400,90@20:20"), clickText("1@0:0"), clickText("x@1:2,3@:4,5@6:,@7:8,9@10@11:12"),
            clickText("999999999@999999999:999999999")};
}
