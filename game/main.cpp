#include "game/process_entry.h"

int main()
{
    return zarn::runGameProcess(zarn::DeveloperOptions::fromEnvironment());
}
