#include <cstdio>

#include "platform/core/Core.h"

int main() {
    std::printf("citybus: headless build; the window comes later\n");
    return 0;
}
