#include <cstdio>

int main()
{
    std::puts("landscape_map: not built yet");
    return 0;
}
